#include "LineCadFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "Errors.h"
#include "FileNamedErrors.h"
#include "LIB_FILE.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "RtText.h"

namespace Lib_Autocad {

namespace {

std::string beforeComma(const std::string& line) {
    const size_t comma = line.find(',');
    return comma == std::string::npos ? line : line.substr(0, comma);
}

// The first `most` fields of a line split at its commas (empty fields kept).
std::vector<std::string> splitAtCommas(const std::string& line, size_t most) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < most) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

}  // namespace

void ReadCadLineStyles(const std::string& fileName, std::vector<std::string>& styleNames, int32_t& lastStyle,
                       FeatFile::FeatureSymbolTables& t) {
    lastStyle = -1;
    styleNames.clear();
    if (fileName.empty() || !LIB_FILE::fileExists(fileName)) return;
    int r = 0;
    for (int k = 1; k <= t.lastfeat && k < static_cast<int>(t.LinesPerFeatureDef.size()); ++k)
        r += std::max<int>(0, t.LinesPerFeatureDef[static_cast<size_t>(k)]);
    kvr::rt::SeqFile f;
    Errors::StepRunner run("Reading Cad Feature Definitions");
    if (!run.step(namingFile(fileName, [&] { f.open(fileName, kvr::rt::FileMode::Input); }))) return;
    // An entry cut short by an error is not kept: the names handed back and
    // the definitions appended stay in step.
    int committed = t.lastfeat;
    run.step(namingFile(fileName, [&] {
        while (!f.eof()) {
            t.lastfeat = committed;
            ++t.lastfeat;
            const size_t k = static_cast<size_t>(t.lastfeat);
            if (k >= t.FeatureDefNames.size()) t.FeatureDefNames.resize(k + 100);
            if (k >= t.LinesPerFeatureDef.size()) t.LinesPerFeatureDef.resize(k + 100);
            const std::string name = beforeComma(f.inputText());
            t.FeatureDefNames[k] = name;
            const int16_t n = kvr::rt::CInt(f.inputNumber());
            t.LinesPerFeatureDef[k] = n;
            for (int s = 0; s < n; ++s) {
                ++r;
                if (static_cast<size_t>(r) >= t.FeatureDefLines.size()) t.FeatureDefLines.resize(static_cast<size_t>(r) + 200);
                auto& row = t.FeatureDefLines[static_cast<size_t>(r)];
                for (int c = 0; c < 4; ++c) row[static_cast<size_t>(c)] = f.eof() ? 0.0f : static_cast<float>(f.inputNumber());
            }
            if (n <= 0 || kvr::rt::Trim(name.size() > 1 ? name.substr(1) : std::string()).empty()) {
                t.FeatureDefNames[k].clear();
                t.LinesPerFeatureDef[k] = 0;
                --t.lastfeat;
                r -= std::max<int>(0, n);
            } else {
                ++lastStyle;
                styleNames.push_back(name);
            }
            committed = t.lastfeat;
        }
    }));
    t.lastfeat = committed;
}

std::string headerName(const std::string& header) {
    const size_t comma = header.find(',');
    if (header.size() < 2) return {};
    return comma == std::string::npos ? header.substr(1) : header.substr(1, comma >= 1 ? comma - 1 : 0);
}

std::string headerDescription(const std::string& header) {
    const size_t comma = header.find(',');
    return comma == std::string::npos ? std::string() : header.substr(comma + 1);
}

int CadStyleTable::entryOf(const std::string& name, bool skipEmpty) const {
    const int last = std::min<int>(LastStyleIndex, static_cast<int>(StyleHeaders.size()) - 1);
    for (int k = 0; k <= last; ++k) {
        const std::string& h = StyleHeaders[static_cast<size_t>(k)];
        if (skipEmpty && h.empty()) continue;
        if (headerName(h) == name) return k;
    }
    return -1;
}

void CadStyleTable::updateDescriptionWidth() { descriptionWidth = rows.size() < 11 ? 4950 : 4750; }

