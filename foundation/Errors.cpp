#include "Errors.h"

#include <cctype>
#include <cerrno>
#include <initializer_list>
#include <vector>
#include <new>
#include <stdexcept>
#include <system_error>

#include "Interaction.h"

namespace Errors {

using namespace kvr::ui;

PendingError pendingFromCurrentException() {
    try {
        throw;
    } catch (const kvr::rt::Error& e) {
        return {e.number(), e.description(), e.line()};
    } catch (const std::bad_alloc&) {
        return {kvr::rt::OutOfMemory, kvr::rt::standardDescription(kvr::rt::OutOfMemory), 0};
    } catch (const std::out_of_range&) {
        return {kvr::rt::SubscriptOutOfRange, kvr::rt::standardDescription(kvr::rt::SubscriptOutOfRange), 0};
    } catch (const std::overflow_error&) {
        return {kvr::rt::Overflow, kvr::rt::standardDescription(kvr::rt::Overflow), 0};
    } catch (const std::invalid_argument&) {
        return {kvr::rt::InvalidCall, kvr::rt::standardDescription(kvr::rt::InvalidCall), 0};
    } catch (const std::system_error& e) {
        const int32_t n = e.code().category() == std::generic_category() || e.code().category() == std::system_category()
                              ? kvr::rt::numberFromErrno(e.code().value())
                              : kvr::rt::PathFileAccessError;
        return {n, kvr::rt::standardDescription(n), 0};
    } catch (const std::exception& e) {
        return {51, e.what(), 0};
    } catch (...) {
        return {51, kvr::rt::standardDescription(51), 0};
    }
}

bool StepRunner::sameDataFailure(const PendingError& before, const PendingError& again) {
    // Errors of the data and the program: invalid call, overflow, subscript,
    // division by zero, type mismatch, internal error, input past the end,
    // bad file format. Memory, devices, disk space and access can change
    // while the box is open.
    static constexpr int32_t dataErrors[] = {5, 6, 9, 11, 13, 51, 62, 321};
    bool data = false;
    for (int32_t n : dataErrors) data = data || n == again.number;
    return data && before.number == again.number && before.line == again.line &&
           before.description == again.description;
}

std::optional<ErrorAction> StepRunner::report(const PendingError& err) {
    ++failures_;
    if (isFile_) return HandleFileError(err, file_, title_);
    return HandleError(title_, err);
}

}  // namespace Errors

