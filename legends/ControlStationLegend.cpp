// The control-station legend: the job's survey control stations from
// "controls.stn" (name and coordinates) and "controls.mor" (their history,
// line n describing station n), all, inside a box or a given list, in the
// columns the caller names.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "DialogState.h"
#include "Errors.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "KVRLegend.h"
#include "LIB_STRG.h"
#include "LegendText.h"
#include "PathLayer.h"
#include "RtFile.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "RtText.h"
#include "Variant.h"
#include "geomcalc.h"

using kvr::legends::rows16;
using kvr::legends::splitKeepingAll;

namespace {

constexpr const char* ReadTitle = "Read Control Stations File";
constexpr int RecordFields = 17;

std::string stationsPath() { return kvr::JobFolder + "/controls.stn"; }
std::string historyPath() { return kvr::JobFolder + "/controls.mor"; }

std::string fixed3(double v) { return kvr::rt::formatFixed(v, 3); }

// A field's leading number in the "0.000" form. A field that is a plain
// decimal number of at most three decimals and twelve whole digits reads
// back exactly, so its text gives the form directly; any other goes through
// the number.
std::string fixed3(std::string_view field) {
    size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative) ++i;
    const size_t wholeStart = i;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
    std::string_view whole = field.substr(wholeStart, i - wholeStart);
    std::string_view decimals;
    if (i < field.size() && field[i] == '.') {
        const size_t from = ++i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
        decimals = field.substr(from, i - from);
    }
    while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
    if (i != field.size() || (whole.empty() && decimals.empty()) || decimals.size() > 3 || whole.size() > 12)
        return fixed3(kvr::rt::Val(field));
    bool zero = true;
    for (char c : whole) zero = zero && c == '0';
    for (char c : decimals) zero = zero && c == '0';
    std::string out;
    out.reserve(whole.size() + 6);
    if (negative && !zero) out += '-';
    if (whole.empty()) out += '0';
    else out += whole;
    out += '.';
    out += decimals;
    out.append(3 - decimals.size(), '0');
    return out;
}

bool exists(const std::string& path) { return kvr::path::resolveExisting(path).has_value(); }

// The fields of one line, counted from 1; a field beyond the line's own is
// empty (never a value of an earlier line).
class LineFields {
public:
    void split(std::string_view line) {
        count_ = 0;
        LIB_STRG::splitFields(line, ",", true, true, fields_, count_);
    }
    void clear() { count_ = 0; }
    const std::string& operator()(int k) const {
        static const std::string none;
        return k >= 1 && k <= count_ ? fields_[static_cast<size_t>(k)] : none;
    }

private:
    std::vector<std::string> fields_;
    int16_t count_ = 0;
};

bool startsWithMonthName(std::string_view text) {
    static const char* const Months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (text.size() < 5) return false;
    for (const char* m : Months)
        if (kvr::rt::equalsNoCase(text.substr(2, 3), m)) return true;
    return false;
}

// A date text in the platform's short date form: a text the platform reads
// as a date as that, a compact "DDMMMYYYY" text through textToDate; any
// other text is no date and gives an empty field. Errors (a year out of
// range) go back to the reader's error handling.
std::string shortDate(const std::string& text) {
    if (text.empty()) return {};
    double date = 0;
    if (kvr::rt::parseDateText(text, date)) return kvr::rt::FormatDate(date, "ddddd");
    if (!startsWithMonthName(text)) return {};
    return kvr::rt::FormatDate(LIB_STRG::textToDate(text).toDate(), "ddddd");
}

// The same, remembering the dates of one file: stations surveyed on the
// same days repeat the same few date texts. A failing text is not remembered.
class ShortDates {
public:
    const std::string& operator()(const std::string& text) {
        const auto found = known_.find(text);
        if (found != known_.end()) return found->second;
        std::string date = shortDate(text);
        if (known_.size() > 10000) known_.clear();
        return known_.emplace(text, std::move(date)).first->second;
    }

private:
    std::unordered_map<std::string, std::string> known_;
};

std::string joinRecord(const std::array<std::string, RecordFields>& fields) {
    size_t size = RecordFields;
    for (const std::string& f : fields) size += f.size();
    std::string record;
    record.reserve(size);
    for (int i = 0; i < RecordFields; ++i) {
        if (i) record += '\t';
        record += fields[static_cast<size_t>(i)];
    }
    return record;
}

