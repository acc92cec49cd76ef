#pragma once
// The program's error: a number, a description and the
// line of the failing statement. Routines raise it where their callers' error
// handling depends on the number; the reporter in foundation/Errors shows it.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kvr::rt {

// The error numbers that the program raises or tests for.
enum ErrNo : int32_t {
    InvalidCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIOError = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

class Error : public std::runtime_error {
public:
    Error(int32_t number, std::string description, int32_t line = 0);
    int32_t number() const { return number_; }
    const std::string& description() const { return description_; }
    int32_t line() const { return line_; }

private:
    int32_t number_;
    std::string description_;
    int32_t line_;
};

// The standard description of an error number ("Subscript out of range",
// "File not found", ...); "Application-defined or object-defined error" for
// numbers it does not know.
std::string standardDescription(int32_t number);

// Raises error `number` with its standard description unless one is given.
[[noreturn]] void raise(int32_t number, const std::string& description = {}, int32_t line = 0);

// The error number for a C library errno value (ENOENT 53, ENOSPC 61, ...).
int32_t numberFromErrno(int errnum);

// Raises the error that matches errno after a failed file operation.
[[noreturn]] void raiseFromErrno(int errnum);

}  // namespace kvr::rt
