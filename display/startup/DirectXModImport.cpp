#include "DirectXModImport.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "GlobalState.h"
#include "PathLayer.h"
#include "RtError.h"
#include "RtFile.h"

namespace DirectXMod {

namespace {

ColumnOrderQuestionMaker& maker() {
    static ColumnOrderQuestionMaker m;
    return m;
}
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { maker() = nullptr; });

bool fileThere(const std::string& name) {
    if (name.empty()) return false;
    auto found = kvr::path::resolveExisting(name);
    std::error_code ec;
    return found && std::filesystem::is_regular_file(*found, ec);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A plain signed decimal number with "." and an optional exponent, and
// nothing else but blanks around it.
bool parseNumber(std::string_view text, double& value) {
    text = trim(text);
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Calls `line` for each line of the file (CR LF, CR or LF ends).
template <typename F>
void forEachLine(const std::string& bytes, F&& line) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        line(std::string_view(bytes).substr(start, end - start));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

}  // namespace

ColumnOrderQuestionMaker setColumnOrderQuestionMaker(ColumnOrderQuestionMaker m) {
    return std::exchange(maker(), std::move(m));
}

bool importTextPoints(const std::string& fileName, std::vector<double>& X, std::vector<double>& Y,
                      std::vector<double>& Z, int32_t& pointCount, TextPointSource& source, TextPointTally* tally) {
    TextPointTally local;
    TextPointTally& met = tally ? *tally : local;
    met = TextPointTally{};
    if (!(fileThere(source.sourcePath))) {
        if (!fileThere(fileName)) return false;
        auto question = maker() ? maker()() : nullptr;
        if (!question) return false;
        question->showModal();
        if (!question->OK()) {
            met.cancelled = true;
            return false;
        }
        source.sourcePath = fileName;
        source.eastCol = question->eastCol();
        source.northCol = question->northCol();
        source.levelCol = question->levelCol();
        source.delimiter = question->DelimChar();
    }
    X.assign(1001, 0.0);
    Y.assign(1001, 0.0);
    Z.assign(1001, 0.0);
    if (source.eastCol < 0 || source.northCol < 0 || source.levelCol < 0) {
        met.columnBelowZero = true;
        return false;
    }
    // Fields by position from 0: column 0 is a line's first field.
    const size_t east = size_t(source.eastCol), north = size_t(source.northCol), level = size_t(source.levelCol);
    const size_t need = std::max({east, north, level});
    const std::string bytes = kvr::rt::readFileBytes(kvr::rt::resolvePath(source.sourcePath));
    const std::string delimiter = source.delimiter.empty() ? std::string(",") : source.delimiter;
    std::vector<std::string_view> fields;
    forEachLine(bytes, [&](std::string_view line) {
        if (trim(line).empty()) return;
        ++met.lines;
        fields.clear();
        size_t start = 0;
        while (fields.size() <= need) {
            const size_t at = line.find(delimiter, start);
            fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
            if (at == std::string_view::npos) break;
            start = at + delimiter.size();
        }
        if (fields.size() <= need) {
            ++met.linesTooShort;
            return;
        }
        double e = 0, n = 0, z = 0;
        if (!parseNumber(fields[east], e) || !parseNumber(fields[north], n) || !parseNumber(fields[level], z)) {
            ++met.linesNotNumbers;
            return;
        }
        ++pointCount;
        if (static_cast<size_t>(pointCount) >= X.size() - 1) {
            const size_t size = static_cast<size_t>(pointCount) + 1001;
            X.resize(size);
            Y.resize(size);
            Z.resize(size);
        }
        X[size_t(pointCount)] = e;
        Y[size_t(pointCount)] = n;
        Z[size_t(pointCount)] = z;
    });
    return pointCount > 0;
}

bool importRawTriangles(const std::string& fileName, RawTriangles& out) {
    out = RawTriangles{};
    out.X.assign(1001, 0.0);
    out.Y.assign(1001, 0.0);
    out.Z.assign(1001, 0.0);
    out.flags.assign(1, 0);
    out.surfaces.assign(1, 0);
    const std::string bytes = kvr::rt::readFileBytes(kvr::rt::resolvePath(fileName));
    std::vector<std::string_view> fields;
    forEachLine(bytes, [&](std::string_view line) {
        fields.clear();
        size_t i = 0;
        while (i < line.size() && fields.size() < 9) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            if (i > start) fields.push_back(line.substr(start, i - start));
        }
        if (fields.empty()) return;
        double v[9];
        bool ok = fields.size() == 9;
        for (size_t k = 0; ok && k < 9; ++k) ok = parseNumber(fields[k], v[k]);
        if (!ok) {
            ++out.linesSkipped;
            return;
        }
        ++out.triangleCount;
        const int32_t p = out.pointCount += 3;
        if (static_cast<size_t>(p) >= out.X.size() - 1) {
            const size_t size = static_cast<size_t>(p) + 1001;
            out.X.resize(size);
            out.Y.resize(size);
            out.Z.resize(size);
        }
        for (int k = 0; k < 3; ++k) {
            const size_t at = static_cast<size_t>(p - 2 + k);
            out.X[at] = v[3 * k];
            out.Y[at] = v[3 * k + 1];
            out.Z[at] = v[3 * k + 2];
            out.corners.push_back(p - 2 + k);
            out.neighbours.push_back(0);
        }
        out.flags.push_back(-1);
        out.surfaces.push_back(1);
    });
    return true;
}

}  // namespace DirectXMod
