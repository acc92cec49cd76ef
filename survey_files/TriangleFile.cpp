#include "TriangleFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include "AtomicWrite.h"
#include "Errors.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "ModelFilePaths.h"
#include "PathLayer.h"
#include "RtError.h"
#include "RtNumber.h"
#include "TextScan.h"
#include "MappedFile.h"

namespace {

// A surface value codes surfaces 1 to 255 as -1.001 to -1.255 (either sign).
bool isSurfaceCode(double v) {
    const double a = std::fabs(v);
    return a > 1.0005 && a < 1.2555;
}

enum class HeaderToken { Number, NotANumber, End };

// The next header number: it ends at a blank, a comma or the line end; the
// second number may stand on the next line.
HeaderToken headerNumber(kvr::files::LineScanner& lines, std::string_view& rest, double& value) {
    for (;;) {
        rest = kvr::files::trimBlanks(rest);
        if (!rest.empty() && rest.front() == ',') {
            rest.remove_prefix(1);
            continue;
        }
        if (!rest.empty()) break;
        if (!lines.next(rest)) return HeaderToken::End;
    }
    size_t n = 0;
    while (n < rest.size() && rest[n] != ' ' && rest[n] != ',') ++n;
    const std::string_view token = rest.substr(0, n);
    rest.remove_prefix(n);
    // A number beyond the double range is no number either.
    if (!kvr::rt::IsNumeric(token)) return HeaderToken::NotANumber;
    value = kvr::rt::Val(token);
    return HeaderToken::Number;
}

// A triangle line of seven plain numbers separated by `sep` (runs of blanks
// when it is the blank): the six whole numbers and the surface value. False
// for anything else, which then goes through the general field split.
bool fastTriangleLine(std::string_view line, char sep, int32_t whole[6], double& value) {
    const char* p = line.data();
    const char* const end = p + line.size();
    auto blanks = [&] {
        while (p < end && *p == ' ') ++p;
    };
    for (int k = 0; k < 7; ++k) {
        blanks();
        if (p == end) return false;
        if (k < 6) {
            int64_t v = 0;
            const char* after = kvr::files::parseWhole(p, end, v);
            if (!after || v < INT32_MIN || v > INT32_MAX) return false;
            whole[k] = static_cast<int32_t>(v);
            p = after;
        } else {
            const char* digit = *p == '-' ? p + 1 : p;
            if (digit == end || !((*digit >= '0' && *digit <= '9') || *digit == '.')) return false;
            const char* after = kvr::files::parseSimpleDecimal(p, end, value);
            if (!after) {
                auto r = std::from_chars(p, end, value, std::chars_format::general);
                if (r.ec != std::errc()) return false;
                after = r.ptr;
            }
            p = after;
        }
        const char* before = p;
        blanks();
        if (k == 6) return p == end;
        if (sep == ',') {
            if (p == end || *p != ',') return false;
            ++p;
        } else if (p == before || p == end) {
            return false;
        }
    }
    return false;
}

}  // namespace