namespace Errors {

namespace {

const char* const CRLF = "\r\n";

enum Kind : int {
    StopOK = 16,
    StopOKCancel = 17,
    WarnOK = 48,
    WarnOKCancel = 49,
    WarnAbortRetryIgnore = 50,
    WarnRetryCancel = 53,
    AskOKCancel = 33,
    AskRetryCancel = 37,
};

enum class Layout { A, B, CommWithAdvice, CommAlone };

struct Row {
    Kind kind;
    Layout layout;
    const char* headline;            // layout B only
    std::vector<const char*> advice;
};

bool in(int32_t n, std::initializer_list<int32_t> list) {
    for (int32_t v : list)
        if (v == n) return true;
    return false;
}

Row rowFor(int32_t n) {
    using L = Layout;
    const char* programError = "A program error has occurred.";
    if (in(n, {3, 9, 10, 13, 16, 17, 19, 20, 28, 35, 51, 52, 54, 55, 59, 63, 67}))
        return {StopOK, L::A, nullptr, {programError}};
    if (n == 5)
        return {WarnOKCancel, L::A, nullptr,
                {"This error could be caused by many things.", "Ignoring it may cause further errors elsewhere."}};
    if (n == 6) return {WarnOKCancel, L::A, nullptr, {"Attempting to continue with operation."}};
    if (n == 7)
        return {WarnAbortRetryIgnore, L::A, nullptr,
                {"Try to free up memory or resources before retrying.", "Close other applications if possible."}};
    if (n == 11)
        return {WarnOKCancel, L::A, nullptr,
                {"A calculation involving a division by zero has occurred.", "Check your data for possible reasons."}};
    if (n == 14) return {WarnOKCancel, L::A, nullptr, {"The amount of text that can can be handled has been exceeded."}};
    if (in(n, {48, 53}))
        return {WarnAbortRetryIgnore, L::A, nullptr,
                {"Check that the file exists and that the path is correct.",
                 "You may be able to track it down with Windows Explorer", "Search command."}};
    if (n == 57) return {WarnRetryCancel, L::A, nullptr, {"Check that the device is connected and set up properly."}};
    if (n == 58) return {WarnAbortRetryIgnore, L::A, nullptr, {"Change the destination name of the file."}};
    if (n == 61)
        return {WarnRetryCancel, L::A, nullptr,
                {"Your hard drive has run out of space.  Delete", "some files before retrying or use a different drive."}};
    if (n == 62) return {WarnRetryCancel, L::A, nullptr, {"File is not in the expected format."}};
    if (n == 64) return {WarnRetryCancel, L::A, nullptr, {"File name contains invalid characters."}};
    if (n == 68)
        return {WarnRetryCancel, L::A, nullptr,
                {"Windows can't access this device.  Check that", "it is connected and set up properly."}};
    if (n == 70)
        return {WarnRetryCancel, L::A, nullptr,
                {"This drive or file has been write-protected.", "Remove protection before retrying."}};
    if (n == 71)
        return {WarnRetryCancel, L::A, nullptr,
                {"The floppy drive is not ready.  Make sure that it contains", "a disk and the door has been closed."}};
    if (n == 74) return {WarnRetryCancel, L::A, nullptr, {"Use the drives box to select the new drive."}};
    if (in(n, {75, 76}))
        return {WarnRetryCancel, L::A, nullptr,
                {"The path/file name specified either does not exist", "or is being used inappropriately."}};
    if (n >= 280 && n <= 297)
        return {StopOK, L::A, nullptr, {"Unexpected error in dynamic data link.  Operation will fail."}};
    if (n == 320) return {WarnOKCancel, L::A, nullptr, {"Enter a new file name."}};
    if (n == 321) return {WarnOK, L::A, nullptr, {"You may retry using a different format."}};
    if (in(n, {340, 341, 343, 344}))
        return {StopOK, L::A, nullptr, {"Internal error accessing control array.  Operation will fail."}};
    if (in(n, {342, 345})) return {StopOK, L::A, nullptr, {"Unable to create new item.  Application will continue."}};
    if (n == 360) return {WarnOK, L::A, nullptr, {"Application will continue."}};
    if (in(n, {361, 362}))
        return {WarnOK, L::A, nullptr, {"Attempt to load/unload object failed.  Application will continue."}};
    if (n == 363)
        return {StopOK, L::A, nullptr,
                {"This file must be present in your Windows system folder.",
                 "This application will terminate.  Other applications using the same",
                 "control will also fail.  Use a file manager to attempt to recover the",
                 "file into your system directory."}};
    if (n == 364) return {WarnOK, L::A, nullptr, {"Attempt to show object failed as object unloaded itself."}};
    if (in(n, {380, 381, 385})) return {WarnOK, L::A, nullptr, {"Internal error.  Application will continue."}};
    if (in(n, {382, 383, 386, 387, 388})) return {StopOK, L::A, nullptr, {programError}};
    if (n == 384)
        return {WarnOKCancel, L::A, nullptr,
                {"Use the Restore command from the System menu or", "press the restore button at the top right."}};
    if (n == 400) return {WarnOK, L::A, nullptr, {"Click anywhere on the form to bring it to the front."}};
    if (in(n, {401, 402})) return {WarnOKCancel, L::A, nullptr, {"Close topmost form and repeat operation."}};
    if (n >= 420 && n <= 425) return {StopOK, L::A, nullptr, {programError}};
    if (in(n, {430, 431})) return {WarnOK, L::A, nullptr, {"Click on a form or control to make it active."}};
    if (in(n, {460, 461})) return {WarnOK, L::A, nullptr, {"Clipboard operation failed.  Application will continue."}};
    if (in(n, {480, 481})) return {WarnOKCancel, L::A, nullptr, {"Unable to carry out graphical operation."}};
    if (n == 482)
        return {WarnAbortRetryIgnore, L::A, nullptr,
                {"An error has occurred which prevents printing.", "Try checking the following possible causes:",
                 "* No printer selected from Control Panel.", "* Printer off line, jammed or out of paper.",
                 "* Graphic data sent to text-only printer."}};
    if (in(n, {520, 521}))
        return {WarnRetryCancel, L::A, nullptr,
                {"It is likely that the Clipboard has been locked by",
                 "another application.  Closing the other application may",
                 "clear the problem, as may clearing the Clipboard using Windows'", "Clipboard Viewer utility."}};
    if (in(n, {8003, 8004})) return {StopOKCancel, L::CommAlone, nullptr, {}};
    if (n >= 8000 && n <= 8020)
        return {WarnAbortRetryIgnore, L::CommWithAdvice, nullptr, {"Check the comms settings and try again."}};
    if (n == 20477)
        return {StopOKCancel, L::B, "Invalid filename.",
                {"Enter a new filename.  Check your MS-DOS or Windows documentation",
                 "if you are not sure what constitutes a valid filename."}};
    if (in(n, {20478, 28661, 28662, 28666, 28667, 28668, 28670, 28671, 32751, 32752}) || (n >= 32757 && n <= 32761))
        return {StopOK, L::B, "Internal Windows error loading common dialogue.",
                {"Try closing other applications to free up memory."}};
    if (n == 24574)
        return {StopOK, L::B, "No fonts exist.",
                {"Use another Windows application such as Write to check whether",
                 "fonts are still present.  If not, you may need to reinstall Windows.",
                 "If fonts are present but not recognised by KVR, please contact KVR."}};
    if (n == 28660)
        return {StopOK, L::B, "Printer not found.",
                {"Your WIN.INI initialisation file does not contain an",
                 "entry for the printer you requested.  Use Windows Setup to",
                 "let Windows know about this printer.  If your printer came",
                 "with its own Windows drivers, make sure you have these to hand."}};
    if (n == 28663)
        return {StopOK, L::B, "A default printer does not exist.", {"Set a default printer using Control Panel."}};
    if (n == 28664)
        return {StopOK, L::B, "No printer device drivers were found.",
                {"Reset the printer(s) from Control Panel, or examine the Windows",
                 "initialisation file WIN.INI with a text editor to see if has become corrupt.",
                 "Before attempting to alter WIN.INI, read the Write file WININI.WRI",
                 "supplied with Windows, and ensure you have a backup."}};
    if (in(n, {28665, 32765}))
        return {StopOK, L::B, "Common dialogue failed during initialisation.",
                {"Try closing other applications to free up memory."}};
    if (n == 28669)
        return {StopOK, L::B, "Common dialogue was unable to parse [device] strings in WIN.INI.",
                {"The initialisation file WIN.INI contains Windows' setup information,",
                 "including information about printers.  Reset the printer(s) from Control Panel,",
                 "or examine WIN.INI with a text editor to see if has become corrupt.",
                 "Before attempting to alter WIN.INI, read the Write file WININI.WRI",
                 "supplied with Windows, and ensure you have a backup."}};
    if (in(n, {30000, 30001}))
        return {WarnOK, L::A, nullptr, {"Fixed rows may not be inserted or deleted.  Application will continue."}};
    if (in(n, {30002, 30009, 30010}))
        return {WarnOK, L::A, nullptr, {"First row/column is zero; check number of rows/columns in grid."}};
    if (n == 30003) return {WarnOK, L::A, nullptr, {"AddItem operation failed.  Application will continue."}};
    if (in(n, {30004, 30005})) return {WarnOK, L::A, nullptr, {programError}};
    if (n == 30008) return {WarnOK, L::A, nullptr, {"Graphics operation failed."}};
    if (n == 30011)
        return {StopOK, L::A, nullptr, {"Internal Windows error.  Close Windows and try again. Save your work first!"}};
    if (in(n, {30013, 30014}))
        return {WarnOK, L::A, nullptr,
                {"Operation to set row height or column width failed.  Application will continue."}};
    if (n == 30015) return {WarnOK, L::A, nullptr, {"Grid must contain at least one row."}};
    if (in(n, {31645, 31647, 31648, 31656, 31657, 31658, 31660}))
        return {WarnOK, L::A, nullptr, {"Cannot complete operation on child window.  Application will continue."}};
    if (n == 31646 || (n >= 31649 && n <= 31655))
        return {WarnOK, L::A, nullptr, {"Child window property set to illegal value.  Application will continue."}};
    if (n == 31659) return {StopOK, L::A, nullptr, {programError}};
    if (n == 32755) return {WarnOK, L::B, "Cancel was pressed in a common dialogue.", {}};
    return {StopOK, L::A, nullptr, {"An unexpected error has occurred."}};
}

std::string joinLines(const std::vector<const char*>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += CRLF;
        s += lines[i];
    }
    return s;
}

bool containsNoCase(const std::string& text, const std::string& what) {
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(text).find(lower(what)) != std::string::npos;
}

}  // namespace

