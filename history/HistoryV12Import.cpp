/*
 * Converts the version 12 Tracking.bin into events of the job's History.bin. ReadV12HistoryFile
 * asks first, reads the whole file and hands its bytes to parseV12Bytes, which decodes the header
 * and records with a Cursor. ConvertV12Entries then works out each record's event code from its
 * text and cleans the text. It maps the code's name through ParseEventPhrase and the Phrases table
 * to an event group and type, and looks up user and file indices in the job's settings file, which
 * is why ReloadHistoryNames runs before any conversion. A refusal, a wrong header, no records or
 * no convertible record all end in a History.bin holding one blank record.
 */
#include "HistoryV12Import.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryRewrite.h"
#include "Interaction.h"
#include "RtNumber.h"
#include "RtText.h"

namespace Lib_History {

namespace fs = std::filesystem;

namespace {

// One row of the phrase table: a lowercase phrase and the event group and type it stands for;
// group and type -1 mark a phrase that is known but not recorded.
struct Phrase {
    const char* text;
    int16_t group;
    int16_t type;
};

// Every phrase once, with its group and type.
constexpr Phrase Phrases[] = {
    {"add borehole", 1, 1}, {"add bore", 1, 1}, {"consequential points", 1, 2},
    {"generate consequential points", 1, 2}, {"add point feature", 1, 3}, {"add free text", 1, 4},
    {"add line", 1, 5}, {"shade area", 1, 6}, {"add shading point", 1, 7}, {"add points", 1, 8},
    {"add point", 1, 8},
    {"discontinuity", 2, 1}, {"break line", 2, 1},
    {"grid change", 3, 1}, {"change line", 3, 2}, {"change selected codes", 3, 3},
    {"changing code of selection", 3, 3}, {"drawing units", 3, 4}, {"change drawing units", 3, 4},
    {"removing consecutive starts", 4, 1}, {"duplicates", 4, 2}, {"delete duplicate points", 4, 2},
    {"delete line", 4, 3}, {"analyze lines", 4, 4}, {"delete point", 4, 5}, {"delete points", 4, 5},
    {"remove point from triangles", 4, 6}, {"removing point from triangles", 4, 6}, {"delete selected text", 4, 7},
    {"delete shaded area", 4, 8}, {"delete shading point", 4, 9}, {"removing text overwrite", 4, 10},
    {"delete selected points", 4, 11}, {"delete text", 4, 12}, {"clear grid text", 4, 13},
    {"drag borehole", 5, 1}, {"rotate free text", 5, 2}, {"drag free text", 5, 2}, {"drag point", 5, 3},
    {"drag shading point", 5, 4},
    {"editing feature", 6, 1}, {"normalise", 6, 2}, {"setting parallel text", 6, 3}, {"re-number points", 6, 4},
    {"rotate points", 6, 5}, {"swap tris", 6, 7}, {"swap triangles", 6, 7}, {"swap surface", 6, 7},
    {"swap surfaces", 6, 7}, {"editing text", 6, 8}, {"triangulate", 6, 9}, {"remodel", 6, 9},
    {"cross section intersections", 6, 10}, {"sort cross sections", 6, 11}, {"add layer", 6, 12},
    {"explode block", 6, 13},
    {"pack file", 8, 1}, {"export file", 8, 2}, {"send file", 8, 2},
    {"import file", 9, 0}, {"load as background file", 9, 1}, {"background", 9, 1},
    {"import selected background", 9, 1}, {"import cad background", 9, 2}, {"from cad", 9, 2},
    {"adding dxf points", 9, 4}, {"spot heights", 9, 5}, {"from data logger", 9, 6}, {"from gsi", 9, 7},
    {"from moss", 9, 8},
    {"insert", 10, 0}, {"load file", 11, 0}, {"merge files", 12, 0}, {"tracking", 14, 0}, {"note added", 14, 0},
    {"paste", 15, 0},
    {"create new project", 16, 1}, {"project", 16, 2}, {"project updated", 16, 2}, {"register existing project", 16, 3},
    {"save file", 17, 0},
    {"shift by chainage and offset", 19, 1}, {"shift ch offs", 19, 1}, {"shift coords", 19, 2}, {"shift line", 19, 3},
    {"shift observations", 19, 4}, {"shift points", 19, 5}, {"shift selected text", 19, 6},
    {"stretch points", 19, 7}, {"stretch coordinates", 19, 7}, {"shift text", 19, 8},
    {"shifting text on line", 19, 9}, {"tilt", 19, 10}, {"transformation", 19, 11}, {"traverse", 19, 12},
    {"shift selection", 19, 13}, {"ls trans", 19, 14}, {"least squares transformation", 19, 14},
    {"change triangles attached to line", 20, 1}, {"change surface attached to line", 20, 1},
    {"change triangles by line", 20, 2}, {"change surface by line", 20, 2},
    {"change triangles within lasso region", 20, 3}, {"change surface within lasso region", 20, 3},
    {"undo", 21, 0}, {"undo add line", 21, 1}, {"undo add point", 21, 2}, {"undo analyze lines", 21, 3},
    {"undo break line", 21, 4}, {"undo change code", 21, 5}, {"undo change surface attached to line", 21, 6},
    {"undo change triangle attached to line", 21, 6}, {"undo change triangles attached to line", 21, 6},
    {"undo change surface by line", 21, 7}, {"undo change triangle by line", 21, 7},
    {"undo change triangles by line", 21, 7}, {"undo change surface chainage and offset", 21, 8},
    {"undo change surface in lasso", 21, 9}, {"undo change triangles in lasso", 21, 9},
    {"undo change triangle in lasso", 21, 9}, {"undo delete line", 21, 10}, {"undo delete point", 21, 11},
    {"undo delete points", 21, 11}, {"undo drag point", 21, 12}, {"undo importing surfaces", 21, 13},
    {"undo insert row", 21, 14}, {"undo paste", 21, 15}, {"undo removing point from triangles", 21, 16},
    {"undo shift by chainage and offset", 21, 17}, {"undo shift coords", 21, 18}, {"undo shift line", 21, 19},
    {"undo shift selection", 21, 20}, {"undo shifting text on line", 21, 21}, {"undo stretch coordinates", 21, 22},
    {"undo swap surface", 21, 23}, {"undo swap triangles", 21, 23}, {"undo swap surfaces", 21, 23},
    {"undo typing in grid", 21, 24}, {"undo change triangle surface", 21, 25},
    {"add station", 22, 1}, {"insert station", 22, 2}, {"delete station", 22, 3}, {"recompute resection", 22, 4},
    // Known, not to be recorded.
    {"area", -1, -1}, {"area volume", -1, -1}, {"level", -1, -1}, {"level sheet", -1, -1},
    {"change surface", -1, -1}, {"change triangle surface", -1, -1},
};

// Every occurrence of `what` (letter case ignored) replaced by `with`.
std::string replaceNoCase(std::string text, std::string_view what, std::string_view with) {
    // The search resumes just past the inserted text, so a replacement that contains `what` is not
    // matched again and the loop ends; with an empty `with` it resumes where the removed text
    // began.
    size_t at = kvr::rt::findNoCase(text, what);
    while (at != std::string::npos) {
        text.replace(at, what.size(), with);
        at = kvr::rt::findNoCase(text, what, at + with.size());
    }
    return text;
}

// Strips from an entry's text the wording its event code already names, or, for codes 19, 20 and
// 58 to 62, renames triangles to surface; any other code keeps its text unchanged.
std::string cleanText(int16_t code, std::string text) {
    switch (code) {
    case 18: return replaceNoCase(std::move(text), "Typing In Grid", "");
    case 37: return replaceNoCase(std::move(text), "In Grid", "");
    case 36:
    case 77: return replaceNoCase(std::move(text), "Changing Code Of Selection", "");
    case 34: return replaceNoCase(std::move(text), "Re-Triangulate", "");
    case 40: return replaceNoCase(std::move(text), "Coordinate Transformation", "");
    case 7: return replaceNoCase(std::move(text), "Stretch Coordinates", "");
    case 44: return replaceNoCase(std::move(text), "Delete Duplicate Points", "");
    case 19:
    case 20:
    case 58:
    case 59:
    case 60:
    case 61:
    // The plural is replaced first: "Change Triangles By Line" becomes "Change Surface By Line",
    // whereas replacing "Triangle" first would leave "Change Surfaces By Line".
    case 62: return replaceNoCase(replaceNoCase(std::move(text), "Triangles", "Surface"), "Triangle", "Surface");
    default: return text;
    }
}

// The kind of a file by a three-letter extension after its last dot, letter case ignored: "a.GPF"
// gives 1, while "a.gpfx" or "readme" gives 0; dxf and dwg share kind 7.
int16_t fileKindOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    // The size test comes first because size() - 4 would wrap around for names shorter than four
    // characters.
    if (dot == std::string::npos || name.size() < 4 || dot != name.size() - 4) return 0;
    const std::string ext = kvr::rt::LCase(name.substr(dot + 1));
    if (ext == "gpf") return 1;
    if (ext == "pdf") return 2;
    if (ext == "sec") return 3;
    if (ext == "nst") return 4;
    if (ext == "tun") return 5;
    if (ext == "rep") return 6;
    if (ext == "dxf" || ext == "dwg") return 7;
    return 0;
}

// Reads little-endian fields until the bytes end.
class Cursor {
public:
    explicit Cursor(std::string_view b) : b_(b) {}
    bool ok() const { return ok_; }
    size_t left() const { return b_.size() - at_; }
    // A failed take does not move the position, and ok_ then stays false, so every later read also
    // yields nothing; a caller can check ok() once after a run of reads.
    const unsigned char* take(size_t n) {
        if (!ok_ || left() < n) {
            ok_ = false;
            return nullptr;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + at_);
        at_ += n;
        return p;
    }
    int16_t i16() {
        const unsigned char* p = take(2);
        // A short read gives 0, as the other number readers do.
        return p ? static_cast<int16_t>(p[0] | (p[1] << 8)) : 0;
    }
    uint16_t u16() { return static_cast<uint16_t>(i16()); }
    int32_t i32() {
        const unsigned char* p = take(4);
        if (!p) return 0;
        return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                    (uint32_t(p[3]) << 24));
    }
    double f64() {
        const unsigned char* p = take(8);
        if (!p) return 0.0;
        uint64_t u = 0;
        // Bytes are gathered from the last to the first, so p[0] ends as the low byte; the 64 bits
        // are then copied into a double as they stand.
        for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    // A counted text; what the bytes hold of it when they end early.
    std::string text() {
        const uint16_t n = u16();
        if (!ok_) return {};
        // A length past the end takes only the bytes left: length 10 with 4 bytes left yields
        // those 4, converted from Windows-1252 to UTF-8, and marks the cursor failed.
        const size_t got = std::min<size_t>(n, left());
        const std::string_view raw = b_.substr(at_, got);
        at_ += got;
        if (got < n) ok_ = false;
        return kvr::cp1252::toUtf8(raw);
    }

private:
    std::string_view b_;
    size_t at_ = 0;
    bool ok_ = true;
};

// 4 lead bytes, three 2-byte lengths, the 8-byte time stamp, the 2-byte code, 32 bytes of reals
// and 8 of integers add up to 60, so the bytes left divided by it bound how many records they can
// hold.
constexpr size_t V12FixedSize = 60;  // a record without its three texts

// Resets the meter to zero and starts it; a null meter is skipped so conversion also runs without
// one.
void progressStart(kvr::ui::KVR_Progometer* p) {
    if (p) {
        p->setPercentDone(0);
        p->start();
    }
}

}  // namespace

