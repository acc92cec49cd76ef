// Reading a presentation file: see PRESENT.h.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "Errors.h"
#include "Interaction.h"
#include "PathLayer.h"
#include "Lib_CADLayers.h"
#include "PresentCadFiles.h"
#include "PresentationNumbers.h"
#include "PRESENT.h"
#include "PresentationLine.h"
#include "RenderSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace PRESENT {

PresentationData::PresentationData() : surfaces(startingSurfaces()), layerNames(256) {}

std::array<SurfaceSetting, 256> startingSurfaces() {
    std::array<SurfaceSetting, 256> s{};
    const auto& d = kvr::SurfaceDefaults;
    for (size_t i = 1; i < 256; ++i) {
        s[i].fillColour = d.fillColour[i];
        s[i].cutColour = d.cutColour[i];
        s[i].visible = d.useFlag[i];
        s[i].dip = d.dip[i];
        s[i].name = d.name[i];
    }
    return s;
}

namespace {

enum class Section {
    None, Contour, Isopachyte, ContourInterval, FreeText, Surfaces, SurfaceTextures, ColumnText, Features,
    MaxLayer, Background, Zoom, CadDataFiles, CadBackground, Layers, Ole, Raster, TextCulling, Dimensions, Carried
};

Section sectionOf(std::string_view header) {
    static const std::unordered_map<std::string, Section> known{
        {"[contour annotation]", Section::Contour},      {"[isopachyte annotation]", Section::Isopachyte},
        {"[contour interval]", Section::ContourInterval}, {"[free text]", Section::FreeText},
        {"[surfaces]", Section::Surfaces},                {"[surface textures]", Section::SurfaceTextures},
        {"[column text]", Section::ColumnText},           {"[features]", Section::Features},
        {"[max layer]", Section::MaxLayer},               {"[background]", Section::Background},
        {"[zoom]", Section::Zoom},                        {"[cad data files]", Section::CadDataFiles},
        {"[cad background]", Section::CadBackground},     {"[layers]", Section::Layers},
        {"[ole data]", Section::Ole},                     {"[raster data]", Section::Raster},
        {"[text culling]", Section::TextCulling},         {"[dimensions]", Section::Dimensions}};
    const auto it = known.find(kvr::rt::LCase(header));
    return it == known.end() ? Section::Carried : it->second;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && kvr::rt::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// ASCII letters lowered in place of a copy; other text through LCase.
void lowerInto(const std::string& text, std::string& out) {
    out.assign(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out = kvr::rt::LCase(text);
            return;
        }
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
}

bool containsNoCase(std::string_view text, std::string_view what) {
    return kvr::rt::LCase(text).find(kvr::rt::LCase(what)) != std::string::npos;
}

// Leading-number reads and the whole-number conversions of the file.
double num(const std::string& f) { return PRESENT::leadingNumber(f); }
// A text that begins with a letter is no number.
bool numeric(const std::string& f) {
    if (!f.empty() && ((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z'))) return false;
    return kvr::rt::IsNumeric(f);
}
int16_t int16(const std::string& f) { return kvr::rt::CInt(num(f)); }
int32_t int32(const std::string& f) { return kvr::rt::CLng(num(f)); }
// A single-precision field: the nearest single to its number, an overflow
// only when that lies beyond the single range. A text of more digits than a
// single holds (a fixed-point field gives fifteen) may round up past the
// largest single and still be it.
float single(const std::string& f) {
    const double v = num(f);
    // Half a unit in the last place above the largest single: the first
    // magnitude that rounds past it.
    constexpr double beyondSingles = 0x1.ffffffp+127;
    if (!(std::fabs(v) < beyondSingles)) kvr::rt::raise(kvr::rt::Overflow);
    return float(v);
}
// "True", "False" or a number (true when not 0); other text is a type mismatch.
bool strictFlag(const std::string& f) {
    if (kvr::rt::equalsNoCase(f, "True")) return true;
    if (kvr::rt::equalsNoCase(f, "False")) return false;
    if (!kvr::rt::IsNumeric(f)) kvr::rt::raise(kvr::rt::TypeMismatch);
    return num(f) != 0;
}
int surfaceNumber(const std::string& f) {
    const int16_t s = int16(f);
    if (s < 0 || s > 255) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return s;
}

class Reader {
public:
    Reader(PresentationData& d, const std::string& path, size_t lines) : d_(d), path_(path) {
        // A long file is mostly texts and layers: room for their names and
        // layers at once, in place of growing step by step (every line may
        // name a layer of its own).
        if (lines > 1000) {
            sizeHint_ = lines;
            index_.reserve(lines);
            d_.layerNames.reserve(256 + lines);
            d_.freeTexts.reserve(d_.freeTexts.size() + lines / 2);
        }
        for (size_t i = 0; i < d_.layerNames.size(); ++i) remember(i);
        placed_ = d_.keptLayerLines.size();
    }

    void header(std::string_view line) {
        section_ = sectionOf(line);
        if (section_ == Section::ColumnText) d_.columnTexts.clear();
        if (section_ == Section::Carried)
            d_.carried.push_back({std::string(line), {}, lastKnown_});
        else
            lastKnown_ = kvr::rt::LCase(line);
    }

    bool inLayers() const { return section_ == Section::Layers; }
    // A layer line read straight from its text (`raw` with its blanks);
    // false when it must be split (data, with the straight read tried).
    bool straightLayerLine(std::string_view line, std::string_view raw) { return layerLine(line, raw); }

    // Handles one data line (`raw` is the line with its blanks); a failure
    // raises, leaving `d_` as it was. A failing field of an entry is reported
    // on its own: on Ignore the entry is kept without that value. A layer
    // line layerLine has declined (`straightTried`) is split at once.
    void data(std::string_view line, std::string_view raw, bool straightTried = false) {
        switch (section_) {
        case Section::None:
        case Section::MaxLayer:
            return;
        case Section::Carried:
            d_.carried.back().lines.emplace_back(raw);
            return;
        case Section::Features:
            if (!startsWithNoCase(line, "Features File=") &&
                !startsWithNoCase(line, "Features Definitions="))
                d_.featuresOtherLines.emplace_back(line);
            else if (startsWithNoCase(line, "Features File="))
                d_.featuresFile = std::string(line.substr(14));
            else
                d_.featureDefinitionsFile = std::string(line.substr(21));
            return;
        case Section::CadDataFiles:
            // Key and value as the line stands: a file name may hold commas.
            if (const size_t p = kvr::rt::LCase(line).find("line file="); p != std::string::npos)
                PRESENT::CadLineFile = std::string(line.substr(p + 10));
            else if (const size_t q = kvr::rt::LCase(line).find("point file="); q != std::string::npos)
                PRESENT::CadPointFile = std::string(line.substr(q + 11));
            return;
        case Section::CadBackground:
            if (const size_t p = kvr::rt::LCase(line).find("dxf="); p != std::string::npos)
                PRESENT::CadBackgroundFile = std::string(line.substr(p + 4));
            return;
        case Section::Ole:
            if (!d_.oleLines) d_.oleLines.emplace();
            d_.oleLines->emplace_back(line);
            return;
        case Section::Raster:
            if (!d_.rasterLines) d_.rasterLines.emplace();
            if (!containsNoCase(line, "pointColor=")) d_.rasterLines->emplace_back(line);
            return;
        case Section::TextCulling: textCulling(line); return;
        case Section::Layers:
            if (!straightTried && layerLine(line, raw)) return;
            break;
        default: break;
        }
        const size_t n = splitLine(line, f_);
        switch (section_) {
        case Section::Contour: annotation(0, n); break;
        case Section::Isopachyte: annotation(1, n); break;
        case Section::ContourInterval:
            for (size_t i = 0; i < 4 && i < n; ++i) d_.contourInterval[i] = num(f_[i]);
            d_.contourIntervalPresent = true;
            break;
        case Section::FreeText: freeText(n); break;
        case Section::Surfaces: surface(n); break;
        case Section::SurfaceTextures:
            if (n >= 2) d_.textures[size_t(surfaceNumber(f_[0]))] = f_[1];
            break;
        case Section::ColumnText: columnText(n); break;
        case Section::Background:
            if (n >= 4) d_.background.push_back({num(f_[0]), num(f_[1]), num(f_[2]), num(f_[3])});
            break;
        case Section::Zoom:
            if (d_.zoom.size() < 10 && n > 0) {  // a line of no field (blanks the trim keeps) names nothing
                ZoomWindow z;
                z.name = f_[0];
                for (size_t i = 1; i < n && i <= 4; ++i) z.values[i - 1] = num(f_[i]);
                d_.zoom.push_back(std::move(z));
            }
            break;
        case Section::Layers: layer(n, raw); break;
        case Section::Dimensions: dimension(n); break;
        default: break;
        }
    }

private:
    void annotation(int row, size_t n) {
        if (n < 7) return;
        AnnotationRecord a;
        for (size_t i = 0; i < 4; ++i) a.values[i] = num(f_[i]);
        field([&] { a.value5 = single(f_[4]); });
        field([&] { a.code1 = int16(f_[5]); });
        field([&] { a.code2 = int16(f_[6]); });
        if (stopped) return;
        d_.annotations[size_t(row)].push_back(a);
    }

    void freeText(size_t n) {
        if (n < 8) return;
        ModelTextRecord t;
        t.X = num(f_[0]);
        t.Y = num(f_[1]);
        t.Z = num(f_[2]);
        field([&] { t.height = single(f_[3]); });
        field([&] { t.rotation = single(f_[4]); });
        if (numeric(f_[5])) {
            const double v = num(f_[5]);
            field([&] { t.layer = v > 0 && v <= d_.maxLayer ? int32(f_[5]) : 0; });
        } else {
            t.layer = layerIndex(f_[5], true);
        }
        t.font = f_[6].empty() ? "Courier New" : f_[6];
        t.text = f_[7];
        size_t last = n;
        if (n > 8 && numeric(f_[n - 1])) {
            field([&] { t.colour = int32(f_[n - 1]); });
            --last;
        } else {
            t.colour = PRESENT::DefaultTextColour;
        }
        for (size_t k = 8; k < last; ++k) (t.text += ',') += f_[k];
        if (stopped) return;
        commitNames();
        d_.freeTexts.push_back(std::move(t));
    }

    void surface(size_t n) {
        if (n < 1 || !numeric(f_[0])) return;
        const size_t number = size_t(surfaceNumber(f_[0]));
        SurfaceSetting s = d_.surfaces[number];
        if (n > 1) field([&] { s.fillColour = int32(f_[1]); });
        if (n > 2) field([&] { s.cutColour = int32(f_[2]); });
        if (n > 3) field([&] { s.visible = int16(f_[3]); });
        if (n > 4) s.dip = num(f_[4]);
        if (n > 5) s.name = f_[5];
        if (n > 6) {
            field([&] {
                if (!numeric(f_[6])) kvr::rt::raise(kvr::rt::TypeMismatch);
                s.extraValue = int16(f_[6]);
            });
        } else {
            s.extraValue = -1;
        }
        if (n > 7)
            field([&] { s.extraFlag = int16(f_[7]); });
        else
            s.extraFlag = s.visible;
        if (stopped) return;
        d_.surfaces[number] = std::move(s);
    }

    void columnText(size_t n) {
        ColumnTextSetting c;
        if (n > 0) field([&] { c.show = strictFlag(f_[0]); });
        if (n > 1) field([&] { c.height = single(f_[1]); });
        if (n > 2) c.rotation = num(f_[2]);
        if (n > 3) field([&] { c.xOffset = single(f_[3]); });
        if (n > 4) field([&] { c.yOffset = single(f_[4]); });
        if (n > 5) field([&] { c.follow = strictFlag(f_[5]); });
        if (n > 6) c.font = f_[6];
        if (n > 7) field([&] { c.colour = int32(f_[7]); });
        if (n > 8) c.layer = layerIndex(f_[8], true);
        if (n > 9) c.name = f_[9];
        if (n > 10) field([&] { c.extraValue = single(f_[10]); });
        if (n > 11) c.extraText = f_[11];
        if (stopped) return;
        commitNames();
        d_.columnTexts.push_back(std::move(c));
    }

    // A layer line read straight from its text; false when it must be split
    // and read field by field (layer).
    bool layerLine(std::string_view line, std::string_view raw) {
        const bool hadTable = d_.layers.has_value();
        const size_t held = heldLayers();
        enum { Failed, Declined, Taken } outcome = Failed;
        layerRun_.step([&] {
            outcome = Lib_CADLayers::Add_Layer_From_Presentation_Line(d_.layers, line, d_.layerNames, index_,
                                                                      d_.maxLayer)
                          ? Taken
                          : Declined;
        });
        if (!hadTable && d_.layers) d_.layers->reserve(sizeHint_);
        if (outcome == Failed) keepLayerLine(raw);
        else if (outcome == Taken) placeKeptLines(held);
        return outcome != Declined;
    }

    void layer(size_t n, std::string_view raw) {
        // The layer parser reports its own failures, under its own title.
        const bool hadTable = d_.layers.has_value();
        const size_t held = heldLayers();
        bool taken = false;
        layerRun_.step([&] {
            taken = Lib_CADLayers::Add_Layer_From_Presentation_File(d_.layers, f_, n, d_.layerNames, index_,
                                                                    d_.maxLayer, fieldStep_);
        });
        if (!hadTable && d_.layers) d_.layers->reserve(sizeHint_);
        if (taken) placeKeptLines(held);
        else keepLayerLine(raw);
    }

    // A layer line that was reported and not taken goes back as it stood,
    // between the layer last read and the next new one: a save loses no line.
    size_t heldLayers() const { return d_.layers ? d_.layers->size() : 0; }
    void keepLayerLine(std::string_view raw) {
        const size_t held = heldLayers();
        d_.keptLayerLines.push_back(
            {held ? d_.layers->items().back().first.str() : std::string(), std::string(), std::string(raw)});
    }
    // The kept lines still waiting for the layer after them get the one the
    // last line added, if it added one (the table held `held` before).
    void placeKeptLines(size_t held) {
        if (placed_ == d_.keptLayerLines.size() || heldLayers() == held) return;
        const std::string next = d_.layers->items().back().first.str();
        for (; placed_ < d_.keptLayerLines.size(); ++placed_) d_.keptLayerLines[placed_].before = next;
    }

    void dimension(size_t n) {
        if (!d_.dimensions) d_.dimensions.emplace();
        if (n < 13) return;
        DimensionRecord r;
        for (size_t i = 0; i < 3; ++i) {
            r.start[i] = num(f_[i]);
            r.end[i] = num(f_[i + 3]);
        }
        r.offset = num(f_[6]);
        r.showHD = num(f_[7]) != 0;
        r.showSD = num(f_[8]) != 0;
        r.showGrade = num(f_[9]) != 0;
        r.showBrg = num(f_[10]) != 0;
        r.showHtDiff = num(f_[11]) != 0;
        r.prefix = f_[12];
        if (n > 13) r.textHeight = num(f_[13]);
        if (n > 14) r.arrowXHeight = num(f_[14]);
        if (n > 15) r.arrowYHeight = num(f_[15]);
        if (n > 16) field([&] { r.colour = int32(f_[16]); });
        if (n > 17) field([&] { r.arrowStyle = int16(f_[17]); });
        if (n > 18) r.font = f_[18];
        if (stopped) return;
        d_.dimensions->push_back(Dimension::fromRecord(r));
    }

    void textCulling(std::string_view line) {
        const size_t eq = line.find('=');
        const std::string key = kvr::rt::UCase(kvr::rt::trimView(line.substr(0, eq)));
        const std::string value(eq == std::string_view::npos ? std::string_view() : kvr::rt::trimView(line.substr(eq + 1)));
        if (key == "ENABLE") d_.textCulling.enable = num(value) != 0;
        else if (key == "MIN DISTANCE") d_.textCulling.minDistance = num(value);
        else if (key == "VECTOR DIFFERENCE") d_.textCulling.vectorDifference = num(value);
    }

    // The index of a layer name (letter case ignored; an empty name is the
    // first empty entry). A new name is held back until the line is taken
    // (commitNames), so that a line that fails adds no name.
    int32_t layerIndex(const std::string& name, bool append) {
        lowerInto(name, lower_);
        const std::string& key = lower_;
        if (const int32_t held = index_.find(key); held >= 0) return held;
        for (size_t i = 0; i < pending_.size(); ++i)
            if (kvr::rt::LCase(pending_[i]) == key) return int32_t(d_.layerNames.size() + i);
        if (!append) return -1;
        pending_.push_back(name);
        return int32_t(d_.layerNames.size() + pending_.size() - 1);
    }
    void commitNames() {
        for (std::string& name : pending_) {
            d_.layerNames.push_back(std::move(name));
            remember(d_.layerNames.size() - 1);
            d_.maxLayer = int32_t(d_.layerNames.size() - 1);
        }
        pending_.clear();
    }
    void remember(size_t i) { index_.tryAdd(kvr::rt::LCase(d_.layerNames[i]), int32_t(i)); }

    // Runs one field's conversion and store: a failure is reported under the
    // reader's title; Retry runs it again, Ignore leaves the entry without
    // that value, and leaving stops the read (`stopped`).
    template <class F>
    void field(F&& f) {
        if (stopped) return;
        const bool goOn = fieldRun->step([&] {
            try {
                f();
            } catch (const kvr::rt::Error& e) {
                throw located(e);
            }
        });
        if (!goOn) stopped = true;
    }

public:
    int32_t lineNumber = 0;
    Errors::StepRunner* fieldRun = nullptr;
    bool stopped = false;
    kvr::rt::Error located(const kvr::rt::Error& e) const {
        return kvr::rt::Error(e.number(),
                              e.description() + " in line " + std::to_string(lineNumber) + " of " + path_, lineNumber);
    }
    void dropPending() { pending_.clear(); }

private:
    PresentationData& d_;
    const std::string& path_;
    Section section_ = Section::None;
    std::string lastKnown_;
    std::vector<std::string> f_;
    Lib_CADLayers::LayerNameIndex index_;
    std::vector<std::string> pending_;
    Errors::StepRunner layerRun_{"Add_Layer_From_Presentation_File"};
    // Each field of a layer line is a step of its own: a line short of
    // fields, or with a flag that is none, keeps the layer with the fields it
    // has.
    const Lib_CADLayers::FieldStep fieldStep_ = [this](const std::function<void()>& f) {
        return layerRun_.step([&] {
            try {
                f();
            } catch (const kvr::rt::Error& e) {
                throw located(e);
            }
        });
    };
    std::string lower_;
    size_t sizeHint_ = 0;
    // The first kept layer line without the layer after it.
    size_t placed_ = 0;
};

// The number of line ends, counted sixteen bytes at a time where it can:
// each byte lane counts its own line ends (up to 255), summed every 255 blocks.
size_t lineCount(std::string_view text) {
    size_t n = 0, i = 0;
    const char* p = text.data();
#if defined(__SSE2__)
    const __m128i ends = _mm_set1_epi8('\n');
    while (i + 16 <= text.size()) {
        __m128i lanes = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= text.size(); ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, ends));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        n += size_t(_mm_cvtsi128_si64(sums)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < text.size(); ++i) n += p[i] == '\n';
    return n;
}

}  // namespace

bool ReadPresentationText(std::string_view text, const std::string& path, PresentationData& data) {
    Reader reader(data, path, lineCount(text));
    Errors::StepRunner run("Reading Presentation File");
    reader.fieldRun = &run;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++reader.lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view raw = line;
        line = kvr::rt::trimView(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            reader.header(line);
            continue;
        }
        // A layer line taken straight from its text reports its own
        // failures and never stops the read.
        const bool straightTried = reader.inLayers();
        if (straightTried && reader.straightLayerLine(line, raw)) continue;
        const bool goOn = run.step([&] {
            try {
                reader.data(line, raw, straightTried);
            } catch (const kvr::rt::Error& e) {
                reader.dropPending();
                throw reader.located(e);
            }
        });
        if (!goOn || reader.stopped) return false;
    }
    return true;
}

bool ReadPresentationFile(const std::string& path, PresentationData& data) {
    kvr::ui::HourglassCursor busy;
    const auto found = kvr::path::resolveExisting(path);
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(*found, ec)) return false;
    std::string bytes;
    Errors::StepRunner open("Reading Presentation File");
    if (!open.step([&] {
            if (const int err = kvr::io::readWholeFile(*found, bytes)) kvr::rt::raiseFromErrno(err);
        }))
        return false;
    if (kvr::cp1252::isAscii(bytes)) return ReadPresentationText(bytes, path, data);
    return ReadPresentationText(kvr::cp1252::toUtf8(bytes), path, data);
}

}  // namespace PRESENT