namespace BIGGPFIN {

using kvr::rt::CInt;
using kvr::rt::CLng;

TriangleReadResult ReadTriangleFile(const std::string& fileName, int32_t numberOffset, kvr::PagedArray3<int32_t>& EdTri,
                                    kvr::PagedArray3<int32_t>& EdAdj, kvr::PagedArray<int16_t>& EdCon,
                                    int32_t& NumTri, bool convertSurfaceCodes, int16_t& highestSurface,
                                    kvr::ui::KVR_Progometer* progress, int32_t pointCount) {
    highestSurface = 0;
    std::string name = fileName;
    if (kvr::files::fileNameOnly(name).find('.') == std::string_view::npos) name += ".Tri";
    if (!kvr::files::hasFolder(name)) name = kvr::files::inCoordFolder(name);

    auto cleanUp = [&](TriangleReadResult result) {
        if (highestSurface == 0) highestSurface = 255;
        if (progress) progress->finish();
        return result;
    };

    const auto found = kvr::files::findFile(name);
    if (!found) return cleanUp(TriangleReadResult::NoFile);
    const std::string path = *found;

    if (progress) progress->start();
    int lastPercent = 0;
    bool cancelled = false;

    Errors::StepRunner run("Reading Triangle file");
    // Errors this reader raises itself name the file.
    auto raiseHere = [&](int32_t number, int64_t line) {
        kvr::rt::raise(number, kvr::rt::standardDescription(number) + " in " + path, static_cast<int32_t>(line));
    };

    kvr::files::MappedFile file;
    if (!run.step([&] { file = kvr::files::MappedFile(path); })) return cleanUp(TriangleReadResult::Failed);
    const std::string_view bytes = file.bytes();
    kvr::files::LineScanner lines(bytes);

    // Header: lines to skip and the number of triangle lines. Both are
    // claims about the file, checked against its lines as they are read; a
    // header that is no pair of counts (text, a negative count, a count
    // beyond 32 bits) is refused.
    int64_t skip = 0, count = 0;
    if (!bytes.empty()) {
        bool headerValid = true;
        const bool ok = run.step([&] {
            lines.rewind(0, 0);
            std::string_view rest;
            double n1 = 0, n2 = 0;
            HeaderToken first = HeaderToken::End, second = HeaderToken::End;
            if (lines.next(rest)) first = headerNumber(lines, rest, n1);
            if (first == HeaderToken::Number) second = headerNumber(lines, rest, n2);
            if (first == HeaderToken::End || second == HeaderToken::End)
                raiseHere(kvr::rt::InputPastEndOfFile, std::max<int64_t>(lines.lineNumber(), 1));
            const auto isCount = [](double v) { return v > -0.5 && v < 2147483647.5; };
            headerValid = second == HeaderToken::Number && isCount(n1) && isCount(n2);
            if (!headerValid) return;
            skip = CLng(n1);
            count = CLng(n2);
        });
        if (!ok) return cleanUp(TriangleReadResult::Failed);
        if (!headerValid) {
            kvr::ui::msgBox(std::string("Invalid Line in") + LineBreak + path + LineBreak + "at line " +
                                std::to_string(std::max<int64_t>(lines.lineNumber(), 1)),
                            kvr::ui::vbOKOnly | kvr::ui::vbExclamation);
            return cleanUp(TriangleReadResult::Failed);
        }
    }
    const int64_t total = skip + count;
    auto showProgress = [&](int64_t done) {
        if (!progress || total <= 0) return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent > lastPercent) {
            progress->setPercentDone(percent);
            lastPercent = percent;
        }
    };

    for (int64_t k = 1; k <= skip && !cancelled; ++k) {
        std::string_view unused;
        if (!lines.next(unused)) break;  // a short skip leaves the triangle read to report the end
        showProgress(k);
        if (progress && progress->Cancel()) cancelled = true;
    }

    // Grow once to the count the header announces (no more than the lines the
    // file can hold, so a damaged header cannot ask for absurd storage).
    const int32_t base = NumTri;
    if (count > 0) {
        int64_t room = count;
        const size_t left = bytes.size() - lines.position();
        if (static_cast<size_t>(count) > left / 13 + 1)
            room = std::min<int64_t>(count, std::count(bytes.begin() + static_cast<std::ptrdiff_t>(lines.position()),
                                                        bytes.end(), '\n') +
                                                 std::count(bytes.begin() + static_cast<std::ptrdiff_t>(lines.position()),
                                                            bytes.end(), '\r') + 1);
        const int64_t last = base + room;
        if (last >= EdTri.capacity()) EdTri.redimPreserve(kvr::pageOf(last));
        if (last >= EdAdj.capacity()) EdAdj.redimPreserve(kvr::pageOf(last));
        if (last >= EdCon.capacity()) EdCon.redimPreserve(kvr::pageOf(last));
    }

    char sep = 0, spare = 0;
    int32_t stored = 0;
    int16_t highest = 0;
    // The stored number of each file triangle read so far, built once a line
    // has been left out; it grows with the lines read, never by the header.
    std::vector<int32_t> fileToStored;
    bool invalid = false;
    std::string_view fields[8];