// Matches the whole phrase, letter case ignored, first against the two phrases that need `second`
// to decide and then against the Phrases table in order, the first match winning.
void ParseEventPhrase(std::string_view text, std::string_view second, int16_t& group, int16_t& type) {
    group = -1;
    type = 0;
    if (text.empty()) return;
    const std::string lower = kvr::rt::LCase(text);
    // "Consecutive starts" alone names no event: a `second` phrase naming neither choice leaves
    // group -1, type 0.
    if (kvr::rt::equalsNoCase(lower, "consecutive starts")) {
        if (kvr::rt::equalsNoCase(second, "consequential points") ||
            kvr::rt::equalsNoCase(second, "generate consequential points"))
            group = 1, type = 2;
        else if (kvr::rt::equalsNoCase(second, "removing consecutive starts"))
            group = 4, type = 1;
        return;
    }
    // "Change tris" is always group 20; `second` only refines the type, and without a known one
    // (the converter passes "") it stays 4.
    if (kvr::rt::equalsNoCase(lower, "change tris")) {
        group = 20;
        type = 4;
        const std::pair<const char*, int16_t> kinds[] = {
            {"change triangles by line", 4},           {"change triangles within lasso region", 3},
            {"change triangles attached to line", 1},  {"change triangle surface", 5},
            {"change triangles within breaklines", 6}, {"change triangles within contiguous surface", 7},
            {"change triangles chainage and offset", 8}};
        for (const auto& [t, k] : kinds)
            if (kvr::rt::equalsNoCase(second, t)) {
                type = k;
                break;
            }
        return;
    }
    // Several phrases share a group and type, e.g. "add bore" and "add borehole" both give 1, 1; a
    // phrase in no row leaves -1, 0.
    for (const Phrase& p : Phrases)
        if (kvr::rt::equalsNoCase(lower, p.text)) {
            group = p.group;
            type = p.type;
            return;
        }
}

