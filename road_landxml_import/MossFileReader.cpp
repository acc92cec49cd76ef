/*
 * Reads a whole GENIO file into the program-wide road-design tables through one MossRead object
 * per call. run loads the file into memory and loops on the genio2 reader. Records of kind 1 or
 * more go to stringPoint, which decides whether a new string starts, applies the label and window
 * filters and stores points through storePoint; other records go to sectionRecord. Counts and a
 * full copy taken at the start let a format error restore everything and a cancel roll the counts
 * back. readInProgress stays set for the whole run and refuses a second read; sections read
 * without an alignment name are named after the loop.
 */
#include "MossFileReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Errors.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "MossTables.h"
#include "RtError.h"
#include "sectlin2.h"

namespace ThreeDRend {

namespace {

using genio2::GenioRecord;
using genio2::NamedPointData;

// Files larger than 2^30 bytes are refused before anything is read, which bounds the single string
// holding the whole file.
constexpr size_t MaxFileBytes = size_t(1) << 30;

// Strips spaces and tabs from both ends; an empty or all-blank string gives an empty result.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}
// Labels are stored as exactly four characters: longer ones are cut and shorter ones padded with
// spaces, e.g. "G1" becomes "G1  ".
std::string padded4(const std::string& s) {
    std::string r = s.substr(0, 4);
    r.resize(4, ' ');
    return r;
}
// A label beginning with '*' means the string's points go to the named-point table, so its first
// and last indices count named points instead of points.
bool named(const std::string& label) { return !label.empty() && label[0] == '*'; }

bool askYesNo(const std::string& prompt) {
    return kvr::ui::msgBox(prompt, kvr::ui::vbYesNo | kvr::ui::vbQuestion) == kvr::ui::vbYes;
}

// Opens in binary mode and sizes the buffer from the end position, so the text holds the file's
// exact bytes. A missing file, an unreadable size, an oversized file or a short read each raise a
// runtime error instead of returning partial text.
std::string readWholeFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) kvr::rt::raise(kvr::rt::FileNotFound, "File not found");
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0) kvr::rt::raise(kvr::rt::DeviceIOError);
    if (size_t(size) > MaxFileBytes) kvr::rt::raise(kvr::rt::OutOfMemory, "File too large");
    in.seekg(0);
    std::string text(size_t(size), '\0');
    in.read(text.data(), size);
    if (!in) kvr::rt::raise(kvr::rt::DeviceIOError);
    return text;
}

// One read in progress.
class MossRead {
public:
    // Keeps references to the caller's alignment name and options, so both must outlive run; t_ is
    // the program-wide table set, changed in place.
    MossRead(const std::string& fileName, std::string& alignmentName, const MossReadOptions& options)
        : fileName_(fileName), alignmentName_(alignmentName), options_(options), t_(mossTables()) {}

    void run();

private:
    // The previous string record and its named-point data, kept so that the last point outside the
    // window can still be stored when a string comes back inside.
    struct Held {
        GenioRecord record;
        NamedPointData named;
    };

    void stringPoint(GenioRecord& record, NamedPointData& named, const genio2::CallResult& result);
    bool startString(GenioRecord& record);
    void storePoint(const GenioRecord& record, const NamedPointData& named, bool& storedAsPoint);
    void sectionRecord(const GenioRecord& record);
    void progressStep(const genio2::GenioReader& reader);
    void roomCheck();
    void closeLastString();
    void restoreCounts();
    void nameSections();
    bool inside(const GenioRecord& record) const;

    std::string fileName_;
    std::string& alignmentName_;
    const MossReadOptions& options_;
    MossTableSet& t_;

    // Full copy of the tables taken at the start of run and put back whole on a format error.
    MossTableSet before_;
    // Counts at the start of run: restoreCounts returns to them after a cancel, and nameSections
    // only looks at sections numbered above beforeSections_.
    int32_t beforePoints_ = 0, before12_ = 0, before6_ = 0, beforeSections_ = 0;
    // Point and named-point counts once the tables are ready; while both still equal them nothing
    // has been stored, and every string record starts a new string.
    int32_t basePoints_ = 0, baseNamed_ = 0;
    bool endOfData_ = false, dataFound_ = false, cancelled_ = false, stopped_ = false;
    // previouslyInside_ says whether the last string record lay in the window, heldPending_ that
    // the held record must be stored before the current one, and breakPending_ that a point was
    // dropped for having no level, so the next stored point gets breakBefore.
    bool previouslyInside_ = false, heldPending_ = false, breakPending_ = false, addingToList_ = false;
    Held held_;
    // Points at the reader only while the loop in run is running; it is cleared after the loop and
    // on any exception.
    genio2::GenioReader* reader_ = nullptr;
    int recordCounter_ = 0, lastPercent_ = 0;
};

