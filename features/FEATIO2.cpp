/*
 * Turns feature definition tables into the text of a features file and writes it out.
 * buildFeaturesFile formats one comma-separated value per definition, keyed by featureKey, into a
 * ProfileText, which keeps sections in the order of their first write and lets a repeated key
 * replace its value; it then adds the three standard symbol entries. saveFeatureDefinitions builds
 * that text, converts it to CP-1252, merges it with the file's current content through
 * keepFeaturesFileLayout and replaces the file. Both report failures through a StepRunner titled
 * "Saving Features" and return false when the work is ended.
 */
#include "FEATIO2.h"

#include <filesystem>
#include <unordered_map>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "Errors.h"
#include "FeaturesFileLayout.h"
#include "FeaturesIniDoc.h"
#include "Interaction.h"
#include "PathLayer.h"
#include "RtError.h"
#include "RtNumber.h"

namespace FEATIO2 {

using namespace FeatFile;

const char* const PointHeaderLine =
    "Code Reference,Colour,Pen,Use,Layer No.,Def Annotation,Text Size,Text X,Text Y,Size X,Size Y,Thickness,"
    "Text Position,Annotation Text,Layer,Decimal Places,Font,Code Plane,Height,Texture,Style,Manhole";
const char* const LineHeaderLine =
    "Code Reference,Colour,Pen,Use,Layer No.,Def Annotation,Text Size,Text X,Text Y,Size X,Size Y,Smoothing,"
    "Parallel,Thickness,Text Position,Annotation Text,Layer,Decimal Places,Font,Block,Scale To Next,"
    "Annotate 1st Only,Code Plane,Height,Texture,Pipe,Column Text";
const char* const BreakLineHeaderLine =
    "Code Reference,Colour,Pen,Use,Layer No.,Def Annotation,Text Size,Text X,Text Y,Size X,Size Y,Smoothing,"
    "Breakline,Parallel,Thickness,Text Position,Annotation Text,Layer,Decimal Places,Font,Block,Scale To Next,"
    "Annotate 1st Only,Code Plane,Height,Pipe,Column Text";

namespace {

// Sections in the order of their first write; a key written again replaces
// its value where it stands.
class ProfileText {
public:
    // A new section gets the next position, and index_ maps its name to that position.
    void write(const std::string& section, const std::string& key, const std::string& value) {
        auto s = index_.find(section);
        if (s == index_.end()) {
            s = index_.emplace(section, sections_.size()).first;
            sections_.push_back({section, {}, {}});
        }
        Sec& sec = sections_[s->second];
        // Keys are matched by their folded form, but a line keeps the spelling it was first
        // written with; a repeated key overwrites the value in place.
        const std::string folded = FeaturesIniDoc::fold(key);
        const auto k = sec.keys.find(folded);
        if (k != sec.keys.end()) {
            sec.lines[k->second].second = value;
        } else {
            sec.keys.emplace(folded, sec.lines.size());
            sec.lines.emplace_back(key, value);
        }
    }
    // Every section is written with a [name] header line, even one with no keys, then key=value
    // lines in insertion order, each ended with CR LF.
    std::string text() const {
        std::string out;
        for (const Sec& s : sections_) {
            out += "[" + s.name + "]\r\n";
            for (const auto& [k, v] : s.lines) out += k + "=" + v + "\r\n";
        }
        return out;
    }

private:
    struct Sec {
        std::string name;
        std::vector<std::pair<std::string, std::string>> lines;
        // Maps a folded key to its position in lines.
        std::unordered_map<std::string, size_t> keys;
    };
    std::vector<Sec> sections_;
    std::unordered_map<std::string, size_t> index_;
};

std::string num(double v) { return kvr::rt::CStr(v); }
std::string single(float v) { return kvr::rt::CStrSingle(v); }
// flag writes true as -1 and bit writes it as 1; different columns use different forms.
std::string flag(bool b) { return b ? "-1" : "0"; }
std::string bit(bool b) { return b ? "1" : "0"; }

// Example: "C:\tex\brick.bmp" gives "brick.bmp"; a path without a separator is returned whole.
std::string fileNameOnly(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

template <class Def>
std::string annotationField(Errors::StepRunner& r, const Def& d, const std::vector<std::string>& texts) {
    // Stays an empty quoted string unless the definition has a text position; if the lookup fails,
    // the step reports it and the field stays empty.
    std::string field = "\"\"";
    if (d.TextPosition > 0) {
        r.step([&] {
            if (d.AnnotationIndex < 0 || static_cast<size_t>(d.AnnotationIndex) >= texts.size())
                throw kvr::rt::Error(kvr::rt::SubscriptOutOfRange,
                                     kvr::rt::standardDescription(kvr::rt::SubscriptOutOfRange));
            field = "\"" + texts[static_cast<size_t>(d.AnnotationIndex)] + "\"";
        });
    }
    return field;
}

template <class Def>
std::string layerField(Def& d, const FeatureLayerList& layers) {
    // A negative LayerNo gives an empty field. With an empty list the bound is -1, so any LayerNo
    // of 0 or more is reset to 0 and the field is empty.
    if (d.LayerNo < 0) return {};
    if (d.LayerNo > static_cast<int>(layers.size()) - 1) d.LayerNo = 0;
    return layers.empty() ? std::string() : layers[static_cast<size_t>(d.LayerNo)];
}

}  // namespace

bool buildFeaturesFile(PointFeatureDefTable& points, int pointCount, LineFeatureDefTable& lines, int lineCount,
                       const StandardSymbolSettings& standard, const StandardSymbolLayers& standardLayers,
                       const std::vector<std::string>& annotationTexts, const FeatureLayerList& layers,
                       std::string& text) {
    Errors::StepRunner r("Saving Features");
    ProfileText out;
    out.write("Points Header", "Code", PointHeaderLine);
    // Slot 0 is never written; the loop stops at pointCount or at the end of the table, whichever
    // comes first.
    for (int i = 1; i <= pointCount && i < static_cast<int>(points.size()); ++i) {
        PointFeatureDef& d = points[static_cast<size_t>(i)];
        const std::string layer = layerField(d, layers);
        std::string v;
        v.reserve(160);
        v += d.CodeReference.value() + "," + std::to_string(d.Colour) + "," + std::to_string(d.Pen) + "," +
             flag(d.Use) + "," + std::to_string(d.LayerNo) + "," + std::to_string(d.DefAnnotation) + "," +
             single(d.TextSize) + "," + single(d.TextX) + "," + single(d.TextY) + "," + single(d.SizeX) + "," +
             single(d.SizeY) + "," + single(d.Thickness) + "," + std::to_string(d.TextPosition) + ",";
        v += annotationField(r, d, annotationTexts);
        // Ends the build when the user chose to leave during the annotation step.
        if (r.left()) return false;
        v += "," + layer + "," + std::to_string(d.DecimalPlaces) + "," + d.Font + "," +
             d.CodePlane.value() + "," + std::to_string(d.SizeNoteColumn) + "," + single(d.Height) + "," +
             fileNameOnly(d.Texture) + "," + std::to_string(d.Style) + "," + std::to_string(d.Manhole) + "," +
             d.Pipe + "," + bit(d.ColumnText) + "," + d.ExtraText;
        // featureKey may recompute the query count through q, which is then stored back in the
        // record.
        int32_t q = d.QueryCount;
        const std::string key = featureKey(d.Code, d.HashCount, q);
        d.QueryCount = q;
        out.write("Points", key, v);
    }
    for (int i = 1; i <= lineCount && i < static_cast<int>(lines.size()); ++i) {
        LineFeatureDef& d = lines[static_cast<size_t>(i)];
        const std::string layer = layerField(d, layers);
        std::string v;
        v.reserve(200);
        v += d.LineStyle.value() + "," + std::to_string(d.Colour) + "," + std::to_string(d.Pen) + "," + flag(d.Use) +
             "," + std::to_string(d.LayerNo) + "," + std::to_string(d.DefAnnotation) + "," + single(d.TextSize) +
             "," + single(d.TextX) + "," + single(d.TextY) + "," + single(d.SizeX) + "," + single(d.SizeY) + "," +
             std::to_string(d.Smoothing) + ",";
        // Only break lines carry the extra Breakline column, matching BreakLineHeaderLine.
        if (d.BreakKind > 0) v += std::to_string(d.BreakKind) + ",";
        v += std::to_string(d.Parallel) + "," + single(d.Thickness) + "," + std::to_string(d.TextPosition) + ",";
        v += annotationField(r, d, annotationTexts);
        if (r.left()) return false;
        // Scale To Next is written as 2 with KeepAspect, 1 without it, and 0 when it is off.
        v += "," + layer + "," + std::to_string(d.DecimalPlaces) + "," + d.Font + "," +
             flag(d.Block) + "," + (d.ScaleToNext ? (d.KeepAspect ? "2" : "1") : "0") + "," +
             bit(d.Annotate1stOnly) + "," + d.CodePlane.value() + "," + single(d.Height) + "," +
             fileNameOnly(d.Texture) + "," + d.Pipe + "," + flag(d.ColumnText) + "," + d.ExtraText + "," +
             d.LineText + "," + num(d.LineTextInterval) + "," + num(d.LineTextSize);
        int32_t q = d.QueryCount;
        const std::string key = featureKey(d.Code, d.HashCount, q);
        d.QueryCount = static_cast<int16_t>(q);
        // The header is written again for each line, but the repeated key replaces itself, so each
        // header section holds one line and sits where the first line of its kind put it.
        if (d.BreakKind == 0) {
            out.write("Lines Header", "Code", LineHeaderLine);
            out.write("Lines", key, v);
        } else {
            out.write("Breaklines Header", "Code", BreakLineHeaderLine);
            out.write("Break Lines", key, v);
        }
    }
    // One entry per standard symbol; its layer index must fall inside the layer list or the step
    // reports SubscriptOutOfRange.
    for (size_t i = 0; i < 3; ++i) {
        std::string layer;
        r.step([&] {
            const int16_t at = standardLayers[i];
            if (at < 0 || static_cast<size_t>(at) >= layers.size())
                throw kvr::rt::Error(kvr::rt::SubscriptOutOfRange,
                                     kvr::rt::standardDescription(kvr::rt::SubscriptOutOfRange));
            layer = layers[static_cast<size_t>(at)];
        });
        if (r.left()) return false;
        out.write("standard", StandardSymbolKeys[i],
                  std::to_string(standard[i].Colour) + "," + single(standard[i].Size) + "," + layer);
    }
    text = out.text();
    return true;
}

bool saveFeatureDefinitions(const std::string& file, PointFeatureDefTable& points, int pointCount,
                            LineFeatureDefTable& lines, int lineCount, const StandardSymbolSettings& standard,
                            const StandardSymbolLayers& standardLayers,
                            const std::vector<std::string>& annotationTexts, const FeatureLayerList& layers) {
    std::string text;
    if (!buildFeaturesFile(points, pointCount, lines, lineCount, standard, standardLayers, annotationTexts, layers,
                           text))
        return false;
    // The file is written in CP-1252, converted from the UTF-8 text built above.
    const std::string bytes = kvr::cp1252::fromUtf8(text);
    Errors::StepRunner r("Saving Features");
    bool written = false;
    r.step([&] {
        const auto target = kvr::path::resolveForWrite(file);
        if (!target)
            throw kvr::rt::Error(kvr::rt::PathNotFound,
                                 kvr::rt::standardDescription(kvr::rt::PathNotFound) + ": \"" + file + "\"");
        // The file keeps its own order and the lines of what did not change.
        std::string old;
        std::error_code ec;
        // An existing file that cannot be read is merged as if it were empty.
        if (std::filesystem::is_regular_file(*target, ec) && kvr::io::readWholeFile(*target, old) != 0) old.clear();
        const int err = kvr::io::replaceFileContents(*target, FeatFile::keepFeaturesFileLayout(old, bytes));
        if (err != 0) {
            // The I/O error code becomes a runtime error number, and the message names the file.
            const int32_t n = kvr::rt::numberFromErrno(err);
            throw kvr::rt::Error(n, kvr::io::failureText(err) + ": \"" + file + "\"");
        }
        written = true;
    });
    // False when the build was ended or the write step did not complete.
    return written;
}

}  // namespace FEATIO2