// The record field a column shows (names compared exactly); -1 for none.
int columnField(const std::string& name) {
    static const char* const Names[12] = {"Name",          "Easting",      "Northing",     "Level",
                                          "Description",   "Leveled",      "Traverse From", "Traverse To",
                                          "Date Created",  "Date Amended", "Amended By",   "Related String"};
    for (int i = 0; i < 12; ++i)
        if (name == Names[i]) return i;
    if (name == kvr::ChainageWord) return 12;
    return -1;
}

}  // namespace

void KVRLegend::readControlStations(std::vector<std::string>& stations, int32_t& count) {
    kvr::ui::HourglassCursor busy;
    const std::string stnPath = stationsPath(), morPath = historyPath();
    const bool haveStations = exists(stnPath), haveHistory = exists(morPath);
    if (!haveStations && !haveHistory) return;
    count = 0;
    stations.assign(11, std::string());
    if (!haveStations) return;
    kvr::rt::SeqFile stn, mor;
    Errors::StepRunner run = Errors::StepRunner::forFile(stnPath, ReadTitle);
    if (!run.step([&] { stn.open(stnPath, kvr::rt::FileMode::Input); })) return;
    bool historyLeft = false;
    if (haveHistory && !run.step([&] {
            run.setFileName(morPath);
            mor.open(morPath, kvr::rt::FileMode::Input);
            historyLeft = !mor.eof();
        }))
        return;
    LineFields f;
    ShortDates dates;
    std::array<std::string, RecordFields> rec;
    while (!stn.eof()) {
        for (std::string& s : rec) s.clear();
        run.setFileName(stnPath);
        const auto stepped = [&](auto&& body) { return run.step(body); };
        if (!stepped([&] {
                f.clear();
                f.split(stn.lineInput());
            }))
            break;
        rec[0] = f(1);
        bool ok = stepped([&] { rec[1] = fixed3(f(2)); }) &&
                  stepped([&] { rec[2] = fixed3(f(3)); }) &&
                  stepped([&] { rec[3] = fixed3(f(4)); });
        if (!ok) break;
        run.setFileName(morPath);
        if (historyLeft) {
            ok = stepped([&] {
                f.clear();
                f.split(mor.lineInput());
                historyLeft = !mor.eof();
            });
            if (!ok) break;
            const std::string& code = f(1);
            rec[4] = f(2);
            rec[5] = code == "T" ? "Trig" : code == "S" ? "Spirit" : "";
            rec[6] = f(3);
            rec[7] = f(4);
            rec[10] = f(7);
            const bool related = !f(8).empty();
            rec[11] = related ? f(8) : "(none)";
            ok = stepped([&] { rec[8] = dates(f(5)); }) && stepped([&] { rec[9] = dates(f(6)); }) &&
                 (!related || (stepped([&] { rec[12] = fixed3(f(9)); }) &&
                               stepped([&] { rec[13] = fixed3(f(10)); }))) &&
                 stepped([&] {
                     const double v = kvr::rt::Val(f(11));
                     rec[14] = v == 0 ? "1.000" : fixed3(v);
                 }) &&
                 stepped([&] { rec[15] = fixed3(f(12)); }) &&
                 stepped([&] { rec[16] = fixed3(f(13)); });
            if (!ok) break;
        } else {
            rec[11] = "(none)";
            rec[14] = "1.000";
            rec[15] = "0.000";
            rec[16] = "0.000";
        }
        ++count;
        if (static_cast<size_t>(count) >= stations.size()) {
            // Grown ten at a time as the records come; the storage behind
            // grows geometrically so that a long file is not copied over and over.
            const size_t size = static_cast<size_t>(count) + 10;
            if (size > stations.capacity()) stations.reserve(std::max(size, stations.capacity() * 2));
            stations.resize(size);
        }
        stations[static_cast<size_t>(count)] = joinRecord(rec);
    }
}

