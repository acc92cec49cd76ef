/*
 * Reads a DOS feature file into point and line feature definitions. The first line's field 1
 * counts the feature lines that follow. Each feature line holds a code, pen, colour index, symbol
 * and an optional use flag; a symbol starting with '.' makes a point definition and one starting
 * with '-' makes a line definition. A second count line then introduces break lines, each of which
 * becomes a solid line definition. The .MOR file beside it is read as INI sections keyed by code
 * and overrides the defaults. Each line is read in its own step that restores the line pointer and
 * counts before it runs, and the tables are sorted at the end when FeatureDefsSorted is set.
 */
#include "DosFeaturesFile.h"

#include <filesystem>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FeatFileSort.h"
#include "FeatureFileSteps.h"
#include "LIB_API.h"
#include "LIB_STRG.h"
#include "PathLayer.h"
#include "RtText.h"

namespace FeatFile {

namespace {

// Strips one pair of quotes only when the text is at least two characters long and both ends are
// quotes, so a lone quote character stays as it is.
std::string dequote(const std::string& s) {
    if (s.size() > 1 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

struct LineFields {
    std::vector<std::string> f;
    int16_t n = 0;
    explicit LineFields(const std::string& line) {
        std::string cut = LIB_STRG::cutAtNull(line);
        LIB_STRG::splitFields(cut, ",", true, false, f, n);
    }
    // A position past the field count n gives an empty string, so short lines read their missing
    // fields as empty.
    std::string operator[](int pos) const { return pos <= n ? f[static_cast<size_t>(pos)] : std::string(); }
};

// Applies the attribute entry of `code`; `apply(pos, field)` sets field pos.
template <class F>
void applyAttributes(const std::string& morFile, const char* section, const std::string& code, F apply) {
    const std::string v = LIB_API::getIniString(section, code, morFile, "Not Found", 1024);
    const LineFields a(v);
    if (a.n == 0) return;
    if (toDouble(a[1]) != 0) apply(1, a[1]);
    for (int pos = 2; pos <= a.n; ++pos) apply(pos, a[pos]);
}

}  // namespace

std::string dosAttributeFile(const std::string& file) {
    const size_t dot = file.rfind('.');
    // Swaps everything after the last dot for MOR, so "ROADS.FEA" gives "ROADS.MOR". A name with
    // no dot gets ".MOR" appended.
    return dot == std::string::npos ? file + ".MOR" : file.substr(0, dot + 1) + "MOR";
}

int32_t dosStandardColour(int index) {
    static constexpr int rgb[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},     {0, 128, 128},
                                       {128, 0, 0},     {128, 0, 128}, {128, 128, 0},   {192, 192, 192},
                                       {128, 128, 128}, {0, 0, 255},   {0, 255, 0},     {0, 255, 255},
                                       {255, 0, 0},     {255, 0, 255}, {255, 255, 0},   {255, 255, 255}};
    // Only indices 0 to 15 exist; any other index throws the subscript error and names the colour.
    if (index < 0 || index > 15)
        throw kvr::rt::Error(kvr::rt::SubscriptOutOfRange,
                             kvr::rt::standardDescription(kvr::rt::SubscriptOutOfRange) + " (colour " +
                                 std::to_string(index) + ")");
    // Packs red, green and blue as R + G·256 + B·65536: index 12 (255, 0, 0) gives 255, and index
    // 9 (0, 0, 255) gives 16711680.
    return rgb[index][0] + rgb[index][1] * 256 + rgb[index][2] * 65536;
}

void ReadDosFeaturesFile(const std::string& file, PointFeatureDefTable& points, int& pointCount,
                         LineFeatureDefTable& lines, int& lineCount, FeatureLayerList& layers, int& layerCount) {
    // Both counts start at 0, so a missing file leaves empty tables. layerCount is not reset, so
    // layers found here are added to those already listed.
    pointCount = 0;
    lineCount = 0;
    FileSteps s("Reading DOS Features", file);
    const auto found = file.empty() ? std::nullopt : kvr::path::resolveExisting(file);
    if (found && std::filesystem::is_regular_file(*found)) {
        const std::string mor = dosAttributeFile(file);
        std::string bytes;
        std::vector<std::string> text;
        // The whole file is converted from code page 1252 to UTF-8 and split on line feeds, with a
        // trailing carriage return dropped, so CRLF and LF files read alike. A final line feed
        // adds no empty last line.
        s.step([&] {
            const int err = kvr::io::readWholeFile(*found, bytes);
            if (err) throw kvr::rt::Error(kvr::rt::numberFromErrno(err), kvr::io::failureText(err));
            const std::string utf8 = kvr::cp1252::toUtf8(bytes);
            size_t p = 0;
            while (p < utf8.size()) {
                size_t e = utf8.find('\n', p);
                if (e == std::string::npos) e = utf8.size();
                std::string l = utf8.substr(p, e - p);
                if (!l.empty() && l.back() == '\r') l.pop_back();
                text.push_back(std::move(l));
                p = e + 1;
            }
        });
        size_t next = 0;
        const auto readLine = [&]() -> std::string {
            // Running out of lines throws past-end-of-file, which the step reports instead of
            // reading an empty line.
            if (next >= text.size())
                throw kvr::rt::Error(kvr::rt::InputPastEndOfFile,
                                     kvr::rt::standardDescription(kvr::rt::InputPastEndOfFile));
            return text[next++];
        };
        const auto layerOf = [&](const std::string& code) {
            const int at = findOrAddLayer(layers, layerCount, LayerNameForCode(code));
            // A layer number above 32767 cannot be held as int16, so it throws overflow instead of
            // wrapping.
            if (at > 32767) throw kvr::rt::Error(kvr::rt::Overflow, kvr::rt::standardDescription(kvr::rt::Overflow));
            return static_cast<int16_t>(at);
        };

        int n = 0;
        s.at("line 1");
        s.step([&] { n = toInt16(LineFields(readLine())[1]); });
        for (int i = 0; i < n && !s.left(); ++i) {
            // The line position and both counts are taken before the step and restored inside it.
            // Every run of the step therefore starts from the same line, and a repeated run
            // neither skips a line nor adds a definition twice.
            const size_t at = next;
            s.at("line " + std::to_string(at + 1));
            const int pc = pointCount, lc = lineCount;
            s.step([&] {
                next = at;
                pointCount = pc;
                lineCount = lc;
                const LineFields f(readLine());
                const std::string code = dequote(f[1]);
                const int16_t pen = toInt16(f[2]);
                const int colourIndex = toInt16(f[3]);
                const std::string symbol = dequote(f[4]);
                // The use flag is read only when the line has more than four fields; otherwise it
                // is 0.
                const int16_t use = f.n > 4 ? toInt16(f[5]) : 0;
                // A code starting with '#' is passed over before a layer is looked up, so it adds
                // neither a layer nor a definition.
                if (!code.empty() && code[0] == '#') return;
                // A layer is found or added for every other line, including one whose symbol
                // starts with neither '.' nor '-', which then adds only the layer.
                const int16_t layer = layerOf(code);
                if (!symbol.empty() && symbol[0] == '.') {
                    // The colour is looked up before the table grows, so an out-of-range index
                    // throws before the count goes up.
                    const int32_t colour = dosStandardColour(colourIndex);
                    // Definitions are numbered from 1, so the table is grown to hold index
                    // pointCount + 1 before it is filled.
                    growForCount(points, pointCount + 1);
                    PointFeatureDef& d = points[static_cast<size_t>(++pointCount)];
                    d.Code = code;
                    d.CodeReference = symbol;
                    d.Colour = colour;
                    d.LayerNo = layer;
                    d.Pen = pen;
                    d.Use = use != 0;
                    d.DefAnnotation = 0;
                    d.SizeX = d.SizeY = 0;
                    applyAttributes(mor, "POINTS", code, [&](int pos, const std::string& v) {
                        switch (pos) {
                        case 1: d.Colour = toInt32(v); break;
                        case 2: d.LayerNo = toInt16(v); break;
                        case 3: d.DefAnnotation = toInt16(v); break;
                        case 4: d.TextSize = toSingle(v); break;
                        case 5: d.TextX = toSingle(v); break;
                        case 6: d.TextY = toSingle(v); break;
                        case 7: d.SizeX = toSingle(v); break;
                        case 8: d.SizeY = toSingle(v); break;
                        default: break;
                        }
                    });
                } else if (!symbol.empty() && symbol[0] == '-') {
                    const int32_t colour = dosStandardColour(colourIndex);
                    growForCount(lines, lineCount + 1);
                    LineFeatureDef& d = lines[static_cast<size_t>(++lineCount)];
                    d.Code = code;
                    d.LineStyle = symbol;
                    d.Colour = colour;
                    d.Spare1 = d.Spare2 = 0;
                    d.LayerNo = layer;
                    d.BreakKind = 0;
                    d.Pen = pen;
                    d.Use = use != 0;
                    d.DefAnnotation = 0;
                    d.SizeX = d.SizeY = 0;
                    d.Smoothing = 0;
                    applyAttributes(mor, "LINES", code, [&](int pos, const std::string& v) {
                        switch (pos) {
                        case 1: d.Colour = toInt32(v); break;
                        case 2: d.LayerNo = toInt16(v); break;
                        case 3: d.DefAnnotation = toInt16(v); break;
                        case 4: d.TextSize = toSingle(v); break;
                        case 5: d.TextX = toSingle(v); break;
                        case 6: d.TextY = toSingle(v); break;
                        case 7: d.SizeX = toSingle(v); break;
                        case 8: d.SizeY = toSingle(v); break;
                        case 9: d.Smoothing = toInt16(v); break;
                        default: break;
                        }
                    });
                }
            });
        }
        int m = 0;
        if (!s.left()) {
            s.at("line " + std::to_string(next + 1));
            // The break-line count is the line straight after the last feature line read.
            s.step([&] { m = toInt16(LineFields(readLine())[1]); });
        }
        for (int i = 0; i < m && !s.left(); ++i) {
            const size_t at = next;
            s.at("line " + std::to_string(at + 1));
            const int lc = lineCount;
            s.step([&] {
                next = at;
                lineCount = lc;
                const LineFields f(readLine());
                const std::string code = dequote(f[1]);
                const std::string kind = kvr::rt::UCase(dequote(f[2]));
                const int16_t use = f.n > 2 ? toInt16(f[3]) : 0;
                const int16_t layer = layerOf(code);
                growForCount(lines, lineCount + 1);
                LineFeatureDef& d = lines[static_cast<size_t>(++lineCount)];
                d.Code = code;
                d.LineStyle = "-SOLID";
                d.Colour = 0;
                d.Spare1 = d.Spare2 = 0;
                d.LayerNo = layer;
                d.Use = use != 0;
                // The kind is compared in upper case: CONLEFT gives 2, CONRIGHT gives 3, and
                // anything else, empty included, gives 1.
                d.BreakKind = kind == "CONLEFT" ? 2 : kind == "CONRIGHT" ? 3 : 1;
                d.DefAnnotation = 0;
                d.SizeX = d.SizeY = 0;
                d.Smoothing = 0;
                // The BRKLINES entries have no text fields: positions 4 and 5 are the sizes and 6
                // is the smoothing.
                applyAttributes(mor, "BRKLINES", code, [&](int pos, const std::string& v) {
                    switch (pos) {
                    case 1: d.Colour = toInt32(v); break;
                    case 2: d.LayerNo = toInt16(v); break;
                    case 3: d.DefAnnotation = toInt16(v); break;
                    case 4: d.SizeX = toSingle(v); break;
                    case 5: d.SizeY = toSingle(v); break;
                    case 6: d.Smoothing = toInt16(v); break;
                    default: break;
                    }
                });
            });
        }
        // Leaving early returns without sorting, so the definitions stay in file order.
        if (s.left()) return;
    }
    // The sort also runs when the file was missing, when both counts are 0.
    if (FeatureDefsSorted) SortFeatureDefs(lines, lineCount, points, pointCount);
}

}  // namespace FeatFile
