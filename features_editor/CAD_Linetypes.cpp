/*
 * Loads a LineCad file into 1-based arrays: each entry is a name line, a stroke count and four
 * numbers per stroke, with the strokes of all entries in one flat row table.
 * Convert_KVRCAD_To_AutoCad finds an entry by its exact name. It adds up the stroke counts of the
 * entries before it to find its first row, and writes each stroke as a gap and a dash length.
 */
#include "CAD_Linetypes.h"

#include "Interaction.h"

#include <algorithm>
#include <cmath>

#include "Errors.h"
#include "FileNamedErrors.h"
#include "LIB_FILE.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "RtText.h"
#include "geomcalc.h"

namespace {

// Name and description of a name line: the name ends at the first comma when
// that comma stands third or later; otherwise the whole text after the marker.
void splitNameLine(const std::string& line, std::string& name, std::string& description) {
    const size_t comma = line.find(',');
    if (comma != std::string::npos && comma >= 2) {
        name = line.substr(1, comma - 1);
        description = line.substr(comma + 1);
    } else {
        name = line.size() > 1 ? line.substr(1) : std::string();
        description.clear();
    }
}

}  // namespace

void CAD_Linetypes::setKVRCad_File_Name(const std::string& fileName) {
    fileName_ = fileName;
    ReadDefinitions(fileName);
}

void CAD_Linetypes::ReadDefinitions(const std::string& fileName) {
    lineCount_ = 0;
    // Returns with the count at 0; the old arrays stay but nothing past the count is read.
    if (fileName.empty() || !LIB_FILE::fileExists(fileName)) return;
    const kvr::ui::HourglassCursor busy;
    // Index 0 stays unused in every array; 101 slots leave room for 100 entries before the first
    // resize.
    lineNames_.assign(101, std::string());
    lineDescriptions_.assign(101, std::string());
    lineStrokeCounts_.assign(101, 0);
    lineStrokes_.assign(4 * 501, 0.0f);
    int row = 0;
    kvr::rt::SeqFile f;
    Errors::StepRunner run("Reading Cad Feature Definitions");
    if (!run.step(Lib_Autocad::namingFile(fileName, [&] { f.open(fileName, kvr::rt::FileMode::Input); }))) return;
    // An entry cut short by an error is not kept.
    int16_t committed = 0;
    run.step(Lib_Autocad::namingFile(fileName, [&] {
        while (!f.eof()) {
            lineCount_ = committed;
            const int k = lineCount_ + 1;
            if (k >= static_cast<int>(lineNames_.size())) {
                lineNames_.resize(static_cast<size_t>(k) + 100);
                lineDescriptions_.resize(static_cast<size_t>(k) + 100);
                lineStrokeCounts_.resize(static_cast<size_t>(k) + 100);
            }
            lineCount_ = static_cast<int16_t>(k);
            splitNameLine(f.inputText(), lineNames_[static_cast<size_t>(k)], lineDescriptions_[static_cast<size_t>(k)]);
            const int16_t n = kvr::rt::CInt(f.inputNumber());
            lineStrokeCounts_[static_cast<size_t>(k)] = n;
            for (int s = 0; s < n; ++s) {
                ++row;
                if (4 * static_cast<size_t>(row + 1) > lineStrokes_.size()) lineStrokes_.resize(4 * static_cast<size_t>(row + 201), 0.0f);
                float* r = &lineStrokes_[4 * static_cast<size_t>(row)];
                // Numbers missing at the end of the file are read as 0.
                for (int c = 0; c < 4; ++c) r[c] = f.eof() ? 0.0f : static_cast<float>(f.inputNumber());
            }
            // An entry with no strokes or a blank name is dropped, and its stroke rows are given
            // back so the next entry reuses them.
            if (n <= 0 || kvr::rt::Trim(lineNames_[static_cast<size_t>(k)]).empty()) {
                lineCount_ = static_cast<int16_t>(k - 1);
                row -= std::max<int>(0, n);
            }
            committed = lineCount_;
        }
    }));
    lineCount_ = committed;
}

bool CAD_Linetypes::Convert_KVRCAD_To_AutoCad(const std::string& lineName, std::string& description,
                                              std::string& lineData) const {
    int found = 0;
    size_t first = 1;
    for (int k = 1; k <= lineCount_; ++k) {
        if (lineNames_[static_cast<size_t>(k)] == lineName) {
            found = k;
            break;
        }
        first += static_cast<size_t>(std::max<int>(0, lineStrokeCounts_[static_cast<size_t>(k)]));
    }
    if (found == 0) {
        lineData.clear();
        return false;
    }
    description = lineDescriptions_[static_cast<size_t>(found)];
    std::string text = "A";
    using kvr::rt::formatFixed;
    for (int s = 0; s < lineStrokeCounts_[static_cast<size_t>(found)]; ++s) {
        const float* r = &lineStrokes_[4 * (first + static_cast<size_t>(s))];
        // Only the first and third of the four numbers are used. A first stroke that starts after
        // 0 gives a leading gap; later gaps run from the previous stroke's end, held three floats
        // back.
        if (s == 0) {
            if (r[0] > 0) text += ",-" + formatFixed(r[0], 2);
        } else {
            const double gap = static_cast<double>(r[0]) - static_cast<double>(r[-2]);
            if (gap != 0) text += ",-" + formatFixed(std::fabs(gap), 2);
        }
        const double d = static_cast<double>(r[2]) - static_cast<double>(r[0]);
        const std::string three = formatFixed(d, 3);
        // Strokes (0.2,0.7) and (0.9,0.9) give a leading gap of 0.2, a dash of 0.5, a gap of 0.2
        // and a 0 dot. A length near 0.001, or one that rounds to 0 at three decimals, is also
        // written as a dot.
        if (d == 0 || geomcalc::FNEQUALS2(d, 0.001, 1E-07) || kvr::rt::Val(three) == 0)
            text += ",0";
        else
            text += "," + three;
    }
    lineData = text;
    return true;
}
