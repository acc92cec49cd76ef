#pragma once
// The CAD line-style table: the styles of one LineCad file (names without
// their kind marker, descriptions and strokes) and the pattern text of an
// exchange linetype built from a style's strokes.
#include <cstdint>
#include <string>
#include <vector>

class CAD_Linetypes {
public:
    int16_t Number_Of_Lines() const { return lineCount_; }
    // Loads the named file, replacing what the table held; a missing file or
    // an empty name leaves the table empty.
    void setKVRCad_File_Name(const std::string& fileName);
    // The description and pattern text ("A", then gaps and dashes) of the
    // first style of that exact name; false, with lineData empty and the
    // description untouched, when there is none.
    bool Convert_KVRCAD_To_AutoCad(const std::string& lineName, std::string& description, std::string& lineData) const;

private:
    void ReadDefinitions(const std::string& fileName);

    std::string fileName_;
    int16_t lineCount_ = 0;
    std::vector<std::string> lineNames_;         // from 1
    std::vector<std::string> lineDescriptions_;  // from 1
    std::vector<int16_t> lineStrokeCounts_;      // from 1
    std::vector<float> lineStrokes_;             // 4 per row, row 0 unused
};