void KVRLegend::create_ControlStationLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft,
                                            double LegWidth, double legHeight, const std::string& displayNames,
                                            const std::vector<std::string>& Allowed,
                                            const std::vector<double>& AllowedE, const std::vector<double>& AllowedN,
                                            const std::vector<double>& AllowedL, int32_t NumberofAllowed,
                                            int32_t LegendSubtype, double minX, double minY, double maxX,
                                            double maxY) {
    if (!exists(stationsPath())) return;
    ctrlStnHeader_ = displayNames;
    ctrlStnType_ = LegendSubtype;
    ctrlStnMinX_ = minX;
    ctrlStnMinY_ = minY;
    ctrlStnMaxX_ = maxX;
    ctrlStnMaxY_ = maxY;
    const std::vector<std::string> names = splitKeepingAll(displayNames, ',');
    const size_t c = names.size();
    std::vector<std::string> stations;
    int32_t n = 0;
    readControlStations(stations, n);
    std::vector<std::string> selection(static_cast<size_t>(n) + 1);
    initMe();

    if (LegendSubtype == 2 && NumberofAllowed > 0) {
        if (NumberofAllowed > n) selection.resize(static_cast<size_t>(NumberofAllowed) + 1);
        // The recorded coordinates as the records hold them (to the millimetre).
        std::vector<std::array<double, 3>> recorded(static_cast<size_t>(n) + 1);
        for (int32_t r = 1; r <= n; ++r) {
            const std::vector<std::string> fields = splitKeepingAll(stations[static_cast<size_t>(r)], '\t');
            for (int k = 0; k < 3; ++k) recorded[static_cast<size_t>(r)][static_cast<size_t>(k)] =
                kvr::rt::Val(fields.at(static_cast<size_t>(k) + 1));
        }
        for (int32_t i = 1; i <= NumberofAllowed; ++i) {
            const double e = AllowedE.at(static_cast<size_t>(i)), nn = AllowedN.at(static_cast<size_t>(i)),
                         l = AllowedL.at(static_cast<size_t>(i));
            int32_t found = 0;
            for (int32_t r = 1; r <= n && !found; ++r) {
                const auto& p = recorded[static_cast<size_t>(r)];
                if (std::abs(p[0] - e) < 0.001 && std::abs(p[1] - nn) < 0.001 && std::abs(p[2] - l) < 0.001)
                    found = r;
            }
            selection[static_cast<size_t>(i)] =
                found ? stations[static_cast<size_t>(found)]
                      : Allowed.at(static_cast<size_t>(i)) + "\t" + kvr::rt::CStr(e) + "\t" + kvr::rt::CStr(nn) +
                            "\t" + kvr::rt::CStr(l) + std::string(9, '\t');
        }
        n = NumberofAllowed;
    } else if (LegendSubtype == 1) {
        int32_t appended = 0;
        for (int32_t r = 1; r <= n; ++r) {
            const std::string& record = stations[static_cast<size_t>(r)];
            // Fields 1 and 2 (easting and northing), read in place.
            const size_t t1 = record.find('\t');
            const size_t t2 = t1 == std::string::npos ? t1 : record.find('\t', t1 + 1);
            if (t2 == std::string::npos) continue;  // fewer than three fields
            const size_t t3 = record.find('\t', t2 + 1);
            const std::string_view all(record);
            const double e = kvr::rt::Val(all.substr(t1 + 1, t2 - t1 - 1));
            const double nn = kvr::rt::Val(all.substr(t2 + 1, t3 == std::string::npos ? t3 : t3 - t2 - 1));
            if (geomcalc::FNINBOX(minX, minY, maxX, maxY, e, nn) & 0xFFFF)
                selection[static_cast<size_t>(++appended)] = record;
        }
        n = appended;
    } else if (LegendSubtype >= 2) {
        // No given stations, or a subtype this legend does not know: a
        // legend of the header row alone.
        n = 0;
    }

    KVRTable& t = *legendTable_;
    t.InitTable(LegLeft, LegTop, 0, legHeight, LegWidth, rows16(int64_t(n) + 1), false, 0, false, 0);
    std::vector<int> shown(c);
    for (size_t k = 0; k < c; ++k) {
        t.AddColumn(LegWidth / double(c));
        t.AddTextToCell(names[k], 0, 1, static_cast<int16_t>(k + 1), 0);
        shown[k] = columnField(names[k]);
    }
    for (int32_t i = 1; i <= n; ++i) {
        const std::string& record =
            LegendSubtype < 1 ? stations[static_cast<size_t>(i)] : selection[static_cast<size_t>(i)];
        const std::vector<std::string> fields = splitKeepingAll(record, '\t');
        for (size_t k = 0; k < c; ++k) {
            const int field = shown[k];
            if (field < 0 || static_cast<size_t>(field) >= fields.size()) continue;
            t.AddTextToCell(fields[static_cast<size_t>(field)], 0, static_cast<int16_t>(i + 1),
                            static_cast<int16_t>(k + 1), 0);
        }
    }
    t.DrawMe(piccntrl);
    finish(5);
}
