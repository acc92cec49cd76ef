#pragma once
// The borehole files of a job, which share one base name: the borehole file
// (.bhf: material names, then per row its record line and layer lines), the
// borehole triangle file (.bht: stratum list, per-row stratum depths and
// thicknesses, triangles) and the borehole model file (.bhm, read only).
//
// Reading shows its progress as the whole percentage of the three files'
// bytes and its step in the status line; both are put back on every exit.
// Saving builds both files in memory and replaces the old pair only when all
// of it has been written (a cancel or a failure keeps the old files); texts
// that the reader could not read back are refused before anything is written.
#include <string>
#include <vector>

#include "BoreholeTable.h"
#include "Progometer.h"

namespace boreholes {

struct FileNames {
    std::string bhf, bht, bhm;
};
// The base name is the name up to and including its last "." (folders
// included); a name without "." is the base name whole.
FileNames fileNames(const std::string& fileName);

// Reads the .bhf and, when they exist, the .bht and .bhm files into the
// table and the material list. Errors go to the file-error box titled "Read
// Boreholes". False when the read stopped early (cancel, an invalid header,
// leave at an error).
bool readBoreholeFiles(const std::string& fileName, BoreholeTable& table, std::vector<MaterialItem>& materials,
                       kvr::ui::KVR_Progometer& progress, kvr::ui::StatusLine& status);

// Writes the .bhf and, with triangles, the .bht file (without triangles an
// old .bht of that name is deleted). Errors go to the file-error box titled
// "save Boreholes". True when the files hold the table.
bool saveBoreholeFiles(const std::string& fileName, const BoreholeTable& table,
                       const std::vector<MaterialItem>& materials, kvr::ui::KVR_Progometer& progress,
                       kvr::ui::StatusLine* status);

// Why a text of the table would not read back from the files ("" when all
// would): a material name holding "=" or starting with "[" or ";", a
// borehole name or note holding a double quote, any text holding a line break.
std::string unreadableText(const BoreholeTable& table, const std::vector<MaterialItem>& materials);

// The fields of a record line: split at commas, keeping empty fields; a
// double quote that has a closing one later in the line groups what lies
// between (commas included). Each field is trimmed; fields[0] is unused.
std::vector<std::string> splitRecord(std::string_view line);

// A Boolean field: "True" or "False" in any letter case, or a number (0
// false); an empty field is false; anything else raises type mismatch.
bool booleanField(const std::string& text);

}  // namespace boreholes
