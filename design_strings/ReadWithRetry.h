#pragma once
// Reading a design string for callers that want the failures told to the
// user: a read that finds no free slot frees one and reads again; the other
// failures are shown, naming the file and folder the reader tried.
#include <string>

namespace kvr::ui {
class KVR_Progometer;
}

namespace NEWSTRNG {

// The whole string, with the caller's mode.
void readStringWithRetry(const std::string& folder, const std::string& name, int mode, int& slot, bool& ok,
                         kvr::ui::KVR_Progometer* progress = nullptr);
// The alignment only, with mode 2; the third argument has no effect.
void readAlignmentWithRetry(const std::string& folder, const std::string& name, int unused, int& slot, bool& ok,
                            kvr::ui::KVR_Progometer* progress = nullptr);

}  // namespace NEWSTRNG
