#pragma once
// Sequential text files: open, read a line or fields, write, print. Files hold
// Windows-1252 text; inside the program text is UTF-8, converted at this
// boundary. Lines are written with CRLF; reading accepts CRLF, CR alone and
// LF alone as a line end. Failures raise the program's error numbers: 53 file
// not found, 76 path not found, 75 path/file access error, 70 permission
// denied (write-protected), 54 bad file mode, 55 file already open, 62 input
// past end of file, 61 disk full, 57 device I/O error.
//
// An input file is read whole when it is opened.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Variant.h"

namespace kvr::rt {

enum class FileMode { Input, Output, Append };

// Turns a file name as the program holds it into the name to open (the path
// layer's resolution, which accepts "\" and finds names without regard to
// letter case, is used unless another resolver is installed).
using PathResolver = std::function<std::string(const std::string&)>;
void setPathResolver(PathResolver resolver);
std::string resolvePath(const std::string& path);

class SeqFile {
public:
    SeqFile() = default;
    SeqFile(const std::string& path, FileMode mode) { open(path, mode); }
    ~SeqFile();
    SeqFile(const SeqFile&) = delete;
    SeqFile& operator=(const SeqFile&) = delete;
    SeqFile(SeqFile&& other) noexcept;
    SeqFile& operator=(SeqFile&& other) noexcept;

    void open(const std::string& path, FileMode mode);
    // Output into a temporary file beside `path` that close() moves over
    // `path`; discard() (or destruction without close) leaves `path` as it was.
    void openReplacing(const std::string& path);
    // Flushes and closes; a failed write or flush raises its error (and a
    // replacing file then leaves the old file in place).
    void close();
    // Closes without keeping what was written to a replacing file.
    void discard();
    bool isOpen() const { return open_; }
    const std::string& path() const { return path_; }
    FileMode mode() const { return mode_; }

    // --- input
    // True when nothing is left to read.
    bool eof() const;
    // Bytes of an input file read so far (where the next read starts).
    size_t position() const { return pos_; }
    // The length of the file in bytes.
    int64_t length() const;
    // The next line without its line end (Line Input); 62 when nothing is left.
    std::string lineInput();
    // The same, false at end of file instead of raising.
    bool readLine(std::string& line);
    // One comma-separated field into a text (Input #): leading blanks
    // skipped; a field in double quotes runs to the closing quote and loses
    // them (what follows up to the comma or line end is skipped); any other
    // field runs to the comma or line end, trailing blanks removed.
    std::string inputText();
    // One field into a number (Input #): a number field also ends at a blank;
    // its value is its leading number.
    double inputNumber();

    // --- output
    // Print #f, text: the text and a line end.
    void print(std::string_view text);
    // Print #f, text; : the text, no line end.
    void printText(std::string_view text);
    // A number as Print shows it: a blank or "-", the digits, a blank.
    void printNumber(double value);
    // The comma of Print: spaces to the start of the next 14-column zone.
    void printZone();
    // Ends the line.
    void printLine();
    // The column the next character goes to (from 1).
    int column() const { return column_; }
    // Write #f, ...: texts in double quotes, numbers as Str prints
    // them (full stop, no leading blank), dates as #yyyy-mm-dd hh:nn:ss#,
    // empty values as nothing, separated by commas, and a line end.
    void writeFields(std::initializer_list<Variant> fields);
    // Bytes as they are, with no conversion.
    void putBytes(std::string_view bytes);

private:
    void requireInput() const;
    void requireOutput() const;
    void put(std::string_view bytes);
    void finishInputField();
    void closeHandle(bool keep);

    bool open_ = false;
    FileMode mode_ = FileMode::Input;
    std::string path_;
    std::string tempPath_;  // replacing output: the file being written
    std::string bytes_;     // input: the whole file
    size_t pos_ = 0;
    std::FILE* out_ = nullptr;
    int fd_ = -1;  // replacing output: the hidden file's descriptor, for its flush to disk
    int writeErrno_ = 0;
    int column_ = 1;
};

// The whole file as bytes; raises as SeqFile::open does.
std::string readFileBytes(const std::string& path);
// Writes the bytes through a temporary file moved over `path`, so a failed
// write leaves the old file as it was.
void writeFileBytesReplacing(const std::string& path, std::string_view bytes);

}  // namespace kvr::rt