bool ReadLineCadFile(const std::string& fileName, CadStyleTable& t) {
    t.rows.clear();
    kvr::rt::SeqFile f;
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName, "Read KVR LineCad File");
    if (!run.step([&] { f.open(fileName, kvr::rt::FileMode::Input); })) return false;
    int e = 0;
    int r = 0;
    // Each entry is read whole before it joins the table, so an error (and a
    // retry that reads on from where it stopped) never leaves rows and
    // entries out of step.
    const bool whole = run.step(namingFile(fileName, [&] {
        while (!f.eof()) {
            std::string line;
            while (line.empty() && !f.eof()) line = f.inputText();
            if (line.empty()) break;
            const int announced = std::max<int>(0, kvr::rt::CInt(f.inputNumber()));
            if (r + announced > 32767) throw kvr::rt::Error(6, "Overflow");
            std::vector<std::array<double, 4>> strokes;
            for (int k = 0; k < announced && !f.eof(); ++k) {
                const std::vector<std::string> fields = splitAtCommas(f.lineInput(), 4);
                std::array<double, 4> row{};
                for (size_t i = 0; i < fields.size(); ++i) row[i] = kvr::rt::Val(fields[i]);
                strokes.push_back(row);
            }
            const int n = static_cast<int>(strokes.size());
            if (static_cast<size_t>(e) >= t.StyleHeaders.size()) {
                t.StyleHeaders.resize(static_cast<size_t>(e) + 51);
                t.StyleFirstStroke.resize(static_cast<size_t>(e) + 51);
                t.StyleStrokeCount.resize(static_cast<size_t>(e) + 51);
            }
            if (static_cast<size_t>(r + n) > t.StrokeX1.size()) {
                const size_t size = static_cast<size_t>(std::max(r + 200, r + n)) + 1;
                t.StrokeX1.resize(size);
                t.StrokeY1.resize(size);
                t.StrokeX2.resize(size);
                t.StrokeY2.resize(size);
            }
            for (int k = 0; k < n; ++k) {
                const size_t row = static_cast<size_t>(r + k);
                t.StrokeX1[row] = strokes[static_cast<size_t>(k)][0];
                t.StrokeY1[row] = strokes[static_cast<size_t>(k)][1];
                t.StrokeX2[row] = strokes[static_cast<size_t>(k)][2];
                t.StrokeY2[row] = strokes[static_cast<size_t>(k)][3];
            }
            t.StyleFirstStroke[static_cast<size_t>(e)] = static_cast<int16_t>(r);
            t.StyleHeaders[static_cast<size_t>(e)] = line;
            t.StyleStrokeCount[static_cast<size_t>(e)] = static_cast<int16_t>(n);
            t.rows.push_back({headerName(line), headerDescription(line)});
            r += n;
            ++e;
        }
    }));
    t.LastStyleIndex = static_cast<int16_t>(e - 1);
    t.updateDescriptionWidth();
    return whole && !run.left();
}

bool SaveLineCadFile(const std::string& fileName, CadStyleTable& t, bool keepMarkers) {
    if (fileName.empty()) return false;
    namespace fs = std::filesystem;
    kvr::rt::SeqFile f;
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName, "Save KVR LineCad File");
    const bool written = run.step([&] {
        const fs::path target = kvr::rt::resolvePath(fileName);
        std::error_code ec;
        if (fs::exists(target, ec)) {
            // A write-protected file is refused before anything changes.
            if ((fs::status(target).permissions() & fs::perms::owner_write) == fs::perms::none)
                throw kvr::rt::Error(75, "Path/File access error");
            fs::copy_file(target, fs::path(target.string() + ".bak"), fs::copy_options::overwrite_existing);
        }
        f.openReplacing(fileName);
        for (const CadStyleRow& row : t.rows) {
            const int k = t.entryOf(row.name);
            if (k < 0) continue;
            const std::string& header = t.StyleHeaders[static_cast<size_t>(k)];
            const char marker = keepMarkers && !header.empty() ? header[0] : '-';
            f.print("\"" + std::string(1, marker) + row.name + "," + row.description + "\"");
            const int n = t.StyleStrokeCount[static_cast<size_t>(k)];
            f.print(std::to_string(n));
            for (int s = 0; s < n; ++s) {
                const size_t r = static_cast<size_t>(t.StyleFirstStroke[static_cast<size_t>(k)] + s);
                f.print(kvr::rt::CStr(t.StrokeX1[r]) + "," + kvr::rt::CStr(t.StrokeY1[r]) + "," +
                        kvr::rt::CStr(t.StrokeX2[r]) + "," + kvr::rt::CStr(t.StrokeY2[r]));
            }
        }
        f.close();
    });
    if (f.isOpen()) f.discard();
    return written && !run.left();
}

bool DeleteLineCadEntry(int32_t itemIndex, CadStyleTable& t) {
    if (itemIndex < 1 || itemIndex > static_cast<int32_t>(t.rows.size())) return false;
    const int j = t.entryOf(t.rows[static_cast<size_t>(itemIndex - 1)].name, true);
    if (j < 0) return false;
    for (int k = j; k < t.LastStyleIndex; ++k) {
        t.StyleHeaders[static_cast<size_t>(k)] = t.StyleHeaders[static_cast<size_t>(k + 1)];
        t.StyleFirstStroke[static_cast<size_t>(k)] = t.StyleFirstStroke[static_cast<size_t>(k + 1)];
        t.StyleStrokeCount[static_cast<size_t>(k)] = t.StyleStrokeCount[static_cast<size_t>(k + 1)];
    }
    t.rows.erase(t.rows.begin() + (itemIndex - 1));
    --t.LastStyleIndex;
    return true;
}

}  // namespace Lib_Autocad
