#include "FILEOPS_Dialogs.h"

#include <array>
#include <cstdio>

#include "DialogState.h"
#include "Errors.h"
#include "FILEOPS.h"
#include "FileOpenDialog.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_STRG.h"
#include "Lib_Browse.h"
#include "Lib_UNC.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "RtText.h"

namespace kvr {

std::string SaveAsFileName;
std::vector<std::string> FileTypeFolders;
std::vector<std::string> FileTypePatterns;

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    SaveAsFileName.clear();
    FileTypeFolders.clear();
    FileTypePatterns.clear();
});
}  // namespace

}  // namespace kvr

namespace FILEOPS {

namespace {

using kvr::rt::LCase;
using kvr::rt::UCase;

bool containsNoCase(std::string_view text, std::string_view what) {
    return LCase(text).find(LCase(what)) != std::string::npos;
}

// The folder part of a path: the text before its last separator.
std::string folderOf(const std::string& path) {
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

bool existsAsFile(const std::string& name) {
    auto found = kvr::path::resolveExisting(name);
    std::error_code ec;
    return found && std::filesystem::is_regular_file(*found, ec);
}

}  // namespace

std::string Open_File_DLL(const std::string& filter, const std::string& folder, const std::string& caption,
                          const std::string& fileName, int16_t, int16_t, bool keepFolder) {
    using kvr::LastOpenFolder;
    std::string start, chosen;
    std::unique_ptr<kvr::FileOpenDialog> dialog;
    Errors::StepRunner run("Open_File_DLL");
    const auto steps = {
        std::function<void()>([&] {
            const std::string defaultFolder = addBackslash(kvr::JobFolder);
            start = folder;
            if (LastOpenFolder.empty()) {
                start = folder.empty() ? defaultFolder : folder;
            } else if (!keepFolder && dirExists(LastOpenFolder)) {
                if (folder.empty()) {
                    start = LastOpenFolder;
                } else if (containsNoCase(filter, "*.gpf") || containsNoCase(filter, "*.pdf")) {
                    const bool jobData = containsNoCase(folder, kvr::CoordFolderName) ||
                                         containsNoCase(folder, kvr::ObservationFolderName);
                    start = jobData ? folder : LastOpenFolder;
                }
            } else {
                start = folder.empty() ? defaultFolder : folder;
            }
            start = addBackslash(start);
        }),
        std::function<void()>([&] {
            dialog = kvr::makeFileOpenDialog();
            if (!dialog) return;
            dialog->setBackgroundCheckVisible(false);
            dialog->setSet_Mode_As_Save_File(false);
            dialog->setCaption(caption);
            dialog->setFileTypes(filter);
            dialog->setFilePath(start);
            if (!fileName.empty()) dialog->setFileName(fileName);
            dialog->showModal();
        }),
        std::function<void()>([&] {
            chosen = dialog && dialog->OK_Pressed() ? dialog->FileName() : std::string();
            dialog.reset();
        }),
        std::function<void()>([&] {
            // The folder of the chosen file, in its drive-letter form.
            if (!chosen.empty() && !keepFolder)
                LastOpenFolder = addBackslash(Lib_UNC::toDriveForm(folderOf(chosen)));
        }),
    };
    for (const auto& s : steps)
        if (!run.step(s)) return {};
    return chosen;
}

std::string filterForType(const std::string& type) {
    if (type.empty()) return "All Files|*.*";
    if (type.find('|') != std::string::npos) return type;
    return "All " + UCase(type) + " files (*." + UCase(type) + ")|*." + LCase(type) + "|All Files|*.*";
}

std::string OpenFile(const std::string& type, const std::string& folder, const std::string& caption,
                     const std::string& fileName) {
    std::string filter, result;
    Errors::StepRunner run("OpenFile");
    if (!run.step([&] { filter = filterForType(type); })) return {};
    if (!run.step([&] { result = Open_File_DLL(filter, folder, caption.empty() ? "File Open" : caption, fileName); }))
        return {};
    kvr::DialogOK = kvr::vbFalse;
    return result;
}

std::string openFileOfTypes(const std::vector<std::string>& patterns, const std::vector<std::string>& descriptions,
                            const std::vector<std::string>& folders, int16_t count) {
    std::string filter;
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<size_t>(i);
        if (!filter.empty()) filter += "|";
        filter += (at < descriptions.size() ? descriptions[at] : std::string()) + "|" +
                  LCase(at < patterns.size() ? patterns[at] : std::string());
    }
    const std::string folder = folders.empty() ? std::string() : folders[0];
    std::string result = Open_File_DLL(filter, folder, "File Open", "");
    kvr::DialogOK = kvr::vbFalse;
    return result;
}

std::string SaveFileAs(const std::string&, const std::string& fileName, const std::string& filter, bool noAuthority,
                       int16_t& existingChoice, int16_t, const std::string& folder, const std::string& caption,
                       bool skipExistingCheck) {
    using kvr::SaveAsFileName;
    std::unique_ptr<kvr::FileOpenDialog> dialog;
    Errors::StepRunner run("Save File As");
    if (!run.step([&] {
            dialog = kvr::makeFileOpenDialog();
            if (!dialog) return;
            dialog->setSet_Mode_As_Save_File(true);
            dialog->setFileTypes(filter);
            dialog->setFileName(fileName);
            if (fileName.empty())
                dialog->setFilePath(folder.empty() ? kvr::JobFolder : folder);
            else if (!folder.empty())
                dialog->setFilePath(folder);
            if (!caption.empty()) dialog->setCaption(caption);
        }))
        return {};
    if (!dialog) {
        SaveAsFileName.clear();
        return {};
    }
    bool again = false;
    do {
        again = false;
        bool cancelled = false;
        const bool ok = run.step([&] {
            dialog->showModal();
            if (!dialog->OK_Pressed() || dialog->FileName().empty()) {
                SaveAsFileName.clear();
                return;
            }
            SaveAsFileName = dialog->FileName();
            if (!existsAsFile(SaveAsFileName) || skipExistingCheck) {
                existingChoice = 0;
                return;
            }
            if (noAuthority) {
                kvr::ui::msgBox("File " + SaveAsFileName + " already exists." + LIB_STRG::LineBreak +
                                    "You do not have authority to overwrite this file." + LIB_STRG::LineBreak +
                                    "Please chose a new file name.",
                                kvr::ui::vbYesNo | kvr::ui::vbExclamation | 4096, "Save File");
                again = true;
                return;
            }
            auto question = kvr::makeFileExistsQuestion();
            if (!question) {
                cancelled = true;
                return;
            }
            question->setFileName(SaveAsFileName);
            if (existingChoice == 0) question->setOptionVisible(0, false);
            else if (existingChoice > 0) question->setOptionVisible(1, false);
            kvr::DialogOK = kvr::vbFalse;
            question->showModal();
            if (kvr::DialogOK == kvr::vbFalse) {
                cancelled = true;
                return;
            }
            switch (question->selectedOption()) {
            case 0: existingChoice = -1; break;
            case 1: existingChoice = 0; break;
            default:
                dialog->setTxtFileName(getFileNameOnly(SaveAsFileName));
                again = true;
                break;
            }
        });
        if (!ok) {
            // Left after a failure: nothing is saved under the name either.
            SaveAsFileName.clear();
            return {};
        }
        if (cancelled) {
            // Nothing was saved, so no name is kept.
            SaveAsFileName.clear();
            return {};
        }
    } while (again);
    return SaveAsFileName;
}

int16_t validateFileName(const std::string& name, bool showMessages) {
    using kvr::ui::msgBox;
    const std::string& lb = LIB_STRG::LineBreak;
    int16_t result = -1;
    bool sectionFile = false;
    static constexpr std::array<const char*, 23> types = {"GPF", "PDF", "TRI", "PRS", "SEC", "OGL", "DXF", "CRD",
                                                         "CSV", "TXT", "DWG", "INI", "ICS", "ACD", "SDR", "LSS",
                                                         "GSI", "BAK", "RAW", "TMP", "JPG", "GIF", "BMP"};
    if (name.empty()) {
        result = 0;
    } else if (name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
        result = 2;
    } else if (name.find('.') == std::string::npos) {
        result = -1;
    } else {
        result = 1;
        if (name.size() > 4 && name.find('.') == name.size() - 4) {
            const std::string type = UCase(LIB_STRG::cutAtNullAndTrim(name.substr(name.size() - 3)));
            for (size_t i = 0; i < types.size(); ++i) {
                if (type != types[i]) continue;
                result = i < 2 ? -1 : 3;
                sectionFile = i == 4 || i == 5;
                break;
            }
        }
    }
    if (showMessages) {
        switch (result) {
        case 0: msgBox("Null file name!", kvr::ui::vbExclamation, "Invalid File Name"); break;
        case 1:
            msgBox("KVR does not support filenames containing full stop characters." + lb +
                       "remove unsupported characters and retry this operation.",
                   kvr::ui::vbExclamation, "Invalid Filename");
            break;
        case 2:
            msgBox("A file name cannot contain any of the following characters:" + lb + "\t\\ / : * ? \" < > |",
                   kvr::ui::vbCritical, "Invalid Filename");
            break;
        case 3:
            if (sectionFile)
                msgBox("To create an KVR Section file from this data, save the file as either a .GPF" + lb +
                           "or a .PDF file and convert it with the survey suite's section conversion program.",
                       kvr::ui::vbExclamation, "Invalid Filename");
            else
                msgBox("KVR does not support standard file operation with other manufacturer's file types." + lb +
                           "To convert an KVR proprietry file type, select 'Export' from the File menu and choose" +
                           lb + "the appropriate option from the list provided.",
                       kvr::ui::vbOKOnly, "Invalid Filename");
            break;
        default: break;
        }
    }
    return result;
}

std::string getFileTrackingInfo(const std::string& fileName) { return kvr::historyTracking(fileName, -1, ""); }

namespace {

// A date written with a month name ("12 Dec 2026", "12-Dec-2026 10:15"):
// its short form "dd/mm/yyyy", or empty text when it is not such a date.
std::string shortDateOf(const std::string& text) {
    int month = 0;
    size_t at = std::string::npos;
    for (int m = 1; m <= 12 && month == 0; ++m) {
        at = LCase(text).find(LCase(kvr::rt::monthName(m, true)));
        if (at != std::string::npos) month = m;
    }
    if (month == 0) return {};
    int day = 0, year = 0;
    const std::string before = text.substr(0, at);
    size_t after = at + 3;
    while (after < text.size() && std::isalpha(static_cast<unsigned char>(text[after]))) ++after;
    if (std::sscanf(before.c_str(), "%d", &day) != 1) return {};
    const std::string rest = text.substr(after);
    size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '-' || rest[i] == '/')) ++i;
    if (std::sscanf(rest.c_str() + i, "%d", &year) != 1) return {};
    try {
        const kvr::rt::DateParts p = kvr::rt::dateParts(kvr::rt::DateSerial(year, month, day));
        if (p.day != day) return {};
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
        return buf;
    } catch (...) {
        return {};
    }
}

}  // namespace

