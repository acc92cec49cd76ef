#pragma once
// Whole-file reads of the survey text files and the encoding at the file
// boundary. The suite's files are Windows-1252; a file that starts with the
// UTF-8 byte-order mark, or that is valid UTF-8 and holds characters beyond
// ASCII, is read as UTF-8 instead. UTF-16 and binary files (a byte-order mark
// of UTF-16, or NUL bytes near the start) are not text the readers accept.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kvr::gpf {

enum class TextEncoding { Windows1252, Utf8, NotText };

// The whole file; failures raise the program's file errors (53, 70, 75, ...).
std::string readWholeFile(const std::string& path);

// The same into a buffer that is not cleared first (large files read faster),
// with a few bytes beyond the end that may be read (never part of the text).
struct FileBytes {
    static constexpr size_t Padding = 16;
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};
FileBytes readWholeFileBytes(const std::string& path);
// At most maxBytes from the start of the file.
std::string readFilePrefix(const std::string& path, size_t maxBytes);

struct EncodingCheck {
    TextEncoding encoding = TextEncoding::Windows1252;
    bool ascii = false;    // no byte above 0x7F: text needs no conversion
    bool holdsNul = false; // a NUL byte somewhere
    bool loneCR = false;   // a carriage return not followed by a line feed (or one ending the file)
    size_t textStart = 0;  // bytes of a byte-order mark to skip
    int badLine = 0;       // for NotText: the line (from 1) where it shows
};
EncodingCheck detectEncoding(std::string_view bytes);
// What the first bytes alone decide: a byte-order mark (of UTF-16: not text;
// of UTF-8: the encoding and the text start) and NUL bytes near the start
// (not text). The rest of the result is left as a file of ASCII text has it.
EncodingCheck detectEncodingHead(std::string_view bytes);

// What a stretch of the text holds, for a reader that checks the text a
// stretch at a time just ahead of reading it. A carriage return that ends
// the stretch counts as one not followed by a line feed.
struct TextTraits {
    bool nonAscii = false;
    bool holdsNul = false;
    bool loneCR = false;
};
TextTraits scanTextTraits(std::string_view stretch);

// Text of the file's encoding as UTF-8, into out (replacing its content).
void decodeText(std::string& out, std::string_view raw, TextEncoding encoding);
inline bool isAsciiText(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// True when every character of the UTF-8 text has a Windows-1252 byte.
bool encodableAs1252(std::string_view utf8);

}  // namespace kvr::gpf
