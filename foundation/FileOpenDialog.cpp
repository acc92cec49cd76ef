#include "FileOpenDialog.h"

#include <utility>

#include "GlobalState.h"

namespace kvr {

namespace {

FileOpenDialogMaker& openMaker() {
    static FileOpenDialogMaker maker;
    return maker;
}
FileExistsQuestionMaker& existsMaker() {
    static FileExistsQuestionMaker maker;
    return maker;
}
HistoryTrackingLookup& trackingLookup() {
    static HistoryTrackingLookup lookup;
    return lookup;
}

[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    openMaker() = nullptr;
    existsMaker() = nullptr;
    trackingLookup() = nullptr;
});

}  // namespace

FileOpenDialogMaker setFileOpenDialogMaker(FileOpenDialogMaker maker) {
    return std::exchange(openMaker(), std::move(maker));
}
FileExistsQuestionMaker setFileExistsQuestionMaker(FileExistsQuestionMaker maker) {
    return std::exchange(existsMaker(), std::move(maker));
}
std::unique_ptr<FileOpenDialog> makeFileOpenDialog() { return openMaker() ? openMaker()() : nullptr; }
std::unique_ptr<FileExistsQuestion> makeFileExistsQuestion() { return existsMaker() ? existsMaker()() : nullptr; }

HistoryTrackingLookup setHistoryTrackingLookup(HistoryTrackingLookup lookup) {
    return std::exchange(trackingLookup(), std::move(lookup));
}
std::string historyTracking(const std::string& fileName, int16_t flag, const std::string& historyFile) {
    return trackingLookup() ? trackingLookup()(fileName, flag, historyFile) : std::string();
}

}  // namespace kvr
