// Writing a presentation file: see PRESENT.h.
#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FILEOPS.h"
#include "Interaction.h"
#include "KeepWritten.h"
#include "Lib_CADLayers.h"
#include "PresentCadFiles.h"
#include "PRESENT.h"
#include "PresentationLine.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "RtText.h"

namespace PRESENT {

namespace {

using kvr::rt::CStr;
// Numbers in the annotation, contour interval and free-text sections are written with four
// decimals through this helper.
std::string fixed4(double v) { return kvr::rt::formatFixed(v, 4); }
std::string single(float v) { return kvr::rt::CStrSingle(v); }
// Column-text flags are spelled True or False, while dimension flags are written as 1 or 0 by
// their own lambda; each section keeps its own form.
const char* flagWord(bool b) { return b ? "True" : "False"; }

// Collects the whole file text in memory, ending each line with CR LF. line and fields return
// *this so calls can be chained. text() exposes the buffer so the layers writer can append into it
// directly.
class Out {
public:
    // Called with no argument it writes an empty line, which is how blank lines between sections
    // are produced.
    Out& line(std::string_view s = {}) {
        text_.append(s);
        text_ += "\r\n";
        return *this;
    }
    // Fields joined by commas.
    template <class... T>
    Out& fields(const T&... f) {
        std::string s;
        bool first = true;
        ((s += (first ? "" : ","), s += f, first = false), ...);
        return line(s);
    }
    // Moves the text out and leaves the buffer in a valid but unspecified state, so it is the last
    // call made on an Out.
    std::string take() { return std::move(text_); }
    std::string& text() { return text_; }

private:
    std::string text_;
};

// An index below zero or past the end of layerNames gives an empty field instead of failing. For
// example, layer -1 writes nothing between its two commas.
std::string layerName(const PresentationData& d, int32_t layer) {
    return layer >= 0 && size_t(layer) < d.layerNames.size() ? textField(d.layerNames[size_t(layer)]) : std::string();
}

// The sections this program does not read go back where they were: after the
// section they followed in the file that was read.
void carriedAfter(Out& out, const PresentationData& d, std::string_view known) {
    // Each carried section whose after tag equals known is written in stored order: a blank line,
    // its header, then its lines. The comparison is exact, so the lower-case tags passed below
    // must match how after was filled when the file was read.
    for (const CarriedSection& c : d.carried) {
        if (c.after != known) continue;
        out.line().line(c.header);
        for (const std::string& l : c.lines) out.line(l);
    }
}

}  // namespace

std::string PresentationText(const PresentationData& d, const SaveArguments& args) {
    Out out;
    out.line(";Presentation File - FORMAT V1.0").line();
    // Sections that came before every known section carry an empty after tag, so they go straight
    // after the heading line.
    carriedAfter(out, d, "");
    // A zero maxLayer means 255, and larger values are clipped: 0 gives 255, 300 gives 255, 40
    // gives 40. The surface and texture loops index 0 to maxLayer, so both arrays need at least
    // maxLayer + 1 entries.
    const int32_t maxLayer = std::min(args.maxLayer == 0 ? 255 : args.maxLayer, 255);

    static const char* const annotationHeaders[2] = {"[Contour Annotation]", "[Isopachyte Annotation]"};
    // Row 0 is the contour section and row 1 the isopachyte section. An empty row writes neither
    // its header nor its lines.
    for (size_t row = 0; row < 2; ++row) {
        if (d.annotations[row].empty()) continue;
        out.line(annotationHeaders[row]);
        for (const AnnotationRecord& a : d.annotations[row])
            out.fields(fixed4(a.values[0]), fixed4(a.values[1]), fixed4(a.values[2]), fixed4(a.values[3]),
                       fixed4(double(a.value5)), CStr(a.code1), CStr(a.code2));
        carriedAfter(out, d, row == 0 ? "[contour annotation]" : "[isopachyte annotation]");
    }
    // The section is written only when the flag says it was present; the sections carried after it
    // are written either way.
    if (d.contourIntervalPresent)
        out.line("[Contour Interval]")
            .fields(fixed4(d.contourInterval[0]), fixed4(d.contourInterval[1]), fixed4(d.contourInterval[2]),
                    fixed4(d.contourInterval[3]));
    carriedAfter(out, d, "[contour interval]");
    if (!d.freeTexts.empty()) {
        out.line("[Free Text]");
        for (const ModelTextRecord& t : d.freeTexts)
            out.fields(fixed4(t.X), fixed4(t.Y), fixed4(t.Z), fixed4(double(t.height)),
                       kvr::rt::formatFixed(double(t.rotation), 8), layerName(d, t.layer), textField(t.font),
                       textField(t.text), CStr(t.colour));
    }
    carriedAfter(out, d, "[free text]");

    // A surface is left out only when it reads back the same without its line.
    out.line("[Surfaces]");
    const auto start = startingSurfaces();
    for (int32_t s = 0; s <= maxLayer; ++s) {
        const SurfaceSetting& v = d.surfaces[size_t(s)];
        // Layer 0 is always written. Any other surface is skipped when it equals its
        // startingSurfaces entry; for example, a surface 5 equal to start[5] writes no line.
        if (s > 0 && v == start[size_t(s)]) continue;
        out.fields(kvr::rt::Str(s), CStr(v.fillColour), CStr(v.cutColour), CStr(v.visible), CStr(v.dip),
                   textField(v.name), CStr(v.extraValue), CStr(v.extraFlag));
    }
    carriedAfter(out, d, "[surfaces]");
    out.line("[Surface Textures]");
    // Every layer from 0 to maxLayer gets a line, even one with no texture. Only the file name is
    // kept, without its folder.
    for (int32_t s = 0; s <= maxLayer; ++s)
        out.fields(CStr(s), textField(FILEOPS::getFileNameOnly(d.textures[size_t(s)])));
    carriedAfter(out, d, "[surface textures]");

    out.line("[Column Text]").line("; show, height, rotation, X offs, Y offs, follow, font, colour, layer, name");
    for (const ColumnTextSetting& c : d.columnTexts)
        out.fields(flagWord(c.show), single(c.height), CStr(c.rotation), single(c.xOffset), single(c.yOffset),
                   flagWord(c.follow), textField(c.font), CStr(c.colour), layerName(d, c.layer), textField(c.name),
                   single(c.extraValue), textField(c.extraText));
    carriedAfter(out, d, "[column text]");

    out.line("[Features]").line("Features File=" + d.featuresFile);
    // Definitions are written only when a file is set and it is not FEATDATA.DAT in the program
    // folder. The comparison ignores case.
    if (!d.featureDefinitionsFile.empty() &&
        !kvr::rt::equalsNoCase(d.featureDefinitionsFile, kvr::ProgramFolder + "FEATDATA.DAT"))
        out.line("Features Definitions=" + d.featureDefinitionsFile);
    for (const std::string& l : d.featuresOtherLines) out.line(l);
    carriedAfter(out, d, "[features]");
    // Zero is written as 255 here, but the 255 cap used for the loops is not applied. A request of
    // 300 writes "max layer=300".
    out.line("[max layer]").line("max layer=" + kvr::rt::Str(args.maxLayer == 0 ? 255 : args.maxLayer));
    carriedAfter(out, d, "[max layer]");

    if (!d.background.empty()) {
        out.line().line("[Background]");
        for (const auto& b : d.background) out.fields(CStr(b[0]), CStr(b[1]), CStr(b[2]), CStr(b[3]));
    }
    carriedAfter(out, d, "[background]");
    if (!d.zoom.empty()) {
        out.line().line("[zoom]");
        for (const ZoomWindow& z : d.zoom) {
            // The zoom name is wrapped in quotes, and each quote inside it is doubled: a"b is
            // written as "a""b".
            std::string name = "\"";
            for (char c : z.name) (c == '"' ? name += "\"\"" : name += c);
            out.fields(name + "\"", CStr(z.values[0]), CStr(z.values[1]), CStr(z.values[2]), CStr(z.values[3]));
        }
    }
    carriedAfter(out, d, "[zoom]");
    // The CAD file names come from the program-wide CadLineFile and CadPointFile values, not from
    // d.
    out.line().line().line("[CAD Data Files]").line("Line File=" + CadLineFile).line("Point File=" + CadPointFile);
    carriedAfter(out, d, "[cad data files]");
    out.line().line("[CAD Background]").line("DXF=" + CadBackgroundFile);
    carriedAfter(out, d, "[cad background]");
    // The layers writer appends straight into the buffer using the given CR LF ending, along with
    // the kept layer lines, so the sections after it follow its output.
    Lib_CADLayers::WriteLayersInotPresentationFile(d.layers, out.text(), "\r\n", d.keptLayerLines);
    carriedAfter(out, d, "[layers]");
    // OLE and raster lines are held through pointers; each section is written only when its
    // pointer is set and its list is not empty.
    if (d.oleLines && !d.oleLines->empty()) {
        out.line().line("[OLE Data]");
        for (const std::string& l : *d.oleLines) out.line(l);
    }
    carriedAfter(out, d, "[ole data]");
    if (d.rasterLines && !d.rasterLines->empty()) {
        out.line().line("[Raster Data]");
        for (const std::string& l : *d.rasterLines) out.line(l);
    }
    carriedAfter(out, d, "[raster data]");
    // -999 marks an unset value. The section is written only when both the minimum distance and
    // the vector difference are set.
    if (d.textCulling.minDistance != -999 && d.textCulling.vectorDifference != -999)
        out.line("[Text Culling]")
            .line(std::string("enable=") + (d.textCulling.enable ? "1" : "0"))
            .line("min distance=" + CStr(d.textCulling.minDistance))
            .line("vector difference=" + CStr(d.textCulling.vectorDifference));
    carriedAfter(out, d, "[text culling]");
    if (d.dimensions && !d.dimensions->empty()) {
        out.line("[Dimensions]");
        for (const Dimension& dimension : *d.dimensions) {
            const DimensionRecord r = dimension.record();
            // Dimension flags are written as 1 or 0.
            const auto b = [](bool v) { return std::string(v ? "1" : "0"); };
            out.fields(CStr(r.start[0]), CStr(r.start[1]), CStr(r.start[2]), CStr(r.end[0]), CStr(r.end[1]),
                       CStr(r.end[2]), CStr(r.offset), b(r.showHD), b(r.showSD), b(r.showGrade), b(r.showBrg),
                       b(r.showHtDiff), textField(r.prefix), CStr(r.textHeight), CStr(r.arrowXHeight),
                       CStr(r.arrowYHeight), CStr(r.colour), CStr(r.arrowStyle), textField(r.font));
        }
    }
    carriedAfter(out, d, "[dimensions]");
    return out.take();
}

// Shows the hourglass while it runs. The text is converted from UTF-8 to Windows-1252 and compared
// with the file named by keepLinesOf, or with path when keepLinesOf is empty. The result of
// replaceFileContents is returned as the status.
int SavePresentationFile(const std::string& path, const PresentationData& data, const SaveArguments& args) {
    kvr::ui::HourglassCursor busy;
    // Lines whose values are unchanged keep the text they had in the file.
    const std::string bytes = kvr::io::keepWrittenLinesOf(args.keepLinesOf.empty() ? path : args.keepLinesOf,
                                                         kvr::cp1252::fromUtf8(PresentationText(data, args)));
    return kvr::io::replaceFileContents(path, bytes);
}

}  // namespace PRESENT
