#include "thumbs.h"

#include "Lib_BrowseChoosers.h"
#include "RtError.h"

namespace thumbs {

std::string openPictureFileDialog(QWidget* owner, const std::string& title, const std::string& startFolder,
                                  const std::string& filter, bool raiseOnCancel) {
    Lib_Browse::FileChooserRequest request;
    request.owner = owner;
    request.title = title;
    request.folder = startFolder;
    if (!request.folder.empty() && request.folder.back() != '/') request.folder += '/';
    request.filter = filter;
    if (request.filter.empty() || request.filter.back() != '|') request.filter += '|';
    const std::string chosen = Lib_Browse::choosePictureFile(request);
    if (chosen.empty() && raiseOnCancel) kvr::rt::raise(CancelError, "Cancel was selected.");
    return chosen;
}

}  // namespace thumbs
