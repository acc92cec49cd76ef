#include "BIGPDFIN.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "Errors.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_STRG.h"
#include "ModelFilePaths.h"
#include "PointNotes.h"
#include "RtDate.h"
#include "RtError.h"
#include "RtNumber.h"
#include "TextScan.h"
#include "Variant.h"

namespace BIGPDFIN {

using DirectXHelper::FieldObservation;
using DirectXHelper::ModelPointRecord;

namespace {

constexpr int32_t NotesBit = 0x2000000;      // bit 25
constexpr int32_t StationBit = 0x4000000;    // bit 26
constexpr int32_t ReferenceBit = 0x8000000;  // bit 27
constexpr int32_t BacksightBits = StationBit | ReferenceBit;
constexpr int32_t ObservedBits = 0x30000000;  // bits 28 and 29
constexpr double HalfPi = std::numbers::pi / 2;

std::string upper(std::string_view s) {
    std::string u(s);
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The text without a leading weekday ("MON " to "SUN ", upper case).
std::string_view withoutWeekday(std::string_view s) {
    static constexpr std::string_view days = "MONTUEWEDTHUFRISATSUN";
    if (s.size() > 4 && s[3] == ' ') {
        const size_t at = days.find(s.substr(0, 3));
        if (at != std::string_view::npos && at % 3 == 0) return s.substr(4);
    }
    return s;
}

// Grows the record, value and label arrays, one spare page beyond the one needed.
void makeRoom(kvr::PagedArray<ModelPointRecord>& records, kvr::PagedArray<FieldObservation>& observations,
              kvr::PagedArray<std::string>& labels, int32_t n) {
    const int32_t page = kvr::pageOf(n);
    if (page > records.lastPage()) records.redimPreserve(page + 2);
    if (page > observations.lastPage()) observations.redimPreserve(page + 2);
    if (page > labels.lastPage()) labels.redimPreserve(page + 2);
}

}  // namespace

double ParseFieldDate(std::string_view text, bool& ok) {
    ok = true;
    double date = 0.0;
    if (kvr::rt::parseDateText(withoutWeekday(text), date)) return date;
    ok = false;
    return kvr::rt::Now();
}

PdfReadResult ReadPsionDataFile(const std::string& fileName, kvr::PagedArray<ModelPointRecord>& records,
                                kvr::PagedArray<FieldObservation>& observations, kvr::PagedArray<std::string>& labels,
                                int32_t& recordCount,
                                DirectXHelper::PointNoteTable& notes, int32_t& noteCount,
                                kvr::ui::KVR_Progometer* progress, bool keepNotes, bool& completed, double defaultDate,
                                int32_t& noteColumns) {
    recordCount = 0;
    completed = true;

    // A bare name is a file of the job's field-data folder.
    std::string name = fileName;
    if (name.find('.') == std::string::npos && !kvr::files::hasFolder(name))
        name = kvr::files::addSeparator(kvr::JobFolder) + kvr::ObservationFolderName + "/" + name + ".PDF";
    const auto found = kvr::files::findFile(name);
    if (!found) return PdfReadResult::NoFile;
    const std::string path = *found;

    if (progress) progress->start();
    int lastPercent = 0;
    bool cancelled = false;
    kvr::ui::HourglassCursor hourglass;

    Errors::StepRunner run("Reading PDF");
    auto leave = [&] {
        completed = false;
        if (progress) progress->finish();
        return PdfReadResult::Failed;
    };

    std::string bytes;
    if (!run.step([&] {
            if (const int err = kvr::io::readWholeFile(path, bytes)) kvr::rt::raiseFromErrno(err);
        }))
        return leave();
    kvr::files::LineScanner lines(bytes);

    const std::string fileTitle = "Psion Data File:- " + path;
    bool setupStarted = false, referenceSeen = false, ignoring = false, firstLine = true;
    int32_t observationsInSetup = 0;
    float lastHeight = 0.0f;
    std::string setupName;
    double values[3] = {0.0, 0.0, 0.0};  // fields 2 to 4 (kept from the line before on a skipped failure)
    std::vector<std::string> fields;
    std::string_view raw;
    std::string line;

    while (!cancelled && lines.next(raw)) {
        const int64_t lineNo = lines.lineNumber();
        line = kvr::cp1252::isAscii(raw) ? std::string(raw) : kvr::cp1252::toUtf8(raw);
        if (firstLine) {
            firstLine = false;
            if (upper(std::string_view(line).substr(0, 4)) == "%PDF") {
                kvr::ui::msgBox("This is an Abode Acrobt PDF file, not a Psion Data File",
                                kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Error opening file");
                if (progress) progress->finish();
                recordCount = 0;
                return PdfReadResult::Refused;
            }
        }

        int16_t f = 0;
        if (!run.step([&] { LIB_STRG::splitFields(line, ",", true, true, fields, f); })) return leave();
        // A blank line holds no record.
        if (f < 1) continue;

        const std::string pointText(kvr::files::trimBlanks(fields[1]));
        for (int k = 0; k < 3; ++k) {
            const bool ok = run.step([&] {
                const std::string_view v = k + 2 <= f ? std::string_view(fields[static_cast<size_t>(k + 2)]) : "";
                if (!kvr::rt::IsNumeric(v))
                    kvr::rt::raise(kvr::rt::TypeMismatch,
                                   kvr::rt::standardDescription(kvr::rt::TypeMismatch) + " in " + path + " (field " +
                                       std::to_string(k + 2) + ")",
                                   static_cast<int32_t>(lineNo));
                values[k] = kvr::rt::Val(v);
            });
            if (!ok) return leave();
        }
        const std::string heightText = f >= 5 ? fields[5] : std::string();
        const std::string dateText = f >= 6 ? fields[6] : std::string();
        const int notesOnLine = std::max(0, f - 5);
        if (notesOnLine > noteColumns) noteColumns = notesOnLine;

        double date = defaultDate;
        {
            double parsed = 0.0;
            if (!dateText.empty() && kvr::rt::parseDateText(withoutWeekday(dateText), parsed)) {
                bool ok = false;
                date = ParseFieldDate(dateText, ok);
                if (!ok) date = defaultDate;
            }
        }

        int32_t n = recordCount + 1;
        makeRoom(records, observations, labels, n);
        recordCount = n;

        size_t digitsEnd = 0;
        while (digitsEnd < pointText.size() && pointText[digitsEnd] >= '0' && pointText[digitsEnd] <= '9') ++digitsEnd;
        const std::string digits = pointText.substr(0, digitsEnd);
        const std::string text = pointText.substr(digitsEnd);

        ModelPointRecord& rec = records[n];
        rec.flag = keepNotes ? NotesBit : 0;
        rec.PtNo = digits;
        observations[n] = FieldObservation{values[0], values[1], values[2]};
        if (!heightText.empty()) {
            // The target height is held in single precision: a number beyond
            // its range is an overflow naming the file, field and line.
            const bool ok = run.step([&] {
                double height = 0.0;
                try {
                    height = kvr::rt::Val(heightText);
                } catch (const kvr::rt::Error&) {
                    height = HUGE_VAL;
                }
                if (!(std::fabs(height) <= static_cast<double>(std::numeric_limits<float>::max())))
                    kvr::rt::raise(kvr::rt::Overflow,
                                   kvr::rt::standardDescription(kvr::rt::Overflow) + " in " + path + " (field 5)",
                                   static_cast<int32_t>(lineNo));
                lastHeight = static_cast<float>(height);
            });
            if (!ok) {
                recordCount = n - 1;
                return leave();
            }
        }
        rec.Target = lastHeight;
        rec.Dat = date;

        // The record that keeps this line's notes, once its kind is decided;
        // 0 when the line is dropped.
        int32_t keeper = n;
        const bool setupLine = text.size() > 2 && upper(std::string_view(text).substr(0, 3)) == "PGM";
        if (setupLine) {
            labels[n] = text.substr(3);
            if (setupStarted && !referenceSeen) {
                rec.flag |= ReferenceBit;
                referenceSeen = true;
                ignoring = false;
                observationsInSetup = 0;
            } else {
                rec.flag |= StationBit;
                setupStarted = true;
                referenceSeen = false;
                ignoring = false;
                setupName = text.substr(3);
            }
        } else if (setupStarted && referenceSeen) {
            ++observationsInSetup;
            if (observationsInSetup == 1) {
                rec.flag |= BacksightBits;
                rec.PtNo.clear();
                labels[n] = pointText;
            } else {
                rec.flag |= ObservedBits;
                labels[n] = text;
            }
        } else if (ignoring) {
            recordCount -= 1;
            keeper = 0;
        } else if (setupStarted) {
            kvr::ui::msgBox("The station setup for " + setupName + " is not complete." + "\n" +
                                "The Reference station appears to be missing so I will ignore this setup.",
                            kvr::ui::vbOKOnly, fileTitle);
            ignoring = true;
            recordCount -= 1;
            keeper = 0;
        } else if (kvr::ui::msgBox(std::string("There are Observations with out a station setup in this file.") + "\n" +
                                       "Ignore them.",
                                   kvr::ui::vbYesNo | kvr::ui::vbQuestion, fileTitle) == kvr::ui::vbYes) {
            ignoring = true;
            recordCount -= 1;
            keeper = 0;
        } else {
            // A placeholder set-up at (0, 0, 0) whose orientation comes out as
            // zero, so the circle readings are used as bearings.
            const int32_t r = n;
            recordCount = r + 3;
            makeRoom(records, observations, labels, r + 3);
            records[r + 3] = records[r];
            observations[r + 3] = observations[r];
            labels[r + 3] = text;
            ModelPointRecord& station = records[r];
            station.flag = StationBit;
            station.PtNo.clear();
            observations[r] = observations[r + 1] = FieldObservation{};
            station.Target = 0.0f;
            station.Dat = kvr::rt::Now();
            labels[r].clear();
            records[r + 1] = station;
            records[r + 1].flag = ReferenceBit;
            labels[r + 1].clear();
            records[r + 2] = station;
            records[r + 2].flag = BacksightBits;
            observations[r + 2] = FieldObservation{HalfPi, 0.0, 0.0};
            labels[r + 2].clear();
            ++observationsInSetup;
            setupStarted = true;
            referenceSeen = true;
            keeper = r + 3;
        }

        if (keepNotes && keeper > 0) {
            const bool ok = run.step([&] {
                BIGPDFIN::NoteChainCursor cursor;
                for (int k = 1; k <= notesOnLine; ++k)
                    BIGPDFIN::SetPointNote(notes, noteCount, keeper, fields[static_cast<size_t>(k + 5)], k, &cursor);
            });
            if (!ok) return leave();
        }

        if (progress) {
            const int64_t consumed = static_cast<int64_t>(lines.position()) / 128 * 128;
            int percent = bytes.empty() ? 100 : static_cast<int>(consumed * 100 / static_cast<int64_t>(bytes.size()));
            if (percent != lastPercent) {
                percent = std::min(percent, 100);
                progress->setPercentDone(percent);
                lastPercent = percent;
            }
            if (progress->Cancel()) cancelled = true;
        }
    }

    if (progress) progress->finish();
    if (cancelled) {
        recordCount = 0;
        if (keepNotes) noteCount = 0;
        return PdfReadResult::Cancelled;
    }
    return PdfReadResult::Read;
}

}  // namespace BIGPDFIN
