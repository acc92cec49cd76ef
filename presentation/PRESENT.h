#pragma once
// Reading and writing a model's presentation file (.PRS).
//
// Every bracketed line is a section header. The sections this program reads
// fill a PresentationData; every other section (the model's own "grid"
// settings, sections of other programs) is kept verbatim and written back at
// the end of the file, so that a save never drops what it did not
// understand. The program-wide CAD file names of PresentCadFiles.h are set
// by the reader and written by the writer.
#include <string>

#include "PresentationData.h"

namespace PRESENT {

// Reads `path` into `data` as the caller prepared it (a fresh
// PresentationData starts from the program's surface defaults); its
// "[Layers]" go to data.layers, each line of them it reports and does not
// take to data.keptLayerLines.
// Returns false when no file exists there, or when the user chose to stop
// after an error; a failing line is reported once, with the file and line
// number, under "Reading Presentation File".
bool ReadPresentationFile(const std::string& path, PresentationData& data);

// The file's text as the reader reads it: UTF-8 in, one line per LF or CR LF.
// `path` only names the file in messages.
bool ReadPresentationText(std::string_view text, const std::string& path, PresentationData& data);

// What a save gives beside the data.
struct SaveArguments {
    // The highest surface number written; 0 writes 255.
    int32_t maxLayer = 0;
    // The file whose lines are kept where their values are unchanged (the
    // file the data was read from, when it is written under another name
    // first); empty: the file written is that file.
    std::string keepLinesOf;
};

// The file's text (UTF-8, CR LF line ends) for `data`.
std::string PresentationText(const PresentationData& data, const SaveArguments& args);

// Writes the file to `path` through a hidden file renamed over the old one;
// returns 0 or the errno that stopped it (the old file is then as it was).
// Every line whose values the old file already held keeps its text there, so
// a save without an edit leaves the file as it was.
int SavePresentationFile(const std::string& path, const PresentationData& data, const SaveArguments& args);

}  // namespace PRESENT
