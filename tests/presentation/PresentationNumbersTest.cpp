// Every number the presentation writer writes reads back through its reader,
// at the extremes of its type: without a report, as equal as the field's
// written form allows, and written again as the same text.
//
// The forms and what they keep: a fixed-point field four decimals (the
// rotation of a free text eight) of the value's fifteen significant digits;
// any other real field fifteen significant digits, a single-precision one
// seven; a whole number every digit. Zero is written without its sign, so
// -0 reads back as 0, and a value the digits cannot tell from zero reads
// back as zero. Near the largest double the fifteenth digit is one lower
// than rounding gives, so that the text stays within the double range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <type_traits>

#include "Dimension.h"
#include "PRESENT.h"
#include "TestSupport.h"

using namespace PRESENT;

namespace {

enum class Form { Fixed4, Fixed8, Digits15, Digits7, Whole };

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

struct Field {
    std::string name;
    Form form;
    // Held as a single: the value set is the nearest single (the largest
    // single for a value beyond it).
    bool single = false;
    std::function<void(PresentationData&, double)> set;
    // `missing` when the data does not hold the field.
    std::function<double(PresentationData&)> get;
    // The range of a whole-number field.
    double lowest = 0, highest = 0;
};

// Where a field is held: its record in the data (made when `make`, null
// when missing) and the number in the record.
template <class Record>
using RecordOf = std::function<Record*(PresentationData&, bool make)>;

// A field of the type Number, without its place.
template <class Number>
Field fieldOf(std::string name, Form form) {
    Field f{std::move(name), std::is_integral_v<Number> ? Form::Whole : form, std::is_same_v<Number, float>};
    f.lowest = double(std::numeric_limits<Number>::lowest());
    f.highest = double(std::numeric_limits<Number>::max());
    return f;
}

template <class Number, class Record>
Field field(std::string name, Form form, RecordOf<Record> record, std::function<Number&(Record&)> number) {
    Field f = fieldOf<Number>(std::move(name), form);
    f.set = [=](PresentationData& d, double v) { number(*record(d, true)) = Number(v); };
    f.get = [=](PresentationData& d) {
        Record* r = record(d, false);
        return r ? double(number(*r)) : missing;
    };
    return f;
}

// The first record of a list.
template <class Record>
RecordOf<Record> first(std::vector<Record> PresentationData::*list, std::function<void(Record&)> made = {}) {
    return [=](PresentationData& d, bool make) -> Record* {
        std::vector<Record>& l = d.*list;
        if (make && l.empty()) {
            l.resize(1);
            if (made) made(l[0]);
        }
        return l.empty() ? nullptr : &l[0];
    };
}

// A dimension's number: the dimension made from a record holding it, read
// back through its record.
template <class Number>
Field dimensionField(std::string name, std::function<Number&(DimensionRecord&)> number) {
    Field f = fieldOf<Number>(std::move(name), Form::Digits15);
    f.set = [=](PresentationData& d, double v) {
        DimensionRecord r;
        number(r) = Number(v);
        d.dimensions.emplace({Dimension::fromRecord(r)});
    };
    f.get = [=](PresentationData& d) {
        if (!d.dimensions || d.dimensions->empty()) return missing;
        DimensionRecord r = d.dimensions->front().record();
        return double(number(r));
    };
    return f;
}

double asHeld(const Field& f, double v) {
    if (!f.single) return v;
    return std::fabs(v) > FLT_MAX ? std::copysign(double(FLT_MAX), v) : double(float(v));
}

// How far the value read back may be from the value written.
double tolerance(const Field& f, double v) {
    const double a = std::fabs(v);
    const double lastDigit = a * 1e-14;  // a unit of the fifteenth significant digit at most
    double t = 0;
    switch (f.form) {
    case Form::Fixed4: t = 0.5e-4 * (1 + 1e-9) + lastDigit; break;
    case Form::Fixed8: t = 0.5e-8 * (1 + 1e-9) + lastDigit; break;
    case Form::Digits15: t = std::max(lastDigit, std::numeric_limits<double>::denorm_min()); break;
    case Form::Digits7: t = a * 0.5e-6; break;
    case Form::Whole: return 0;
    }
    // A single read back is its number's nearest single.
    if (f.single) t += a * 0x1p-24 + std::numeric_limits<float>::denorm_min();
    return t;
}

std::vector<Field> fields() {
    using F = Form;
    std::vector<Field> out;
    const auto numbered = [](const std::string& name, size_t i) { return name + " " + std::to_string(i + 1); };

    using Ann = AnnotationRecord;
    for (size_t row = 0; row < 2; ++row) {
        const std::string kind = row == 0 ? "contour annotation" : "isopachyte annotation";
        const RecordOf<Ann> annotation = [row](PresentationData& d, bool make) -> Ann* {
            std::vector<Ann>& l = d.annotations[row];
            if (make && l.empty()) l.resize(1);
            return l.empty() ? nullptr : &l[0];
        };
        for (size_t i = 0; i < 4; ++i)
            out.push_back(field<double, Ann>(numbered(kind + " value", i), F::Fixed4, annotation,
                                             [i](Ann& a) -> double& { return a.values[i]; }));
        out.push_back(field<float, Ann>(kind + " value 5", F::Fixed4, annotation, &Ann::value5));
        out.push_back(field<int16_t, Ann>(kind + " code 1", F::Whole, annotation, &Ann::code1));
        out.push_back(field<int16_t, Ann>(kind + " code 2", F::Whole, annotation, &Ann::code2));
    }

    const RecordOf<PresentationData> interval = [](PresentationData& d, bool make) {
        d.contourIntervalPresent = d.contourIntervalPresent || make;
        return d.contourIntervalPresent ? &d : nullptr;
    };
    for (size_t i = 0; i < 4; ++i)
        out.push_back(field<double, PresentationData>(
            numbered("contour interval", i), F::Fixed4, interval,
            [i](PresentationData& d) -> double& { return d.contourInterval[i]; }));

    using Text = ModelTextRecord;
    const auto text = first<Text>(&PresentationData::freeTexts, [](Text& t) {
        t.text = "t";
        t.font = "Arial";
    });
    out.push_back(field<double, Text>("free text X", F::Fixed4, text, &Text::X));
    out.push_back(field<double, Text>("free text Y", F::Fixed4, text, &Text::Y));
    out.push_back(field<double, Text>("free text Z", F::Fixed4, text, &Text::Z));
    out.push_back(field<float, Text>("free text height", F::Fixed4, text, &Text::height));
    out.push_back(field<float, Text>("free text rotation", F::Fixed8, text, &Text::rotation));
    out.push_back(field<int32_t, Text>("free text colour", F::Whole, text, &Text::colour));

    using Surface = SurfaceSetting;
    const RecordOf<Surface> surface = [](PresentationData& d, bool) { return &d.surfaces[7]; };
    out.push_back(field<double, Surface>("surface dip", F::Digits15, surface, &Surface::dip));
    out.push_back(field<int32_t, Surface>("surface fill colour", F::Whole, surface, &Surface::fillColour));
    out.push_back(field<int32_t, Surface>("surface cut colour", F::Whole, surface, &Surface::cutColour));
    out.push_back(field<int16_t, Surface>("surface shown", F::Whole, surface, &Surface::visible));
    out.push_back(field<int16_t, Surface>("surface seventh field", F::Whole, surface, &Surface::extraValue));
    out.push_back(field<int16_t, Surface>("surface eighth field", F::Whole, surface, &Surface::extraFlag));

    using Column = ColumnTextSetting;
    const auto column = first<Column>(&PresentationData::columnTexts);
    out.push_back(field<float, Column>("column text height", F::Digits7, column, &Column::height));
    out.push_back(field<double, Column>("column text rotation", F::Digits15, column, &Column::rotation));
    out.push_back(field<float, Column>("column text X offset", F::Digits7, column, &Column::xOffset));
    out.push_back(field<float, Column>("column text Y offset", F::Digits7, column, &Column::yOffset));
    out.push_back(field<float, Column>("column text eleventh field", F::Digits7, column, &Column::extraValue));
    out.push_back(field<int32_t, Column>("column text colour", F::Whole, column, &Column::colour));

    using Corners = std::array<double, 4>;
    const auto background = first<Corners>(&PresentationData::background);
    const auto zoom = first<ZoomWindow>(&PresentationData::zoom, [](ZoomWindow& z) { z.name = "z"; });
    for (size_t i = 0; i < 4; ++i) {
        out.push_back(field<double, Corners>(numbered("background", i), F::Digits15, background,
                                             [i](Corners& c) -> double& { return c[i]; }));
        out.push_back(field<double, ZoomWindow>(numbered("zoom", i), F::Digits15, zoom,
                                                [i](ZoomWindow& z) -> double& { return z.values[i]; }));
    }

    // Text culling is written when both distances are set.
    using Culling = TextCullingSettings;
    const RecordOf<Culling> culling = [](PresentationData& d, bool make) {
        if (make) d.textCulling.minDistance = d.textCulling.vectorDifference = 1;
        return &d.textCulling;
    };
    out.push_back(field<double, Culling>("text culling minimum distance", F::Digits15, culling, &Culling::minDistance));
    out.push_back(
        field<double, Culling>("text culling vector difference", F::Digits15, culling, &Culling::vectorDifference));

    using Dim = DimensionRecord;
    for (size_t i = 0; i < 3; ++i) {
        out.push_back(
            dimensionField<double>(numbered("dimension start", i), [i](Dim& r) -> double& { return r.start[i]; }));
        out.push_back(
            dimensionField<double>(numbered("dimension end", i), [i](Dim& r) -> double& { return r.end[i]; }));
    }
    out.push_back(dimensionField<double>("dimension offset", &Dim::offset));
    out.push_back(dimensionField<double>("dimension text height", &Dim::textHeight));
    out.push_back(dimensionField<double>("dimension arrow length", &Dim::arrowXHeight));
    out.push_back(dimensionField<double>("dimension arrow width", &Dim::arrowYHeight));
    out.push_back(dimensionField<int32_t>("dimension colour", &Dim::colour));
    out.push_back(dimensionField<int16_t>("dimension arrow style", &Dim::arrowStyle));

    using Layer = Lib_CADLayers::KVR_Layers;
    const RecordOf<Layer> layer = [](PresentationData& d, bool make) {
        if (make) {
            d.layers.emplace();
            d.layers->put("KERBS", {"Kerbs", "", 0, true, true, true, 0.2, "", 0});
        }
        return d.layers ? d.layers->find("KERBS") : nullptr;
    };
    out.push_back(field<double, Layer>("layer width", F::Digits15, layer, &Layer::LineWidth));
    out.push_back(field<int32_t, Layer>("layer colour", F::Whole, layer, &Layer::Colour));
    return out;
}

std::string described(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// The value written in the field, read back and written again.
void expectReadsBack(const Field& f, double v) {
    PresentationData d;
    f.set(d, asHeld(f, v));
    // The value the data holds (a dimension's sizes and arrow style hold
    // their defaults where the value is none).
    const double x = f.get(d);
    SCOPED_TRACE(f.name + " = " + described(x));
    const std::string written = PresentationText(d, {});
    const size_t reports = kvr::test::ui().shown().size();
    PresentationData back;
    ASSERT_TRUE(ReadPresentationText(written, "numbers.prs", back));
    ASSERT_EQ(kvr::test::ui().shown().size(), reports) << kvr::test::ui().shown().back().text;
    const double y = f.get(back);
    ASSERT_TRUE(std::isfinite(y)) << y;
    EXPECT_LE(std::fabs(y - x), tolerance(f, x)) << described(y);
    EXPECT_TRUE(y == 0 || std::signbit(y) == std::signbit(x)) << described(y);
    // Saved again without an edit, the file is the same.
    EXPECT_EQ(PresentationText(back, {}), written);
}

}  // namespace

TEST(PresentationNumbers, EveryNumberTheWriterWritesReadsBackAtTheExtremes) {
    constexpr double max = std::numeric_limits<double>::max();
    const double reals[] = {
        max, -max, std::nextafter(max, 0.0),
        1.797693134862315e308, -1.797693134862315e308,  // fifteen digits round them past the largest double
        1.7976931348623155e308, 1e308,
        std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),  // the smallest normal
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        -0.0, 0.0,
        0.00005, -0.00005, 0.000000005, 9.99995,  // four or eight decimals round them up
        0.99999999999999994, 999999999999999.9,   // fifteen digits round them up to a new place
        9999999.5, 123456789012.34567, 1e15, 1e-5,
        FLT_MAX, -FLT_MAX, 3.4028235e38,  // beyond the largest single, within its rounding
        double(std::nextafter(FLT_MAX, 0.0f)), double(FLT_MIN), double(std::numeric_limits<float>::denorm_min()),
        9999999.0, 0.1, -2.675,
    };
    for (const Field& f : fields()) {
        std::vector<double> values(std::begin(reals), std::end(reals));
        if (f.form == Form::Whole) values = {f.lowest, f.highest, -1, 0, 1};
        for (const double v : values) expectReadsBack(f, v);
    }
}