std::string commErrorText(int16_t number) {
    switch (number) {
    case 8000: return "Operation not valid while the port is opened";
    case 8001: return "Timeout value must be greater than zero";
    case 8002: return "Invalid Port Number";
    case 8003: return "Property available only at run time";
    case 8004: return "Property is read only at runtime";
    case 8005: return "Port already open";
    case 8006: return "The device identifier is invalid or unsupported";
    case 8007: return "The Device 's baud rate is unsupported";
    case 8008: return "The specified byte size is invalid";
    case 8009: return "The default parameters are in error";
    case 8010: return "The hardware is not available (locked by another device)";
    case 8011: return "The function cannot allocate the queues";
    case 8012: return "The device is not open";
    case 8013: return "The device is already open";
    case 8014: return "Could not enable comm notification";
    case 8015: return "Could not set comm state";
    case 8016: return "Could not set comm event mask";
    case 8018: return "Operation valid only when the port is open";
    case 8019: return "Device busy";
    case 8020: return "Error reading comm device";
    default: return {};
    }
}

std::optional<ErrorAction> HandleError(const std::string& title, const PendingError& err) {
    if (err.number == 0) return std::nullopt;
    beep();
    const std::string boxTitle = title.empty() ? std::string("Error in unidentified routine.") : "Error in " + title;

    std::string lead = err.description;
    if (containsNoCase(lead, "Unexpected") || containsNoCase(lead, "User-defined"))
        lead = "[" + std::to_string(err.number) + "]  " + lead;
    if (err.line != 0) lead += " on line number " + std::to_string(err.line) + ". ";

    const Row row = rowFor(err.number);
    std::string body;
    switch (row.layout) {
    case Layout::A: body = lead + CRLF + CRLF + joinLines(row.advice); break;
    case Layout::B:
        body = lead + CRLF + row.headline;
        if (!row.advice.empty()) body += std::string(CRLF) + CRLF + joinLines(row.advice);
        break;
    case Layout::CommWithAdvice:
        body = commErrorText(static_cast<int16_t>(err.number)) + CRLF + joinLines(row.advice);
        break;
    case Layout::CommAlone: body = commErrorText(static_cast<int16_t>(err.number)); break;
    }

    switch (msgBox(body, row.kind, boxTitle)) {
    case vbOK: return row.kind == WarnOKCancel ? ErrorAction::Retry : ErrorAction::Leave;
    case vbRetry: return ErrorAction::Retry;
    case vbIgnore: return ErrorAction::ContinueNext;
    case vbCancel:
    case vbAbort: return ErrorAction::Leave;
    default: return std::nullopt;
    }
}

