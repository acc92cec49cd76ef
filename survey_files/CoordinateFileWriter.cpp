#include "CoordinateFileWriter.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "AtomicFileWriter.h"
#include "Cp1252.h"
#include "CoordinateFileNames.h"
#include "Errors.h"
#include "FastNumbers.h"
#include "Interaction.h"
#include "RecordFields.h"
#include "TextFileBytes.h"

namespace DTM_BIGGPF {

namespace {

using namespace kvr::gpf;

constexpr const char* LineBreak = "\r\n";
constexpr const char* Title = "Saving GPF";
constexpr const char* Header = ";KVR GROUND PLOT FILE VERSION 2";
constexpr size_t FlushAt = 1 << 20;

std::string_view cutAtNul(std::string_view s) {
    const size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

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

// Appends one text field in a form that reads back as the same text; the
// reason it cannot be written otherwise.
std::optional<std::string> appendField(std::string& out, std::string_view text, Kind kind) {
    if (text.find_first_of("\r\n") != std::string_view::npos) return "holds a line break";
    if (kind == Kind::Label && holdsLineWords(text)) return "holds the words \" LINE \", which read back as \"/\"";
    if (kind == Kind::Note && text.find("\xC2\xAC") != std::string_view::npos)
        return "holds the character \"\xC2\xAC\", which reads back as a comma";
    if (!encodableAs1252(text)) return "holds characters that Windows-1252 text cannot carry";

    const bool hasQuote = text.find('"') != std::string_view::npos;
    const bool canBare = text.find(',') == std::string_view::npos && (text.empty() || text.front() != '"');
    // Labels go bare, codes and notes quoted, whenever that reads back.
    const bool bare = kind == Kind::Label ? canBare || hasQuote : hasQuote;
    if (bare && !canBare)
        return text.find(',') == std::string_view::npos ? "begins with a double quote"
                                                          : "holds both a double quote and a comma";
    if (!bare) out += '"';
    if (isAsciiText(text)) out.append(text.data(), text.size());
    else out += kvr::cp1252::fromUtf8(text);
    if (!bare) out += '"';
    return std::nullopt;
}

}  // namespace

void WriteGPFFile(const std::string& fileName, const PagedArray<std::string>& labels,
                  const PagedArray<std::string>& codes, const PagedArray<double>& X, const PagedArray<double>& Y,
                  const PagedArray<double>& Z, const PagedArray<int32_t>& noteKeys, int32_t pointCount, bool append,
                  const PointNoteTable& notes, int32_t noteCount, kvr::ui::KVR_Progometer* progress,
                  bool& succeeded, int32_t noteColumns) {
    succeeded = false;
    kvr::ui::HourglassCursor hourglass;

    // An existing file is replaced under its own spelling.
    std::string target = withSlashes(fileName);
    if (const std::string existing = findFileNoCase(target); !existing.empty()) target = existing;

    Errors::StepRunner run = Errors::StepRunner::forFile(target, Title);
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

    std::optional<AtomicFileWriter> file;
    std::string buffer;
    buffer.reserve(FlushAt + 4096);
    if (!step([&] {
            file.emplace(target, append);
            if (!append) {
                buffer += Header;
                buffer += LineBreak;
            }
        }) ||
        !file) {
        leave();
        return;
    }
    if (progress) {
        progress->setCompleted(false);
        progress->start();
    }

    const bool withNotes = noteColumns > 0 && noteCount > 0;
    int lastPercent = 0;
    for (int32_t i = 1; i <= pointCount; ++i) {
        std::optional<std::string> refusal;
        std::string what;  // the part of the point that cannot be written
        std::string label;
        const bool built = step([&] {
            const size_t mark = buffer.size();
            const std::string_view lab = trimSpaces(cutAtNul(labels.at(i)));
            label.assign(lab);
            if ((refusal = appendField(buffer, lab, Kind::Label))) {
                what = "label";
            } else {
                buffer += ',';
                if ((refusal = appendField(buffer, trimSpaces(cutAtNul(codes.at(i))), Kind::Code))) what = "code";
            }
            const double x = X.at(i), y = Y.at(i), z = Z.at(i);
            if (!refusal && !(std::isfinite(x) && std::isfinite(y) && std::isfinite(z))) {
                refusal = "are not all numbers";
                what = "coordinates";
            }
            if (!refusal) {
                buffer += ',';
                appendFixed4(buffer, x);
                buffer += ',';
                appendFixed4(buffer, y);
                buffer += ',';
                appendFixed4(buffer, z);
            }
            if (!refusal && withNotes) {
                // The point's chain, walked once for all its note columns.
                int32_t entry = notes.firstEntryOf(noteKeys.at(i), noteCount);
                bool chainEnded = entry == 0;
                for (int32_t n = 1; n <= noteColumns && !refusal; ++n) {
                    if (n > 1 && !chainEnded) {
                        entry = notes.at(entry).noteNextptr;
                        chainEnded = entry < 0;
                    }
                    buffer += ',';
                    const std::string_view text =
                        chainEnded ? std::string_view() : trimSpaces(cutAtNul(notes.at(entry).noteLabel));
                    if ((refusal = appendField(buffer, text, Kind::Note))) what = "note " + std::to_string(n);
                }
            }
            if (refusal) buffer.resize(mark);
            else buffer += LineBreak;
        });
        if (!built && run.left()) {
            leave();
            return;
        }
        if (refusal) {
            kvr::ui::msgBox("Cannot save" + std::string(LineBreak) + target + LineBreak + "Point " +
                                std::to_string(i) + " (label \"" + label + "\"): its " + what + " " + *refusal +
                                ", so it cannot be written to a coordinate file that reads back the same." +
                                LineBreak + "The file has not been changed.",
                            kvr::ui::vbExclamation, Title);
            leave();
            return;
        }
        if (buffer.size() >= FlushAt) {
            if (!step([&] { file->write(buffer); })) {
                leave();
                return;
            }
            buffer.clear();
        }
        if (progress) {
            const int percent = static_cast<int>(static_cast<int64_t>(i) * 100 / pointCount);
            if (percent != lastPercent) {
                progress->setPercentDone(percent);
                lastPercent = percent;
            }
        }
    }
    if (!step([&] { file->write(buffer); })) {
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