// Each real (formatted by CStr) and each integer is followed by a comma and the text comes last,
// so an empty text leaves the result ending in a comma.
std::string v12Details(const V12HistoryRecord& r) {
    std::string out;
    for (double v : r.RealValues) out += kvr::rt::CStr(v) + ",";
    for (int16_t v : r.IntegerValues) out += std::to_string(v) + ",";
    return out + r.Text;
}

std::vector<V12HistoryRecord> parseV12Bytes(std::string_view bytes, bool& headerOk, bool& truncated) {
    headerOk = false;
    truncated = false;
    // One blank record is what a wrong header or unusable index returns, so the caller's count
    // (size minus one) comes out 0.
    std::vector<V12HistoryRecord> records(1);
    if (bytes.size() < V12Header.size() || !kvr::rt::equalsNoCase(bytes.substr(0, V12Header.size()), V12Header))
        return records;
    headerOk = true;
    Cursor c(bytes.substr(V12Header.size()));
    // The 16-bit value after the header is read and discarded.
    c.i16();
    const int32_t last = c.i32();
    // A short read or a negative index gives the one blank record, although headerOk is already
    // true.
    if (!c.ok() || last < 0) return records;
    // Records 0..last and the spare, never more than the bytes can hold.
    const int64_t wanted = int64_t(last) + 1;
    // The int64 sum keeps last + 1 from overflowing when last is the largest 32-bit value; fit is
    // the most records the remaining bytes could hold.
    const int64_t fit = static_cast<int64_t>(c.left() / V12FixedSize);
    int64_t count = wanted;
    // A shortfall up to MissingRecordsTolerated keeps the named count, the unread records staying
    // blank; beyond it the count is cut: last 9 with 300 bytes left gives wanted 10 and fit 5, and
    // with a tolerance under 5 only 5 records are read.
    if (wanted - fit > MissingRecordsTolerated) {
        truncated = true;
        count = fit;
    }
    // One more than count: the spare blank record at the end.
    records.assign(static_cast<size_t>(count) + 1, V12HistoryRecord{});
    int64_t held = 0;
    // Reading stops when the bytes end or a read fails; a record cut short midway is still kept
    // and counted, holding what was read and zeros or empty texts after it.
    for (int64_t i = 0; i < count && c.left() > 0 && c.ok(); ++i) {
        V12HistoryRecord& r = records[static_cast<size_t>(i)];
        r.Lead = c.i32();
        r.FileName = c.text();
        r.UserName = c.text();
        r.TimeStamp = c.f64();
        r.EventCode = c.i16();
        for (double& v : r.RealValues) v = c.f64();
        for (int16_t& v : r.IntegerValues) v = c.i16();
        r.Text = c.text();
        ++held;
    }
    // Only a cut index drops the blank tail, keeping the records read plus the spare.
    if (truncated) records.resize(static_cast<size_t>(held) + 1);
    return records;
}