void showFileTrackingInfo(TrackingLabels& window, const std::string& fileName) {
    const std::string text = getFileTrackingInfo(fileName);
    const size_t first = text.find(',');
    const size_t second = first == std::string::npos ? std::string::npos : text.find(',', first + 1);
    if (second == std::string::npos) {
        window.setModifiedOn("Modified on: not known");
        window.setModifiedBy("Modified by: no attribution");
        window.setDescription("No tracking information found.");
        return;
    }
    std::string date = text.substr(0, first);
    if (std::string shortDate = shortDateOf(date); !shortDate.empty()) date = shortDate;
    window.setModifiedOn("Last modified on: " + date);
    window.setModifiedBy("Modified by: " + text.substr(first + 1, second - first - 1));
    window.setDescription(text.substr(second + 1));
}

void getFileTypeFilter(int16_t index, std::string& folder, std::string& pattern) {
    const auto at = static_cast<size_t>(index);
    const bool known = index >= 0 && at < kvr::FileTypePatterns.size();
    folder = index >= 0 && at < kvr::FileTypeFolders.size() ? kvr::FileTypeFolders[at] : std::string();
    if (folder.empty()) folder = kvr::JobFolder;
    pattern = known ? kvr::FileTypePatterns[at] : std::string("*.*");
}

}  // namespace FILEOPS
