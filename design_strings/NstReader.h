#pragma once
// Reading a design string named by the caller into the string table: its
// .NST file (new-form or rail header) in the folder named after it inside the
// job's string folder, reused from memory or read again by the caller's mode,
// and a rail string turned into road form once it is in its slot.
#include <string>

namespace kvr::ui {
class KVR_Progometer;
}

namespace NEWSTRNG {

// Why a read failed (the error argument of the readers).
enum StringReadError : int {
    ReusedFromMemory = -1,
    NoNameOrFileNotFound = 30920,
    FolderNotFound = 30921,
    NoSlot = 30922,
    DosVergeFileNotFound = 30923,
    FileEnded = 30924,
    DosVergeFileEnded = 30925,
    DosConversionFailed = 30926,
};

// Reads the string `name` found in `folder` (the job folder stands for the
// job's string folder). mode <= 0 reuses a string in memory, 1 always reads
// again, 2 reads again when its file is newer than the copy in memory, > 2
// reuses. On success ok is true and slot names the string; error is -1 when
// the copy in memory was reused and is otherwise written only on failure. A
// failed read leaves a string that was in memory as it was and gives back a
// slot it took. A name must be one plain file name (no folder, no "..").
// A file without a header is a DOS string (.STG with .VRG and .CON): it is
// read and, unless only the alignment is wanted, converted to the new form
// (30926 when the conversion fails or is cancelled; nothing is published).
// With mode above 0, a .STG newer than the .NST of a string not in memory
// brings the offer to take chosen aspects from it; cancelling the choice
// reads nothing (ok false, 30926).
void readDesignString(const std::string& folder, const std::string& name, bool alignmentOnly, int mode, int& slot,
                      bool& ok, int& error, kvr::ui::KVR_Progometer* progress = nullptr);

// The rail check after a read: a string whose file has the rail header is
// turned into road form; one with the new-form header is left alone.
void CheckStringType(const std::string& stringFolder, const std::string& name, int slot,
                     kvr::ui::KVR_Progometer* progress, bool unused);

// The string folder for a folder the caller names.
std::string resolveStringFolder(const std::string& folder);

// True when the name is one plain file name.
bool isPlainStringName(const std::string& name);

}  // namespace NEWSTRNG