// A bound that is not set never excludes, and a point on a bound is inside. E.g. with only xMax =
// 100, x = 100 is inside and x = 100.5 is outside, whatever y is.
bool MossRead::inside(const GenioRecord& r) const {
    if (options_.xMax && r.x > *options_.xMax) return false;
    if (options_.xMin && r.x < *options_.xMin) return false;
    if (options_.yMax && r.y > *options_.yMax) return false;
    if (options_.yMin && r.y < *options_.yMin) return false;
    return true;
}

// Grows the point table by one element when pointCount has reached the upper subscript, so after
// each call there is a free element above pointCount.
void MossRead::roomCheck() {
    if (t_.pointUpper() <= t_.pointCount) growMossPointTable();
}

// Does its work only on every 100th call. The percentage is the reader's position over its length,
// rounded, e.g. 2500 of 10000 gives 25, and the bar is updated only when that number changes.
// Cancellation is polled on the same beat and sets cancelled_, which ends the read loop.
void MossRead::progressStep(const genio2::GenioReader& reader) {
    if (++recordCounter_ < 100) return;
    recordCounter_ = 0;
    if (!options_.progress || reader.length() == 0) return;
    const int percent = int(std::nearbyint(double(reader.position()) * 100.0 / double(reader.length())));
    if (percent != lastPercent_) {
        options_.progress->setValue(percent);
        lastPercent_ = percent;
    }
    if (options_.progress->Cancelled()) cancelled_ = true;
}

// Opens a string entry for this record. Its first index is one past the current count of the table
// its label uses, and the previous string's last index is set to the current count of the table
// that string's label uses. Returns false with a message once 32767 strings exist, which ends the
// read.
bool MossRead::startString(GenioRecord& record) {
    if (t_.stringCount == t_.stringCapacity) growMossStringTable(t_.stringCapacity);
    // Growth stops at 32767, so the count can still equal the capacity after growing; that is the
    // point where no more strings fit.
    if (t_.stringCount == MossStringLimit) {
        kvr::ui::msgBox("Cannot read any more MOSS lines.", kvr::ui::vbCritical, "Read MOSS File");
        return false;
    }
    ++t_.stringCount;
    auto& e = t_.strings[size_t(t_.stringCount)];
    e = MossStringEntry{};
    e.firstIndex = named(record.label) ? t_.namedPointCount + 1 : t_.pointCount + 1;
    e.label = padded4(record.label);
    if (addingToList_) options_.stringList->push_back(record.label);
    e.reservedFlag = 1;
    e.reservedLong = -1;
    e.dimension = int16_t(record.kind);
    if (t_.stringCount >= 2) {
        auto& prev = t_.strings[size_t(t_.stringCount - 1)];
        prev.lastIndex = named(prev.label) ? t_.namedPointCount : t_.pointCount;
    }
    record.startsString = false;
    return true;
}