    // Every 16 MB the lines read so far leave memory.
    constexpr size_t ReleaseEvery = size_t{16} << 20;
    size_t released = 0;
    for (int64_t k = 1; k <= count && !cancelled && !invalid; ++k) {
        const size_t linePos = lines.position();
        if (linePos - released >= ReleaseEvery) {
            file.doneBefore(linePos);
            released = linePos;
        }
        const int64_t lineNo = lines.lineNumber();
        bool storedThis = false;
        const auto readLine = [&] {
            lines.rewind(linePos, lineNo);
            std::string_view line;
            if (!lines.next(line)) raiseHere(kvr::rt::InputPastEndOfFile, lineNo + 1);
            if (sep == 0) {
                sep = line.find(',') != std::string_view::npos ? ',' : ' ';
                spare = sep == ',' ? ' ' : ',';
            }
            int32_t v[6];
            double value = 0.0;
            if (!fastTriangleLine(line, sep, v, value)) {
                int n = kvr::files::splitInPlace(line, sep, sep == ',', fields, 8);
                if (n == 1) {
                    n = kvr::files::splitInPlace(line, spare, spare == ',', fields, 8);
                    std::swap(sep, spare);
                }
                if (n != 7) {
                    const std::string text = std::string("Invalid Line in") + LineBreak + path + LineBreak +
                                             "at line " + std::to_string(lines.lineNumber());
                    if (kvr::ui::msgBox(text, kvr::ui::vbOKCancel | kvr::ui::vbExclamation) == kvr::ui::vbCancel)
                        cancelled = true;
                    return;
                }
                for (int c = 0; c < 6; ++c) v[c] = CLng(kvr::files::leadingNumber(fields[c]));
                value = kvr::files::leadingNumber(fields[6]);
            }
            const int64_t t = static_cast<int64_t>(base) + stored + 1;
            if (t >= EdTri.capacity()) {
                EdTri.redimPreserve(kvr::pageOf(t));
                EdAdj.redimPreserve(kvr::pageOf(t));
                EdCon.redimPreserve(kvr::pageOf(t));
            }
            auto reject = [&](const std::string& why) {
                kvr::ui::msgBox(std::string("Invalid Triangle in") + LineBreak + path + LineBreak + "at line " +
                                    std::to_string(lines.lineNumber()) + "." + LineBreak + why,
                                kvr::ui::vbOKOnly | kvr::ui::vbExclamation);
                invalid = true;
            };
            for (int c = 0; c < 3; ++c) {
                const int64_t p = static_cast<int64_t>(v[c]) + numberOffset;
                if (pointCount >= 0 ? p < 1 || p > pointCount : p < INT32_MIN || p > INT32_MAX) {
                    return reject("Point " + std::to_string(p) + " is not one of the model's " +
                                  std::to_string(pointCount) + " points.");
                }
                EdTri(t, c + 1) = static_cast<int32_t>(p);
            }
            for (int c = 0; c < 3; ++c) {
                const int32_t a = v[c + 3];
                // Unchecked, a neighbour still has to be numbered within 32 bits.
                if ((pointCount >= 0 && (a < 0 || a > count)) || int64_t{a} + base > INT32_MAX) {
                    return reject("Neighbour " + std::to_string(a) + " is not one of the file's " +
                                  std::to_string(count) + " triangles.");
                }
                EdAdj(t, c + 1) = a > 0 ? a + base : a;
            }
            int16_t flag;
            if (convertSurfaceCodes && isSurfaceCode(value)) {
                flag = CInt((std::fabs(value) - 1.0) * 1000.0);
                highest = std::max(highest, flag);
            } else {
                flag = CInt(value);
            }
            EdCon[t] = flag;
            storedThis = true;
        };
        const bool goOn = run.step([&] {
            // A number out of range on the line (a surface value of 1e30) is
            // reported with the file and the line.
            try {
                readLine();
            } catch (const kvr::rt::Error& e) {
                if (e.line() != 0) throw;
                raiseHere(e.number(), lineNo + 1);
            }
        });
        if (!goOn) {
            invalid = true;
            break;
        }
        if (storedThis) {
            ++stored;
            if (!fileToStored.empty()) fileToStored.push_back(stored);
        } else if (fileToStored.empty()) {
            // First line left out: number the file's triangles from here on.
            fileToStored.reserve(static_cast<size_t>(k) + 1);
            for (int64_t i = 0; i < k; ++i) fileToStored.push_back(static_cast<int32_t>(i));
            fileToStored.push_back(0);
        } else {
            fileToStored.push_back(0);
        }
        showProgress(skip + k);
        if (progress && progress->Cancel()) cancelled = true;
    }

    if (cancelled || invalid) return cleanUp(invalid ? TriangleReadResult::Failed : TriangleReadResult::Cancelled);

