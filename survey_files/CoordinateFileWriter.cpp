#include "CoordinateFileWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "AtomicFileWriter.h"
#include "CoordinateFileNames.h"
#include "Cp1252.h"
#include "Errors.h"
#include "FastNumbers.h"
#include "Interaction.h"
#include "PathLayer.h"
#include "RecordFields.h"
#include "RtNumber.h"
#include "TextFileBytes.h"

namespace DTM_BIGGPF {

namespace {

using namespace kvr::gpf;

constexpr const char* LineBreak = "\r\n";
constexpr const char* Title = "Saving GPF";
constexpr std::string_view Header = ";KVR GROUND PLOT FILE VERSION 2\r\n";
constexpr size_t FlushAt = 1 << 20;

bool holdsLineWords(std::string_view s) {
    for (size_t i = 0; i + 6 <= s.size(); ++i) {
        if (s[i] != ' ' || s[i + 5] != ' ') continue;
        bool match = true;
        for (size_t k = 0; k < 4 && match; ++k) {
            char c = s[i + 1 + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            match = c == "LINE"[k];
        }
        if (match) return true;
    }
    return false;
}

enum class Kind { Label, Code, Note };

// The file's text, built in one buffer and handed to the file in large pieces.
class Output {
public:
    Output() : buf_(FlushAt + 65536) {}
    // Room for n more bytes; write them at the pointer, then advance(n or fewer).
    char* room(size_t n) {
        if (used_ + n > buf_.size()) grow(n);
        return buf_.data() + used_;
    }
    void advance(size_t n) { used_ += n; }
    void put(const char* p, size_t n) {
        std::memcpy(room(n), p, n);
        used_ += n;
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void putFixed4(double v) {
        if (const size_t n = fixed4Into(room(32), v)) advance(n);
        else put(kvr::rt::formatFixed(v, 4));
    }
    bool full() const { return used_ >= FlushAt; }
    std::string_view text() const { return {buf_.data(), used_}; }
    void clear() { used_ = 0; }

private:
    [[gnu::noinline]] void grow(size_t n) { buf_.resize(std::max(buf_.size() * 2, used_ + n)); }
    std::vector<char> buf_;
    size_t used_ = 0;
};

// Copies with a few fixed-size moves for the short texts of labels, codes and notes.
inline void copyShort(char* dst, const char* src, size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) dst[i] = src[i];
    } else {
        std::memcpy(dst, src, n);
    }
}

// Character classes that decide how a text field can be written.
enum : uint8_t { Quote = 1, Comma = 2, Break = 4, Space = 8, High = 16, Nul = 32 };
constexpr auto ClassTable = [] {
    std::array<uint8_t, 256> t{};
    t['"'] = Quote;
    t[','] = Comma;
    t['\r'] = Break;
    t['\n'] = Break;
    t[' '] = Space;
    t[0] = Nul;
    for (int c = 0x80; c < 0x100; ++c) t[c] = High;
    return t;
}();

// Writes one text field (cut at its first NUL and trimmed) in a form that
// reads back as the same text; otherwise gives the reason it cannot be.
std::optional<std::string> putField(Output& out, std::string_view raw, Kind kind) {
    uint8_t seen = 0;
    size_t len = 0;
    for (; len < raw.size(); ++len) {
        const uint8_t c = ClassTable[static_cast<unsigned char>(raw[len])];
        if (c & Nul) break;
        seen |= c;
    }
    if (!seen) {  // the common case: plain text, quoted unless a label
        const bool quoted = kind != Kind::Label;
        char* p = out.room(len + 2);
        if (quoted) *p++ = '"';
        copyShort(p, raw.data(), len);
        if (quoted) p[len] = '"';
        out.advance(len + (quoted ? 2 : 0));
        return std::nullopt;
    }
    const std::string_view text = (seen & Space) ? trimSpaces(raw.substr(0, len)) : raw.substr(0, len);

    if (seen & Break) return "holds a line break";
    if (kind == Kind::Label && (seen & Space) && holdsLineWords(text))
        return "holds the words \" LINE \", which read back as \"/\"";
    std::string converted;
    if (seen & High) {
        if (kind == Kind::Note && text.find("\xC2\xAC") != std::string_view::npos)
            return "holds the character \"\xC2\xAC\", which reads back as a comma";
        if (!encodableAs1252(text)) return "holds characters that Windows-1252 text cannot carry";
        converted = kvr::cp1252::fromUtf8(text);
    }
    const bool quote = seen & Quote, comma = seen & Comma;
    const bool canBare = !comma && (text.empty() || text.front() != '"');
    // Labels go bare, codes and notes quoted, whenever that reads back.
    const bool bare = kind == Kind::Label ? canBare || quote : quote;
    if (bare && !canBare) return comma ? "holds both a double quote and a comma" : "begins with a double quote";
    if (!bare) out.put('"');
    out.put((seen & High) ? std::string_view(converted) : text);
    if (!bare) out.put('"');
    return std::nullopt;
}

}  // namespace

void WriteGPFFile(const std::string& fileName, const PagedArray<std::string>& labels,
                  kvr::PointCodesView codes, const PagedArray<double>& X, const PagedArray<double>& Y,
                  const PagedArray<double>& Z, const PagedArray<int32_t>& noteKeys, int32_t pointCount, bool append,
                  const PointNoteTable& notes, int32_t noteCount, kvr::ui::KVR_Progometer* progress,
                  bool& succeeded, int32_t noteColumns, const std::string& shownName) {
    succeeded = false;
    kvr::ui::HourglassCursor hourglass;

    // An existing file is replaced under its own spelling; a missing folder
    // shows when the new file is created.
    std::string target = kvr::path::toSlashes(fileName);
    if (const auto forWrite = kvr::path::resolveForWrite(target)) target = forWrite->string();

    Errors::StepRunner run(Title);
    bool intact = true;  // false once a step was skipped after a failure
    auto step = [&](auto&& body) {
        bool done = false;
        const bool goOn = run.step([&] {
            body();
            done = true;
        });
        if (!done) intact = false;
        return goOn;
    };
    auto leave = [&] {
        if (progress) {
            progress->finish();
            progress->setCompleted(true);
        }
    };

    std::optional<kvr::io::AtomicFileWriter> file;
    Output out;
    if (!step([&] { file.emplace(target, append); }) || !file) {
        leave();
        return;
    }
    if (!append) out.put(Header);
    if (progress) {
        progress->setCompleted(false);
        progress->start();
    }

    const bool withNotes = noteColumns > 0 && noteCount > 0;
    int lastPercent = 0;
    for (int32_t i = 1; i <= pointCount; ++i) {
        std::optional<std::string> refusal;
        std::string what;  // the part of the point that cannot be written
        const bool built = step([&] {
            if ((refusal = putField(out, labels.at(i), Kind::Label))) {
                what = "label";
                return;
            }
            out.put(',');
            if ((refusal = putField(out, codes.at(i), Kind::Code))) {
                what = "code";
                return;
            }
            const double x = X.at(i), y = Y.at(i), z = Z.at(i);
            if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z))) {
                refusal = "are not all numbers";
                what = "coordinates";
                return;
            }
            out.put(',');
            out.putFixed4(x);
            out.put(',');
            out.putFixed4(y);
            out.put(',');
            out.putFixed4(z);
            if (withNotes) {
                // The point's chain, walked once for all its note columns.
                int32_t entry = notes.firstEntryOf(noteKeys.at(i), noteCount);
                bool chainEnded = entry == 0;
                for (int32_t n = 1; n <= noteColumns; ++n) {
                    if (n > 1 && !chainEnded) {
                        entry = notes.at(entry).noteNextptr;
                        chainEnded = entry < 0;
                    }
                    out.put(',');
                    if (chainEnded) {
                        out.put("\"\"", 2);
                    } else if ((refusal = putField(out, notes.at(entry).noteLabel, Kind::Note))) {
                        what = "note " + std::to_string(n);
                        return;
                    }
                }
            }
            out.put(LineBreak, 2);
        });
        if (!built && run.left()) {
            leave();
            return;
        }
        if (refusal) {
            // Nothing of the new file is kept, so the old one stays as it was.
            const std::string label(trimSpaces(labels.at(i).substr(0, labels.at(i).find('\0'))));
            kvr::ui::msgBox("Cannot save" + std::string(LineBreak) + (shownName.empty() ? target : shownName) + LineBreak + "Point " +
                                std::to_string(i) + " (label \"" + label + "\"): its " + what + " " + *refusal +
                                ", so it cannot be written to a coordinate file that reads back the same." +
                                LineBreak + "The file has not been changed.",
                            kvr::ui::vbExclamation, Title);
            file->discard();
            leave();
            return;
        }
        if (out.full()) {
            if (!step([&] { file->write(out.text()); })) {
                leave();
                return;
            }
            out.clear();
        }
        if (progress) {
            const int percent = static_cast<int>(static_cast<int64_t>(i) * 100 / pointCount);
            if (percent != lastPercent) {
                progress->setPercentDone(percent);
                lastPercent = percent;
            }
        }
    }
    if (!step([&] { file->write(out.text()); })) {
        leave();
        return;
    }
    // A skipped step leaves the new file incomplete: the old one is kept.
    if (!intact || !step([&] { file->commit(); }) || !intact) {
        file->discard();
        leave();
        return;
    }
    if (progress) {
        progress->finish();
        progress->setCompleted(true);
    }
    succeeded = true;
}

}  // namespace DTM_BIGGPF