// Stores a record in one of three ways. With text and a non-zero value it becomes a named point
// and storedAsPoint stays false. With skipNoLevel and no level it is dropped and marks a break.
// Otherwise it is appended to the point table, and a 6- to 11-dimension or 12-dimension record
// also appends a detail entry whose running number goes into detailIndex.
void MossRead::storePoint(const GenioRecord& r, const NamedPointData& n, bool& storedAsPoint) {
    storedAsPoint = false;
    if (!n.text.empty() && n.value != 0) {
        ++t_.namedPointCount;
        // The named table grows in jumps, to the new count plus 101 elements, e.g. count 101 over
        // an upper subscript of 100 resizes to 202.
        if (t_.namedPointCount > t_.namedUpper()) t_.namedPoints.resize(size_t(t_.namedPointCount) + 101);
        auto& p = t_.namedPoints[size_t(t_.namedPointCount)];
        p.name = n.text;
        p.x = r.x;
        p.y = r.y;
        p.value = float(n.value);
        p.angle = n.angle;
        return;
    }
    if (options_.skipNoLevel && r.z == genio2::NoLevel) {
        // The break is only recorded once the current string has a stored point: that point gets
        // breakAfter, and breakPending_ gives the next stored point breakBefore.
        if (t_.pointCount > 0 && t_.stringCount > 0 && t_.pointCount >= t_.strings[size_t(t_.stringCount)].firstIndex) {
            t_.points[size_t(t_.pointCount)].breakAfter = true;
            breakPending_ = true;
        }
        return;
    }
    ++t_.pointCount;
    roomCheck();
    storedAsPoint = true;
    auto& p = t_.points[size_t(t_.pointCount)];
    p = MossPoint{};
    p.stringLabel = padded4(r.label);
    p.subLabel = padded4(r.subLabel);
    p.x = r.x;
    p.y = r.y;
    p.z = r.z;
    p.breakAfter = r.xNegative;
    // The break is a flag of its own: the coordinates stay as read.
    if (breakPending_) {
        p.breakBefore = true;
        breakPending_ = false;
    }
    if (r.kind >= 6 && r.kind <= 11) {
        ++t_.string6Count;
        t_.string6Points.ensure(t_.string6Count);
        auto& d = t_.string6Points.at(t_.string6Count);
        d = MossString6Point{r.chainage, r.bearing, r.value6};
        p.dimension = int16_t(r.kind);
        p.detailIndex = t_.string6Count;
    } else if (r.kind == 12) {
        ++t_.string12Count;
        t_.string12Points.ensure(t_.string12Count);
        auto& d = t_.string12Points.at(t_.string12Count);
        d = MossString12Point{r.chainage, r.bearing, r.value6, r.value8, padded4(r.text9), padded4(r.text10)};
        p.dimension = 12;
        p.detailIndex = t_.string12Count;
    }
}

// Handles one string record. Labels in the skip list only advance progress. When a bearing format
// was chosen during this call, the bearing stored from the previous record is converted to
// radians: the held record's when it was waiting to be stored, otherwise the latest detail entry
// of the matching dimension. Then it decides whether a string starts and stores the held point,
// the current point, both or neither.
void MossRead::stringPoint(GenioRecord& record, NamedPointData& named, const genio2::CallResult& result) {
    dataFound_ = true;
    if (isLabelInList(options_.skipLabels, record.label)) {
        progressStep(*reader_);
        roomCheck();
        return;
    }
    if (result.bearingFormatChosen) {
        const int16_t unit = int16_t(result.chosenBearingFormat);
        if (heldPending_) {
            held_.record.bearing = sectlin2::angleToRadians(held_.record.bearing, unit);
        } else if (record.kind == 12 && t_.string12Count > 0) {
            auto& d = t_.string12Points.at(t_.string12Count);
            d.bearing = sectlin2::angleToRadians(d.bearing, unit);
        } else if (record.kind > 5 && record.kind != 12 && t_.string6Count > 0) {
            auto& d = t_.string6Points.at(t_.string6Count);
            d.bearing = sectlin2::angleToRadians(d.bearing, unit);
        }
    }
    bool newString = true;
    // A new string starts when the trimmed four-character label differs from the current string's,
    // or the record is flagged as a start; e.g. "G1" and "G1  " both trim to "G1" and continue one
    // string.
    if (t_.pointCount != basePoints_ || t_.namedPointCount != baseNamed_) {
        const std::string current = t_.stringCount > 0 ? t_.strings[size_t(t_.stringCount)].label : std::string();
        newString = trim(padded4(record.label)) != trim(current) || record.startsString;
    }
    heldPending_ = false;
    bool in = true;
    // Coming back inside the window within the same string starts a fresh string, and the held
    // previous point, which lay outside, is stored first, so the new string begins from the
    // crossing.
    if (options_.inWindowOnly) {
        in = inside(record);
        if (in && !newString && !previouslyInside_) {
            newString = true;
            heldPending_ = true;
        }
    }
    // A point outside the window is still stored when it continues a string whose previous point
    // was inside, so the string ends on its first point outside.
    const bool store = !options_.inWindowOnly || in || (!newString && previouslyInside_);
    // Strings are only opened for points inside the window, or when there is no window; a string
    // that starts outside is neither opened nor stored until one of its points comes inside.
    if (in || !options_.inWindowOnly) {
        // Running out of string entries ends the read as if the data had ended.
        if (newString && !startString(record)) {
            endOfData_ = true;
            return;
        }
        if (heldPending_) {
            bool asPoint = false;
            storePoint(held_.record, held_.named, asPoint);
            if (asPoint) roomCheck();
        }
    }
    if (store) {
        bool asPoint = false;
        storePoint(record, named, asPoint);
    }
    previouslyInside_ = in;
    // Every record is held, stored or not, for the window re-entry case above.
    held_ = Held{record, named};
    progressStep(*reader_);
    roomCheck();
}