    // Neighbours named the file's own numbering: follow the lines left out.
    // A neighbour beyond the lines read names no stored triangle.
    if (!fileToStored.empty()) {
        for (int32_t t = base + 1; t <= base + stored; ++t)
            for (int c = 1; c <= 3; ++c) {
                const int32_t a = EdAdj(t, c);
                if (a <= base) continue;
                const size_t i = static_cast<size_t>(a - base);
                EdAdj(t, c) = i < fileToStored.size() && fileToStored[i] > 0 ? base + fileToStored[i] : 0;
            }
    }
    NumTri = base + stored;
    highestSurface = highest;
    return cleanUp(TriangleReadResult::Complete);
}

}  // namespace BIGGPFIN

namespace DTM_BIGGPF {

double surfaceValue(int16_t surface, int16_t flag) {
    if (surface > 0) return -1.0 - surface / 1000.0;
    return flag > 0 ? -1.0 : flag;
}

namespace {

// A number as the file holds it: a blank in place of a plus sign, then one
// trailing blank.
void putWhole(std::string& out, int64_t v) {
    char buf[24];
    if (v >= 0) out += ' ';
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    out += ' ';
}

// Print zones of 14 characters: pads the line to the start of the next zone.
void nextZone(std::string& line) {
    const size_t zone = 14;
    line.append(zone - line.size() % zone, ' ');
}

}  // namespace

void WriteTriangleFile(const std::string& fileName, const kvr::PagedArray<double>&, const kvr::PagedArray<double>&,
                       const kvr::PagedArray<double>&, int32_t NumPts, const kvr::PagedArray3<int32_t>& EdTri,
                       const kvr::PagedArray3<int32_t>& EdAdj, const kvr::PagedArray<int16_t>& EdLayers,
                       const kvr::PagedArray<int16_t>& EdCon, int32_t NumTri, kvr::ui::KVR_Progometer* progress,
                       bool& succeeded) {
    succeeded = false;
    // A model without triangles still writes its (empty) triangle file, so
    // that no older file of the name is attached to the new points.
    const int32_t count = NumPts > 0 && NumTri > 0 ? NumTri : 0;
    kvr::ui::HourglassCursor hourglass;

    // Surface values of surfaces 1 to 255, formatted once.
    std::string codes[256];
    for (int s = 1; s < 256; ++s) codes[s] = kvr::rt::Str(surfaceValue(static_cast<int16_t>(s), 0)) + " ";

    Errors::StepRunner run("Saving Triangle File");
    auto leave = [&] {
        succeeded = false;
        if (progress) {
            progress->finish();
            progress->setCompleted(true);
        }
    };

    // The file is built whole and then put in place of any older one (in
    // whatever letter case that has on disk), so a failed save leaves it.
    std::filesystem::path target;
    std::string text;
    if (!run.step([&] {
            const auto where = kvr::path::resolveForWrite(fileName);
            if (!where) kvr::rt::raise(kvr::rt::PathNotFound);
            target = *where;
            text.reserve(static_cast<size_t>(count) * 48 + 64);
            if (progress) {
                progress->setCompleted(false);
                progress->start();
            }
        }))
        return leave();

    putWhole(text, 0);
    nextZone(text);
    putWhole(text, count);
    text += "\r\n";

    int lastPercent = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const bool ok = run.step([&] {
            for (int c = 1; c <= 3; ++c) {
                putWhole(text, EdTri.at(i, c));
                text += ',';
            }
            for (int c = 1; c <= 3; ++c) {
                putWhole(text, EdAdj.at(i, c));
                text += ',';
            }
            const int16_t surface = EdLayers.at(i);
            if (surface > 0 && surface < 256) {
                text += codes[surface];
            } else {
                const double v = surfaceValue(surface, EdCon.at(i));
                if (v == std::floor(v)) putWhole(text, static_cast<int64_t>(v));
                else text += kvr::rt::Str(v) + " ";
            }
            text += "\r\n";
        });
        if (!ok) return leave();
        if (progress) {
            const int percent = static_cast<int>(static_cast<int64_t>(i) * 100 / count);
            if (percent != lastPercent) {
                progress->setPercentDone(percent);
                lastPercent = percent;
            }
        }
    }

    if (!run.step([&] {
            if (const int err = kvr::io::replaceFileContents(target, text)) kvr::rt::raiseFromErrno(err);
        }))
        return leave();
    succeeded = true;
    if (progress) {
        progress->finish();
        progress->setCompleted(true);
    }
}

}  // namespace DTM_BIGGPF
