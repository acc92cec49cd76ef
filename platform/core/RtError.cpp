#include "RtError.h"

#include <cerrno>

namespace kvr::rt {

Error::Error(int32_t number, std::string description, int32_t line)
    : std::runtime_error(description), number_(number), description_(std::move(description)), line_(line) {}

std::string standardDescription(int32_t number) {
    switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 16: return "Expression too complex";
    case 17: return "Can't perform requested operation";
    case 18: return "User interrupt occurred";
    case 20: return "Resume without error";
    case 28: return "Out of stack space";
    case 35: return "Sub or Function not defined";
    case 47: return "Too many DLL application clients";
    case 48: return "Error in loading DLL";
    case 49: return "Bad DLL calling convention";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 92: return "For loop not initialized";
    case 93: return "Invalid pattern string";
    case 94: return "Invalid use of Null";
    default: return "Application-defined or object-defined error";
    }
}

void raise(int32_t number, const std::string& description, int32_t line) {
    throw Error(number, description.empty() ? standardDescription(number) : description, line);
}

int32_t numberFromErrno(int errnum) {
    switch (errnum) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case ENOSPC: return DiskFull;
    case EDQUOT: return DiskFull;
    case EACCES: return PermissionDenied;
    case EPERM: return PermissionDenied;
    case EROFS: return PermissionDenied;
    case EISDIR: return PathFileAccessError;
    case ENAMETOOLONG: return BadFileName;
    case EINVAL: return BadFileName;
    case EIO: return DeviceIOError;
    case ENOMEM: return OutOfMemory;
    case EEXIST: return FileAlreadyExists;
    case EMFILE: return 67;
    case ENFILE: return 67;
    default: return PathFileAccessError;
    }
}

void raiseFromErrno(int errnum) {
    raise(numberFromErrno(errnum));
}

}  // namespace kvr::rt