// Two passes over records 0..count: the first settles codes and cleans texts, the second turns
// each survivor whose code names a recordable phrase into an event.
bool ConvertV12Entries(std::vector<V12HistoryRecord>& records, std::vector<HistoryEvent>& events, int32_t& count,
                       kvr::ui::KVR_Progometer* progress) {
    // The clamp keeps a count past the vector's end from reading beyond the last record.
    const int32_t last = std::min<int64_t>(count, static_cast<int64_t>(records.size()) - 1);
    // First pass: codes from texts, texts cleaned; records without a code drop out.
    std::vector<V12HistoryRecord*> survivors;
    progressStart(progress);
    int shown = -1;
    for (int32_t i = 0; i <= last; ++i) {
        V12HistoryRecord& r = records[static_cast<size_t>(i)];
        // For code 0 or 17 the text may name the event itself; when TrackingEventFromText finds a
        // code, that code replaces the stored one and the text, having served as the name, is
        // dropped.
        if ((r.EventCode == 0 || r.EventCode == 17) && !r.Text.empty()) {
            if (const int16_t code = TrackingEventFromText(r.Text); code != 0) {
                r.EventCode = code;
                r.Text.clear();
            }
        }
        // The percent is sent only when it changes, and last > 0 avoids dividing by zero when
        // there is a single record.
        if (progress && last > 0) {
            const int percent = static_cast<int>(int64_t(i) * 100 / last);
            if (percent != shown) progress->setPercentDone(shown = percent);
        }
        // Records still without a positive code are not converted.
        if (r.EventCode <= 0) continue;
        if (!r.Text.empty()) {
            const std::string name = TrackingEventName(r.EventCode);
            // A text that begins with its event's name loses that name, and what is left is
            // trimmed before the code-specific cleaning.
            if (!name.empty() && kvr::rt::findNoCase(r.Text, name) == 0) r.Text = kvr::rt::Trim(r.Text.substr(name.size()));
            r.Text = cleanText(r.EventCode, std::move(r.Text));
        }
        // Survivors point into `records`, which is not resized while they are in use.
        survivors.push_back(&r);
    }
    if (progress) progress->finish();
    if (survivors.empty()) return false;

    // Second pass: each survivor whose code's name is an event phrase makes an event.
    const std::string settings = jobSettingsPath();
    // Sized for every survivor plus a spare; the unused tail is cut once `made` is known.
    events.assign(survivors.size() + 1, HistoryEvent{});
    size_t made = 0;
    progressStart(progress);
    shown = -1;
    for (size_t k = 0; k < survivors.size(); ++k) {
        V12HistoryRecord& r = *survivors[k];
        if (progress) {
            const int percent = static_cast<int>(k * 100 / survivors.size());
            if (percent != shown) progress->setPercentDone(shown = percent);
        }
        int16_t group = -1, type = 0;
        // With an empty second phrase, "consecutive starts" gives group -1 and "change tris" gives
        // 20, 4; a group of -1 (unknown, or known but not recorded) skips the record.
        ParseEventPhrase(TrackingEventName(r.EventCode), "", group, type);
        if (group <= 0) continue;
        HistoryEvent& e = events[made++];
        int16_t user = GetHistoryUserIndex(r.UserName, settings);
        // A name refused by the settings' name lists is stored as index -1, as is a refused file
        // name below.
        e.UserIndex = user == NameRefused ? -1 : user;
        int16_t file = GetHistoryFileIndex(r.FileName, settings);
        e.FileIndex = file == NameRefused ? -1 : file;
        e.TimeStamp = r.TimeStamp;
        // The kind comes from the extension of the name stored at that index; an index outside
        // HistoryFileNames gives 0.
        e.FileKind = e.FileIndex >= 0 && e.FileIndex < HistoryFileCount
                         ? fileKindOf(HistoryFileNames[static_cast<size_t>(e.FileIndex)])
                         : 0;
        e.EventGroup = group;
        e.EventType = type;
        e.Details = v12Details(r);
    }
    if (progress) progress->finish();
    if (made == 0) return false;
    // The spare is dropped and count becomes the last index: 3 events made gives count 2.
    events.resize(made);
    count = static_cast<int32_t>(made) - 1;
    return true;
}