// A kind -1 record with chainage below 999999.9 is a section point: it counts as data and, unless
// its label is skipped, is appended to the section table with both reserved values 0. A kind -1
// record at or above that chainage is ignored, with no progress step, and any other kind only
// advances progress.
void MossRead::sectionRecord(const GenioRecord& record) {
    if (record.kind == -1 && record.chainage < 999999.9) {
        dataFound_ = true;
        if (!isLabelInList(options_.skipLabels, record.label)) {
            ++t_.sectionCount;
            t_.sections.ensure(t_.sectionCount);
            auto& s = t_.sections.at(t_.sectionCount);
            s = MossSectionPoint{padded4(record.label), padded4(record.subLabel), record.chainage, record.offset,
                                 record.z, 0, 0};
        }
        progressStep(*reader_);
    } else if (record.kind != -1) {
        progressStep(*reader_);
    }
}

// Sets the last string's last index to the current count of its table; needed after the loop
// because startString only closes a string when the next one opens.
void MossRead::closeLastString() {
    if (t_.stringCount < 1) return;
    auto& e = t_.strings[size_t(t_.stringCount)];
    e.lastIndex = named(e.label) ? t_.namedPointCount : t_.pointCount;
}

// After a cancel the counts return to their values at the start of run, so entries stored by this
// read are no longer counted; the string count goes to 0 and the caller's string list is emptied.
void MossRead::restoreCounts() {
    t_.pointCount = beforePoints_;
    t_.string12Count = before12_;
    t_.string6Count = before6_;
    t_.sectionCount = beforeSections_;
    t_.stringCount = 0;
    if (options_.stringList) options_.stringList->clear();
}

// Names each section added by this read whose alignment is blank after cutting at a null and
// trimming. The user is asked once, and only when the caller's name is empty; a cancelled input
// gives an empty name, which is still stored as four spaces and returned through alignmentName_.
void MossRead::nameSections() {
    if (t_.sectionCount < 1 || t_.sectionCount <= beforeSections_) return;
    bool haveName = !alignmentName_.empty();
    std::string name = alignmentName_;
    const std::string& lb = LIB_STRG::LineBreak;
    for (int32_t n = beforeSections_ + 1; n <= t_.sectionCount; ++n) {
        auto& s = t_.sections.at(n);
        if (!LIB_STRG::cutAtNullAndTrim(s.alignment).empty()) continue;
        if (!haveName) {
            const auto answer = kvr::ui::interaction().inputBox(
                "MOSS file just read contains sectional information. "
                "These sections relate to an unknown horizontal alignment." +
                    lb + lb + "Please enter the name of the alignment they relate to (max 4 characters, e.g. G001)",
                "MOSS sections", "");
            name = answer.value_or(std::string());
            alignmentName_ = name;
            haveName = true;
        }
        s.alignment = padded4(name);
    }
}

