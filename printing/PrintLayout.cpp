/*
 * Saves and loads a print job's column layout in ini files. getPrintLayoutKey picks the section
 * and file for each report kind. Save_PrintLayout writes one entry per column, named by the
 * escaped Name, with the value "headers,width,visible,indexkey", plus a "_Settings" section
 * holding Fit To Print. Load_PrintLayout matches saved entries to columns by name, restores
 * headers, width and visibility, moves columns to their saved keys, reads the fit setting and can
 * refill a list. Escaping keeps ",", "|", "=" and "\" out of the stored fields.
 */
#include "PrintLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Errors.h"
#include "LIB_API.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"

using kvr::printing::PrintColumn;
using kvr::printing::PrintColumnPtr;
using kvr::printing::PrintJob;

namespace Lib_Print {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Only spaces are trimmed; an all-space text becomes empty.
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Splits at every unescaped separator (escapes are "\" and two hex digits,
// so a separator is never part of one).
std::vector<std::string> split(const std::string& text, char sep) {
    // Starting with one empty piece means the result is never empty: "" gives {""} and "a,,b"
    // gives {"a","","b"}.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// "true" and "false" are accepted in any case, and numbers count as true when non-zero ("-1" gives
// true, "0" false). Any other text raises error 13.
bool fitValue(const std::string& value) {
    const std::string v = lower(trim(value));
    if (v == "true") return true;
    if (v == "false") return false;
    if (kvr::rt::IsNumeric(v)) return kvr::rt::Val(v) != 0;
    kvr::rt::raise(13, "Type mismatch");
}

}  // namespace

// Each special byte becomes "\" and two uppercase hex digits of its value, so "a,b" becomes
// "a\2Cb". With name set, leading and trailing spaces are escaped too: " x " becomes "\20x\20",
// and an all-space name has every space escaped.
std::string escapeLayoutText(const std::string& text, bool name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    const size_t first = name ? text.find_first_not_of(' ') : 0;
    const size_t last = name ? text.find_last_not_of(' ') : text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool edgeBlank = name && c == ' ' && (first == std::string::npos || i < first || i > last);
        if (c == '\\' || c == ',' || c == '|' || c == '=' || edgeBlank) {
            out += '\\';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            out += hex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeLayoutText(const std::string& text) {
    std::string out;
    auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by two hex digits, in either case, is decoded; "\2C" becomes
        // "," while "\zz" is copied unchanged.
        if (text[i] == '\\' && i + 2 < text.size() + 0 && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The file defaults to QUORVEL.ini. Kinds outside the named cases and ranges fall through to "Last
// Print DTM Layout n": kind 30 gives "Last Print Drainage 30" in culvert.ini, while kind 71 gives
// "Last Print DTM Layout 71" in QUORVEL.ini. The file name is appended to ProgramFolder as it
// stands.
void getPrintLayoutKey(int32_t kind, std::string& layoutKey, std::string& iniFile) {
    const std::string n = std::to_string(kind);
    auto in = [&](std::initializer_list<std::pair<int, int>> ranges) {
        return std::any_of(ranges.begin(), ranges.end(), [&](auto r) { return kind >= r.first && kind <= r.second; });
    };
    std::string file = "QUORVEL.ini";
    switch (kind) {
    case 1: layoutKey = "Last Print DTM_Coord Layout"; break;
    case 2: layoutKey = "Last Print DTM_Obs Layout"; break;
    case 3: layoutKey = "Last Print Polar Layout"; break;
    case 4: layoutKey = "Last Print Setting Out Layout"; break;
    case 5: layoutKey = "Last Print Compare Alignments Layout", file = "kvr.ini"; break;
    case 6: layoutKey = "Last Print Control Stations Layout", file = "kvr.ini"; break;
    case 7: layoutKey = "Last Print Clearances Layout", file = "kvr.ini"; break;
    case 8: layoutKey = "Versine_Versine"; break;
    case 9: layoutKey = "Last Print poles Layout", file = "strand.ini"; break;
    case 10: layoutKey = "Last Print MidPoints Layout", file = "strand.ini"; break;
    case 11: layoutKey = "Last Print Interval Layout", file = "strand.ini"; break;
    case 12: layoutKey = "Last Print Monitor Separation Layout", file = "sentry.ini"; break;
    case 13: layoutKey = "Last Print Monitor Summary Layout", file = "sentry.ini"; break;
    case 14: layoutKey = "Last Print Monitor Layout", file = "sentry.ini"; break;
    case 15: layoutKey = "Last Print Level Book Layout", file = "gradelog.ini"; break;
    case 16: layoutKey = "Last Print Sections Layout", file = "kvr.ini"; break;
    case 17: layoutKey = "Last Print Sections SO Layout", file = "kvr.ini"; break;
    case 46: layoutKey = "Last Print History Layout", file = "kvr.ini"; break;
    default:
        if (in({{18, 18}, {24, 25}, {36, 42}, {45, 45}, {47, 49}, {54, 70}})) {
            layoutKey = "Last Print " + n, file = "kvr.ini";
        } else if (in({{26, 35}, {44, 44}, {50, 53}, {77, 89}})) {
            layoutKey = "Last Print Drainage " + n, file = "culvert.ini";
        } else if (in({{72, 76}})) {
            layoutKey = "Last Print Monitor " + n, file = "sentry.ini";
        } else {
            layoutKey = "Last Print DTM Layout " + n;
        }
    }
    iniFile = kvr::ProgramFolder + file;
}

// Compares each column's trimmed, lower-cased Name with the lower-cased name, which is not trimmed
// here. The first match in the table's own order wins, and a failed step reports not found.
bool ExistsPrintColumns(const PrintJob& job, const std::string& name, std::string& indexKey) {
    Errors::StepRunner run("ExistsPrintColumns");
    bool found = false;
    run.step([&] {
        const std::string wanted = lower(name);
        for (const auto& [key, column] : job.items())
            if (column && lower(trim(column->Name)) == wanted) {
                indexKey = column->IndexKey;
                found = true;
                return;
            }
    });
    return found;
}

// For example, headers "Chainage" and "m" with width 1200, visible, and key "3" give
// "Chainage|m,1200.000,-1,3".
std::string layoutValue(const PrintColumn& column) {
    std::string headers;
    for (int32_t r = 0; r < column.NoColRows(); ++r) {
        if (r > 0) headers += '|';
        headers += escapeLayoutText(column.DisplayName(r), false);
    }
    return headers + "," + kvr::rt::Format(static_cast<double>(column.Width), "0.000") + "," +
           (column.Visible ? "-1" : "0") + "," + escapeLayoutText(column.IndexKey, false);
}

bool Load_PrintLayout(PrintJob& job, const std::string& layoutKey, const std::string& iniFile, PrintColumnList* list,
                      const std::string& colZeroTitle, bool& fitWidth) {
    Errors::StepRunner run("Load_PrintLayout");
    std::vector<std::string> names;
    int32_t count = 0;
    if (!run.step([&] { LIB_API::getIniKeys(layoutKey, iniFile, names, count); })) return false;
    // A section without entries leaves the job untouched and reports nothing loaded.
    if (count == 0) return false;
    for (int32_t e = 0; e < count; ++e) {
        const std::string entry = names[static_cast<size_t>(e)];
        std::string value;
        if (!run.step([&] { value = LIB_API::getIniString(layoutKey, entry, iniFile, "Not Found", 1024); })) return false;
        std::string key;
        // Entry names are unescaped and trimmed to match a column's Name; entries naming no column
        // are skipped.
        if (!ExistsPrintColumns(job, trim(unescapeLayoutText(entry)), key)) continue;
        const PrintColumnPtr column = job.Item(key);
        if (!column) continue;
        std::vector<std::string> fields = split(value, ',');
        for (auto& f : fields) f = trim(f);
        // Fields are counted from 1. A missing field raises error 9 inside the step, which ends
        // the load with false.
        auto field = [&](size_t n) -> const std::string& {
            if (n > fields.size()) kvr::rt::raise(9, "Subscript out of range");
            return fields[n - 1];
        };
        std::vector<std::string> headers;
        if (!run.step([&] {
                headers = split(field(1), '|');
                for (auto& h : headers) h = unescapeLayoutText(h);
            }))
            return false;
        if (!run.step([&] { column->Visible = kvr::rt::Val(field(3)) != 0; })) return false;
        if (!run.step([&] {
                const double w = kvr::rt::Val(field(2));
                // The width is rounded to the nearest integer. Non-finite or huge values become 0,
                // and 0 is stored as 1040: "1200.000" gives 1200, an empty field gives 1040.
                int32_t width = std::isfinite(w) && std::fabs(w) < 2.0e9 ? static_cast<int32_t>(std::nearbyint(w)) : 0;
                column->Width = width == 0 ? 1040 : width;
            }))
            return false;
        // Saved header rows beyond the column's NoColRows raise error 9 in setDisplayName, which
        // ends the load.
        for (size_t k = 0; k < headers.size(); ++k)
            if (!run.step([&] { column->setDisplayName(static_cast<int32_t>(k), headers[k]); })) return false;
        if (!run.step([&] {
                const std::string saved = unescapeLayoutText(field(4));
                // A column goes back to its saved place only when both keys are different,
                // non-empty and present. The limit of 1e9 keeps the int casts in range before both
                // numbers are passed to SwapPrintColumn.
                if (saved.empty() || column->IndexKey.empty() || saved == column->IndexKey) return;
                if (!job.Exists(saved) || !job.Exists(column->IndexKey)) return;
                const double a = kvr::rt::Val(column->IndexKey), b = kvr::rt::Val(saved);
                if (std::fabs(a) > 1e9 || std::fabs(b) > 1e9) return;
                SwapPrintColumn(job, static_cast<int32_t>(a), static_cast<int32_t>(b));
            }))
            return false;
    }
    if (!run.step([&] {
            const std::string fit = LIB_API::getIniString(layoutKey + "_Settings", "Fit To Print", iniFile, "Not Found", 1024);
            // A missing or empty setting keeps the caller's fitWidth.
            if (!fit.empty() && lower(fit) != "not found") fitWidth = fitValue(fit);
        }))
        return false;
    if (list && !run.step([&] { Fill_PrintList(&job, *list, colZeroTitle); })) return false;
    return true;
}

void Save_PrintLayout(int32_t kind, const PrintJob& job, const std::string& layoutKey, const std::string& iniFile,
                      const std::string& colZeroTitle, bool fitToPrint) {
    // A negative kind or an empty section name writes nothing.
    if (kind < 0 || layoutKey.empty()) return;
    Errors::StepRunner run("Save_PrintLayout");
    std::vector<kvr::ini::ProfileChange> changes;
    // A change for the section with neither entry nor value is queued ahead of the column entries.
    changes.push_back({layoutKey, std::nullopt, std::nullopt});
    changes.push_back({layoutKey + "_Settings", std::string("Fit To Print"), std::string(fitToPrint ? "True" : "False")});
    const bool rowLabel = !colZeroTitle.empty();
    // The walk goes by key number, so the row-label column (-1) is saved only when colZeroTitle is
    // not empty, and missing keys are skipped.
    for (int32_t k = PrintJob::firstKey(rowLabel); k <= job.lastKey(rowLabel); ++k) {
        const PrintColumnPtr column = job.byNumber(k);
        if (!column) continue;
        if (!run.step([&] { changes.push_back({layoutKey, escapeLayoutText(column->Name, true), layoutValue(*column)}); }))
            return;
    }
    run.step([&] {
        // All changes are written in one call; a failed write raises error 75 inside the step.
        if (!kvr::ini::WritePrivateProfileStrings(changes, iniFile)) kvr::rt::raise(75, "Path/File access error");
    });
}

}  // namespace Lib_Print