// Returns the number of events written: 0 when a blank history is started, otherwise count + 1.
int32_t ReadV12HistoryFile(const std::string& file, std::vector<HistoryEvent>& events,
                           kvr::ui::KVR_Progometer* progress) {
    // Names are found or added by their position in the settings file.
    ReloadHistoryNames();
    const int answer = kvr::ui::msgBox(
        "Convert Version 12 History File to Version 2011 ?\r\nSelecting No Will Start a New 2011 History File",
        kvr::ui::vbYesNo | kvr::ui::vbExclamation, "Convert History File");
    const std::string history = jobHistoryFile();
    // Reads the current history into events, then replaces them with one blank record written as
    // record 0, and returns 0.
    const auto startAfresh = [&] {
        ReadHistoryFile(history, events);
        events.assign(1, HistoryEvent{});
        WriteOut_HistoryFile(history, events, 0);
        return 0;
    };
    // Any answer but Yes starts a blank history without opening the version 12 file.
    if (answer != kvr::ui::vbYes) return startAfresh();

    std::vector<V12HistoryRecord> records(1);
    int32_t count = 0;
    std::string bytes;
    std::error_code ec;
    // A missing, unreadable or empty file leaves count 0 and so a blank history.
    if (fs::exists(file, ec) && kvr::io::readWholeFile(file, bytes) == 0 && !bytes.empty()) {
        bool headerOk = false, truncated = false;
        records = parseV12Bytes(bytes, headerOk, truncated);
        // A wrong header is reported and, since the one blank record gives count 0, still ends in
        // a blank history; a cut index is reported but the records read are converted.
        if (!headerOk)
            kvr::ui::msgBox("Invalid History File", kvr::ui::vbOKOnly);
        else if (truncated)
            kvr::ui::msgBox("The history file " + file + " names more entries than it holds; the entries it holds are converted.",
                            kvr::ui::vbOKOnly | kvr::ui::vbExclamation);
        count = static_cast<int32_t>(records.size()) - 1;
    }
    // A file that yields no records, or none that convert, also starts afresh.
    if (count <= 0 || !ConvertV12Entries(records, events, count, progress)) return startAfresh();
    WriteOut_HistoryFile(history, events, count);
    return count + 1;
}

}  // namespace Lib_History