void MossRead::run() {
    if (t_.readInProgress) {
        const std::string& lb = LIB_STRG::LineBreak;
        kvr::ui::msgBox("Already Reading in a file from disk." + lb + "Please wait for this to finish before" + lb +
                        "attempting to read another.");
        return;
    }
    // The copy is taken before anything changes; stringCount then goes to 0, so the strings of
    // this read are numbered from 1.
    before_ = t_;
    t_.stringCount = 0;
    t_.readInProgress = true;
    addingToList_ = options_.stringList != nullptr;
    beforePoints_ = t_.pointCount;
    before12_ = t_.string12Count;
    before6_ = t_.string6Count;
    beforeSections_ = t_.sectionCount;
    if (options_.progress) options_.progress->BeginProgress();
    // The guard clears readInProgress and ends the progress display however run is left, including
    // through an exception.
    struct Finish {
        MossRead& r;
        ~Finish() {
            r.t_.readInProgress = false;
            if (r.options_.progress) r.options_.progress->EndProgress();
        }
    } finish{*this};
    try {
        std::string text = readWholeFile(fileName_);
        genio2::GenioReader reader(std::move(text), fileName_);
        reader_ = &reader;
        // A question supplied by the caller comes first; otherwise the option dialog asks.
        reader.askBearing = options_.askBearing ? options_.askBearing : genio2::BearingQuestion(askBearingFormatWithDialog);
        t_.stopRequested = false;
        // The tables are only initialised when all three detail counts are 0, so otherwise a read
        // adds to the data already there.
        if (t_.sectionCount == 0 && t_.string12Count == 0 && t_.string6Count == 0) initialiseMossTables();
        basePoints_ = t_.pointCount;
        baseNamed_ = t_.namedPointCount;
        bool formatError = false;
        GenioRecord record;
        NamedPointData named;
        const genio2::CallOptions callOptions{false, false, true};
        do {
            const auto result = reader.read(record, named, callOptions);
            if (result.formatError) formatError = true;
            if (result.endOfData) {
                endOfData_ = true;
                // After an end-of-model marker the user is only asked when the file has read
                // without a format error and more than 200 characters remain; answering yes keeps
                // the loop going.
                if (!formatError && reader.length() - reader.position() + 1 > 200 &&
                    askYesNo("An end of model marker has been encountered," + LIB_STRG::LineBreak +
                             "but there is more information in the file." + LIB_STRG::LineBreak +
                             "Do you want to continue past this end marker?"))
                    endOfData_ = false;
            } else if (result.recordReady) {
                if (record.kind >= 1) stringPoint(record, named, result);
                else sectionRecord(record);
            }
            // A stop request in the tables is checked after each record: the first question ends
            // the read keeping the data, and the second also drops the points and strings of this
            // read.
            if (t_.stopRequested) {
                const std::string& lb = LIB_STRG::LineBreak;
                if (askYesNo("Do you really want to close the file" + lb + fileName_ + lb +
                             "before everything has been read in.")) {
                    endOfData_ = true;
                    t_.stopRequested = false;
                    if (askYesNo("Do you want to abandon the data already" + lb + "read in from this file.")) {
                        t_.pointCount = basePoints_;
                        t_.stringCount = 0;
                        stopped_ = true;
                    }
                }
            }
        } while (!endOfData_ && !cancelled_);
        reader_ = nullptr;
        closeLastString();
        // A format error takes precedence over a cancel and over finding no data. readInProgress
        // is set again because the copy was taken while it was false, and is cleared just below
        // with the other outcomes.
        if (formatError) {
            // A file that is not in the expected form leaves the tables as they were.
            t_ = before_;
            t_.readInProgress = true;
            if (options_.stringList) options_.stringList->clear();
        } else if (cancelled_) {
            restoreCounts();
        } else if (!dataFound_) {
            kvr::ui::msgBox("Could not find any MOSS data in the file:" + LIB_STRG::LineBreak + fileName_,
                            kvr::ui::vbInformation, "Reading MOSS file");
        }
        t_.readInProgress = false;
        if (!cancelled_ && !formatError) nameSections();
    } catch (...) {
        reader_ = nullptr;
        closeLastString();
        Errors::HandleFileError(Errors::pendingFromCurrentException(), fileName_, "Read MOSS File");
    }
}

}  // namespace

// The '*' is searched for from the second character, so an entry beginning with '*' and holding no
// other '*' is compared whole. E.g. entry "G1*" matches "G1" and "G100" but not "G", whose first
// two characters differ.
bool isLabelInList(const std::vector<std::string>& list, const std::string& label) {
    for (const auto& entry : list) {
        const size_t star = entry.find('*', 1);
        if (star != std::string::npos && star >= 1) {
            if (label.compare(0, star, entry, 0, star) == 0 && label.size() >= star) return true;
        } else if (trim(entry) == trim(label)) {
            return true;
        }
    }
    return false;
}

void readMossFile(const std::string& fileName, std::string& alignmentName, const MossReadOptions& options) {
    MossRead(fileName, alignmentName, options).run();
}

}  // namespace ThreeDRend
