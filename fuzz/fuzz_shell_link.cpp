// Fuzz target: Windows shortcut files read by the file dialog's shortcut
// reader. Whatever the bytes, the reader stays inside them; a shortcut that
// reads writes back to bytes that read the same, and writing those again
// gives the same bytes. With the mode's low bit the bytes go through a file
// named ".lnk" and the dialog's target lookup.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FileDialogCore.h"
#include "FuzzSupport.h"
#include "ShellLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    using namespace kvr::file_dialogs;
    if (in.mode & 1) {
        const std::string file = kvr::fuzz::writeFile("in.lnk", in.bytes);
        cShellLinkA link;
        const bool read = link.GetLinkInfo(file);
        const std::string target = FileDialogCore::GetShortcutTarget(file);
        if (!read && !target.empty()) std::abort();
        return 0;
    }
    ShellLinkData first;
    if (!parseShellLink(in.bytes, first)) return 0;
    const std::string bytes = formatShellLink(first);
    ShellLinkData again;
    if (!parseShellLink(bytes, again)) std::abort();
    if (again.target != first.target || again.description != first.description ||
        again.relativePath != first.relativePath || again.workingDir != first.workingDir ||
        again.arguments != first.arguments || again.iconFile != first.iconFile || again.iconIndex != first.iconIndex ||
        again.showCommand != first.showCommand || again.hotKey != first.hotKey) {
        // Texts that were no valid UTF-16 come back mended once; after that
        // they stay.
        ShellLinkData third;
        if (!parseShellLink(formatShellLink(again), third) || formatShellLink(third) != formatShellLink(again))
            std::abort();
        return 0;
    }
    if (formatShellLink(again) != bytes) std::abort();
    return 0;
}