std::optional<ErrorAction> HandleFileError(const PendingError& err, const std::string& fileName, const std::string& title) {
    std::string message;
    int kind = 0;
    const int32_t n = err.number;
    if (n == 68) message = "Device unavailable.", kind = AskRetryCancel;
    else if (n == 71) message = "Drive not ready: insert disc in drive and close door.", kind = AskRetryCancel;
    else if (n == 57) message = "Internal disc error.", kind = AskRetryCancel;
    else if (n == 61) message = "Disc is full.", kind = AskOKCancel;
    else if (n == 64 || n == 52) message = "Illegal filename.", kind = AskOKCancel;
    else if (n == 76) message = "Path does not exist.", kind = AskOKCancel;
    else if (n == 54) message = "Cannot open file for type of access specified.", kind = AskOKCancel;
    else if (n == 55) message = "File already open.", kind = AskOKCancel;
    else if (n == 62) message = "Attempt made to read past end of file.", kind = AskOKCancel;
    else if (n == 53) message = "File does not exist.", kind = AskRetryCancel;
    else if (n == 75) message = "File access error (possibly a network error).", kind = AskRetryCancel;
    else if (n == 8002) message = "Selected Communications Port not available.", kind = AskRetryCancel;
    else if (n == 8012 || n == 8014) message = "Unable to open Selected Communications Port", kind = AskRetryCancel;
    else {
        return HandleError(title, err);
    }

    if (fileName.size() >= 2 && (fileName[0] == 'a' || fileName[0] == 'A') && fileName[1] == ':')
        message += std::string(CRLF) + "There may be a problem with the disc you are using.";

    std::string boxTitle = title.empty() ? std::string() : title + ": ";
    boxTitle += fileName.empty() ? std::string("Unidentified File Error") : "File Error in " + fileName;

    switch (msgBox(message, kind, boxTitle)) {
    case vbOK:
    case vbRetry: return ErrorAction::Retry;
    case vbIgnore: return ErrorAction::ContinueNext;
    case vbCancel:
    case vbAbort: return ErrorAction::Leave;
    default: return ErrorAction::Unrecognised;
    }
}

}  // namespace Errors
