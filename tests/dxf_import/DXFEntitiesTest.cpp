// A drawing's entities as entity records: the space filter, every kind,
// polylines closed by their own flag, mirrored object coordinates, layer,
// colour and linetype carried from entity to entity, texts, and bad values
// that name their line and leave the converter going.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <iterator>
#include <random>
#include <tuple>

#include "DXFTexts.h"
#include "DxfEntityTestSupport.h"
#include "Lib_Autocad.h"
#include "PlanDrawContext.h"
#include "RtError.h"
#include "TestSupport.h"

using namespace kvr::test;
using kvr::dxf::DXFEntityRecord;

namespace {

// Builds DXF entity bodies from small pair helpers, converts them with convertDrawing or
// convertInto, and compares the records mostly through briefs, one short string per record such as
// "VS 1,2" or " 1.5,-2". Some tests drive DXFEntities by hand, reading with a DxfPairReader,
// feeding each pair and calling endOfSection after the last one. PlanDrawContext.twipsPerPixelY is
// global state that tests set before converting, since text heights depend on it. Records are
// indexed from 1 to count(), and layer, colour and linetype state lives in the drawing's layers
// and state beside its lists.
DxfPairs point(const std::string& x, const std::string& y, bool paper) {
    DxfPairs d{{0, "POINT"}, {10, x}, {20, y}};
    if (paper) d.push_back({67, "1"});
    return d;
}

// Concatenates the parts in the order given.
DxfPairs join(std::initializer_list<DxfPairs> parts) {
    DxfPairs out;
    for (const DxfPairs& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes a POLYLINE header with 66 set and the given 70 flags, then vertex i at (10i, i) with its
// own 70 flags, then SEQEND; vertex 2 lands at (20, 2).
DxfPairs polyline(const std::string& headerFlags, const std::vector<std::string>& vertexFlags) {
    DxfPairs d{{0, "POLYLINE"}, {66, "1"}, {70, headerFlags}};
    for (size_t i = 0; i < vertexFlags.size(); ++i)
        d.insert(d.end(), {{0, "VERTEX"}, {10, std::to_string(i * 10)}, {20, std::to_string(i)}, {70, vertexFlags[i]}});
    d.push_back({0, "SEQEND"});
    return d;
}

// Announces a vertex count in code 90 that may differ from the number written; vertex i lies at (i
// + 1, 2(i + 1)), and extra pairs, such as an extrusion direction, follow the vertices.
DxfPairs lwpolyline(const std::string& flags, int announced, int given, const DxfPairs& extra = {}) {
    DxfPairs d{{0, "LWPOLYLINE"}, {90, std::to_string(announced)}, {70, flags}};
    for (int i = 0; i < given; ++i) d.insert(d.end(), {{10, std::to_string(i + 1)}, {20, std::to_string(2 * (i + 1))}});
    d.insert(d.end(), extra.begin(), extra.end());
    return d;
}

}  // namespace

TEST(DxfEntities, SpaceFilterTakesModelPaperOrAll) {
    const DxfPairs body = join({point("1", "1", false), point("2", "2", true), point("3", "3", false)});
    struct Case {
        int16_t filter;
        std::vector<std::string> entries;
    };
    // Code 67 of 1 marks the second point as paper space; filter 0 keeps the model points, -1 only
    // the paper one, and 1 all three, with No_Points following each.
    for (const Case& c : std::vector<Case>{{0, {" 1,1", " 3,3"}}, {-1, {" 2,2"}}, {1, {" 1,1", " 2,2", " 3,3"}}}) {
        SCOPED_TRACE(c.filter);
        const ConvertedDrawing d = convertDrawing(body, c.filter);
        EXPECT_EQ(briefs(d.lists.EntityList, d.count()), c.entries);
        EXPECT_EQ(d.lists.No_Points, int(c.entries.size()));
    }
}

TEST(DxfEntities, EveryKindGivesItsEntries) {
    // Text heights are scaled by this value, so it is fixed before any text converts.
    PlanDrawContext.twipsPerPixelY = 15;
    struct Case {
        std::string name;
        DxfPairs body;
        std::vector<std::string> entries;
    };
    // A 3D face closes back to its first corner in five entries; a POLYLINE closes by its header's
    // 70 flag, while a last vertex flagged 1 does not close it; HATCH and MLINE give no entries.
    const std::vector<Case> cases{
        {"point", point("1.5", "-2", false), {" 1.5,-2"}},
        {"circle", {{0, "CIRCLE"}, {10, "4"}, {20, "5"}, {40, "2.5"}}, {"C 4,5"}},
        {"line", {{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}, {"VS 1,2", "V 3,4"}},
        {"3d face: a closed outline",
         {{0, "3DFACE"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "1"}, {21, "0"}, {31, "2"}, {12, "1"}, {22, "1"},
          {32, "3"}, {13, "0"}, {23, "1"}, {33, "4"}},
         {"VS 0,0", "V 1,0", "V 1,1", "V 0,1", "V 0,0"}},
        {"insert", {{0, "INSERT"}, {2, "Main Door?"}, {10, "7"}, {20, "8"}, {41, "2"}, {50, "30"}}, {"I 7,8"}},
        {"closed lightweight polyline", lwpolyline("1", 4, 4), {"VS 1,2", "V 2,4", "V 3,6", "V 4,8", "V 1,2"}},
        {"open lightweight polyline", lwpolyline("0", 4, 4), {"VS 1,2", "V 2,4", "V 3,6", "V 4,8"}},
        {"polyline closed by its header, vertices 0", polyline("1", {"0", "0", "0"}),
         {"VS 0,0", "V 10,1", "V 20,2", "V 0,0"}},
        {"polyline open, last vertex odd", polyline("0", {"0", "0", "1"}), {"VS 0,0", "V 10,1", "V 20,2"}},
        {"closed then open polyline", join({polyline("1", {"0", "0"}), polyline("0", {"0", "0"})}),
         {"VS 0,0", "V 10,1", "V 0,0", "VS 0,0", "V 10,1"}},
        {"text", {{0, "TEXT"}, {10, "1"}, {20, "2"}, {40, "3"}, {1, "{\\fArial|b0;Hello}"}}, {"T 1,2"}},
        {"mtext of two lines", {{0, "MTEXT"}, {10, "0"}, {20, "100"}, {40, "2.5"}, {1, "Top\\PBottom"}},
         {"T 0,100", "T 0,97.4"}},
        {"hatch and mline", {{0, "HATCH"}, {10, "1"}, {20, "1"}, {0, "MLINE"}, {10, "1"}, {20, "1"}, {11, "2"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvertedDrawing d = convertDrawing(c.body);
        EXPECT_EQ(briefs(d.lists.EntityList, d.count()), c.entries);
    }
    // cases[3] is the 3D face: its third corner carries Z 3, and the closing fifth entry repeats
    // the first corner's Z of 1.
    const ConvertedDrawing face = convertDrawing(cases[3].body);
    EXPECT_EQ(face[3].Z, 3.0f);
    EXPECT_EQ(face[5].Z, 1.0f);
    // The block name "Main Door?" comes back as Main_Door, the space turned into an underscore and
    // the question mark gone.
    const ConvertedDrawing insert = convertDrawing(cases[4].body);
    EXPECT_EQ(insert[1].Text(), "Main_Door");
    EXPECT_EQ(insert[1].RadiusOrRotation, 30.0f) << "degrees as read";
    EXPECT_EQ(insert[1].HeightOrScaleX(), 2.0f);
    EXPECT_EQ(insert[1].ScaleY(), 1.0f) << "a scale not given is 1";
    EXPECT_EQ(convertDrawing(cases[1].body)[1].RadiusOrRotation, 2.5f);
    // The formatting group around Hello is stripped from the text, while its font name is kept as
    // the record's font.
    const ConvertedDrawing text = convertDrawing(cases[10].body);
    EXPECT_EQ(text[1].Text(), "Hello");
    EXPECT_FLOAT_EQ(text[1].HeightOrScaleX(), 0.8f) << "3 × 20 / (15 × 5)";
    EXPECT_EQ(text[1].Font(), "Arial");
    const ConvertedDrawing mtext = convertDrawing(cases[11].body);
    EXPECT_EQ(mtext[1].Text(), "Top");
    EXPECT_EQ(mtext[2].Text(), "Bottom");
    // The closed and the open polyline each count once.
    const ConvertedDrawing two = convertDrawing(cases[9].body);
    EXPECT_EQ(two.lists.No_Polylines, 2);
}

TEST(DxfEntities, TextsKeepChunksInOrderAndHeightsNeverDivideByZero) {
    const std::string part1(250, 'a'), part2 = " b ";
    // Code 3 chunks come before the code 1 text, and the MTEXT's text must join all three in their
    // order.
    const DxfPairs body{{0, "MTEXT"},  {10, "0"},      {20, "0"},     {40, "3"},       {3, part1},
                        {3, part2},    {1, "end"},     {0, "TEXT"},   {40, "3"},       {73, "2"},
                        {1, " x }"},   {0, "TEXT"},    {40, "3"},     {1, "y"}};
    // Zero twips per pixel must never reach the height's division.
    PlanDrawContext.twipsPerPixelY = 0;
    const ConvertedDrawing d = convertDrawing(body);
    ASSERT_EQ(d.count(), 3);
    EXPECT_EQ(d[1].Text(), part1 + part2 + "end");
    EXPECT_EQ(d[2].Text(), "x ") << "trimmed, closing braces dropped";
    // Code 73 gives the vertical alignment; the last TEXT, without it, keeps 0.
    EXPECT_EQ(d[2].VAlign, 2);
    EXPECT_EQ(d[3].VAlign, 0);
    EXPECT_GT(d[1].HeightOrScaleX(), 0.0f);
    EXPECT_TRUE(std::isfinite(d[1].HeightOrScaleX())) << "no printer measured: the screen's twips per pixel";
}

TEST(DxfEntities, LayerColourAndLinetypeCarryOver) {
    ConvertedDrawing d;
    Lib_Autocad::LayerTable& layers = d.layers;
    int32_t index = 0;
    Lib_Autocad::FindOrAddLayer("WALLS", layers, index);
    layers.colours[1] = Lib_Autocad::AciToRgb(3);
    layers.linetypes[1] = "DASHED";
    const DxfPairs body{{0, "POINT"},  {8, "WALLS"}, {6, "BYLAYER"}, {0, "POINT"},  {62, "1"},   {0, "POINT"},
                        {62, "256"},   {0, "POINT"}, {8, "Roads"},   {6, "BYLAYER"}, {62, "-5"}, {0, "POINT"}};
    // convertInto fills this drawing, whose layer table already holds WALLS with colour 3 and
    // DASHED, instead of a fresh one.
    convertInto(d, textDxf(entities(body)));
    ASSERT_EQ(d.count(), 5);
    const int32_t green = Lib_Autocad::AciToRgb(3), red = Lib_Autocad::AciToRgb(1);
    // Layer and colour carry from entity to entity: colour 1 gives red on WALLS, 256 returns to
    // the layer's green, the new Roads layer is 2, and its -5 gives colour 0, kept by the last
    // point.
    const std::vector<std::pair<int, int32_t>> expected{{1, green}, {1, red}, {1, green}, {2, 0}, {2, 0}};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(d[i].LayerNo, expected[size_t(i - 1)].first) << i;
        EXPECT_EQ(d[i].Colour, expected[size_t(i - 1)].second) << i;
    }
    EXPECT_EQ(layers.count, 2) << "a new layer is appended";
    EXPECT_EQ(layers.names[2], "Roads");
    EXPECT_EQ(d.state.lineType, "CONTINUOUS") << "BYLAYER takes the layer's linetype";
    EXPECT_EQ(d.state.lastColourNumber, -5);
}

TEST(DxfEntities, ObjectCoordinatesAreTurnedOnce) {
    // A direction of (0, 0, -1) mirrors object coordinates in X, so (1, 2) becomes (-1, 2).
    const DxfPairs mirrored{{210, "0"}, {220, "0"}, {230, "-1"}};
    // Lightweight polyline and a 2D polyline whose header carries the direction.
    const ConvertedDrawing lw = convertDrawing(lwpolyline("0", 2, 2, mirrored));
    EXPECT_EQ(briefs(lw.lists.EntityList, lw.count()), (std::vector<std::string>{"VS -1,2", "V -2,4"}));
    // The direction sits on the POLYLINE header only, and its vertex (3, 4) must be mirrored once,
    // to (-3, 4).
    DxfPairs header{{0, "POLYLINE"}, {70, "0"}, {210, "0"}, {220, "0"}, {230, "-1"}, {0, "VERTEX"}, {10, "3"},
                    {20, "4"},       {0, "SEQEND"}};
    const ConvertedDrawing pl = convertDrawing(header);
    EXPECT_EQ(briefs(pl.lists.EntityList, pl.count()), (std::vector<std::string>{"VS -3,4"}));
    // A mirrored arc about (5, 0) in object coordinates: centre (-5, 0),
    // from (-6, 0) clockwise in plan to (-5, 1).
    DxfPairs arc{{0, "ARC"}, {10, "5"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}};
    arc.insert(arc.end(), mirrored.begin(), mirrored.end());
    const ConvertedDrawing a = convertDrawing(arc);
    ASSERT_GT(a.count(), 2);
    EXPECT_LT(distanceFrom(a[1], -6, 0), 1e-5);
    EXPECT_LT(distanceFrom(a[a.count()], -5, 1), 1e-5);
    for (int i = 1; i <= a.count(); ++i) EXPECT_NEAR(distanceFrom(a[i], -5, 0), 1, 1e-5);
    // The second point lies only a short step from (-6, 0): y still below 0.1, x already past -6.
    EXPECT_LT(a[2].Y, 0.1f);
    EXPECT_GT(a[2].X, -6.0f) << "from the start the mirrored arc turns clockwise";
}

TEST(DxfEntities, BadValuesNameTheirLineAndConversionGoesOn) {
    const std::string bytes = textDxf(entities({{0, "LINE"}, {10, "east"}, {20, "1"}, {0, "POINT"}, {10, "2"}}));
    ConvertedDrawing c;
    kvr::dxf::DXFEntityOptions options;
    options.fileName = "walls.dxf";
    kvr::dxf::DXFEntities e(c.lists, c.layers, c.state, options);
    kvr::dxf::DxfPairReader r(bytes, "walls.dxf");
    int errors = 0;
    // Each pair is fed alone and any error caught around it, so the converter takes the pairs
    // after a bad one.
    while (r.next()) {
        try {
            e.pair(r.code(), r.raw(), r.line());
        } catch (const kvr::rt::Error& err) {
            ++errors;
            EXPECT_EQ(err.number(), kvr::rt::TypeMismatch);
            EXPECT_EQ(err.line(), 7);
            EXPECT_NE(err.description().find("walls.dxf"), std::string::npos) << err.description();
        }
    }
    e.endOfSection();
    EXPECT_EQ(errors, 1);
    // The refused X leaves the line's start at 0 while its Y of 1 is still taken, the end never
    // given reads 0,0, and the following point converts normally.
    EXPECT_EQ(briefs(c.lists.EntityList, c.count()), (std::vector<std::string>{"VS 0,1", "V 0,0", " 2,0"}));

    // Counts that lie: the vertices read are the polyline, whatever 90 says.
    for (int announced : {1, 100, -3, 2000000000}) {
        const ConvertedDrawing d = convertDrawing(lwpolyline("1", announced, 3));
        EXPECT_EQ(d.count(), 4) << announced;
    }
    // A drawing cut in half: the entity in hand still counts, nothing more.
    std::string whole = textDxf(entities(join({lwpolyline("0", 3, 3), point("5", "5", false)})));
    // Each prefix of the file, in steps of 7 bytes, is converted with its errors swallowed, and
    // must never give more than the three vertices and the point.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        ConvertedDrawing d;
        try {
            convertInto(d, whole.substr(0, cut));
        } catch (const kvr::rt::Error&) {
        }
        EXPECT_LE(d.count(), 4) << cut;
    }
}

// Coordinates in their usual and rarer forms read as std::from_chars reads
// the trimmed text; a text that is no number is refused.
TEST(DxfEntities, NumbersReadAsTheirTextSays) {
    const std::vector<std::string> numbers{"12.5", "  -7.25\t", ".5", "5.", "-0", "0012.50", "1e3", "1.5E-2",
                                           "500000.1234", "6000000.0001", "-0.000000000000000001",
                                           "12345678901234567890.5", "9007199254740993"};
    for (const std::string& text : numbers) {
        SCOPED_TRACE(text);
        const ConvertedDrawing d = convertDrawing({{0, "POINT"}, {10, text}, {20, "0"}});
        ASSERT_EQ(d.count(), 1);
        std::string trimmed = text;
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
        double expected = 0;
        // The expected value is what std::from_chars reads from the text with spaces and tabs
        // trimmed, compared after rounding to float as the record stores it.
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), expected);
        EXPECT_EQ(d[1].X, float(expected));
    }
    // Two points, a lone sign, a lone point and trailing letters are all refused with an error.
    for (const std::string& text : {"1.2.3", "-", ".", "12a"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(convertDrawing({{0, "POINT"}, {10, text}, {20, "0"}}), kvr::rt::Error);
    }
}

TEST(DxfEntities, BinaryTwinGivesTheSameEntries) {
    const std::string text = readBytes(fixture("dxf/entities.dxf"));
    DxfPairs pairs;
    // The fixture's pairs are read as text and written again as binary DXF, so both conversions
    // start from the same pairs.
    kvr::dxf::DxfPairReader r(text);
    while (r.next()) pairs.push_back({r.code(), std::string(r.raw())});
    PlanDrawContext.twipsPerPixelY = 15;
    ConvertedDrawing fromText, fromBinary;
    convertInto(fromText, text);
    convertInto(fromBinary, binaryDxf(pairs));
    ASSERT_GT(fromText.count(), 100);
    ASSERT_EQ(fromBinary.count(), fromText.count());
    for (int i = 1; i <= fromText.count(); ++i) {
        EXPECT_EQ(brief(fromBinary[i]), brief(fromText[i])) << i;
        EXPECT_EQ(fromBinary[i].Text(), fromText[i].Text()) << i;
        EXPECT_EQ(fromBinary[i].Colour, fromText[i].Colour) << i;
    }
    const auto& l = fromText.lists;
    // Counts of each kind in the fixture: 1 point, 1 circle, 2 texts, 1 line, 2 polylines, 1 arc,
    // 1 ellipse, 1 spline and 1 insert.
    EXPECT_EQ((std::vector<int>{l.No_Points, l.No_Circles, l.No_Texts, l.No_Lines, l.No_Polylines, l.No_Arcs,
                                l.No_Ellipses, l.No_Splines, l.No_Inserts}),
              (std::vector<int>{1, 1, 2, 1, 2, 1, 1, 1, 1}));
    EXPECT_EQ(fromText.layers.count, 2);
}

// A pair handed with its reader (numbers read as the reader reads them,
// coordinates, sizes and angles put straight in place) gives the very entries
// the same pair gives as code and text, on both roads: every kind with every
// code from 10 to 59, plain decimals and other forms of number alike.
TEST(DxfEntities, PairsHandedWithTheirReaderGiveWhatTheirTextsGive) {
    PlanDrawContext.twipsPerPixelY = 15;
    // A fixed seed gives the same random body on every run.
    std::mt19937 random(93);
    const char* kinds[] = {"LINE", "3DFACE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "VERTEX",
                           "SEQEND", "SPLINE", "MLINE", "INSERT", "TEXT", "MTEXT", "ATTRIB", "HATCH"};
    const char* numbers[] = {"12.5", "-0.25", "3", "1e2", " 4.5", "7.", ".125", "-400.0625", "0"};
    DxfPairs body;
    // 600 entities of random kinds on layers A and B, every fifth with a 70 flag, every seventh
    // with a text, and up to 13 random codes from 10 to 59 each.
    for (int e = 0; e < 600; ++e) {
        body.push_back({0, kinds[random() % std::size(kinds)]});
        body.push_back({8, e % 3 ? "A" : "B"});
        if (e % 5 == 0) body.push_back({70, e % 2 ? "1" : "0"});
        if (e % 7 == 0) body.push_back({1, e % 2 ? "Same" : "Other"});
        for (int k = int(random() % 14); k > 0; --k) {
            const int code = 10 + int(random() % 50);
            body.push_back({code, numbers[random() % std::size(numbers)]});
        }
    }
    for (const auto road : {kvr::dxf::DXFEntityRoad::Drawing, kvr::dxf::DXFEntityRoad::Block}) {
        SCOPED_TRACE(road == kvr::dxf::DXFEntityRoad::Block ? "block" : "drawing");
        const std::string bytes = textDxf(entities(body));
        ConvertedDrawing withReader, asText;
        // Both conversions read the same bytes; one hands the reader itself, the other the code,
        // raw text and line.
        for (ConvertedDrawing* c : {&withReader, &asText}) {
            kvr::dxf::DXFEntityOptions options;
            options.road = road;
            options.fileName = "drawing.dxf";
            kvr::dxf::DXFEntities conversion(c->lists, c->layers, c->state, options);
            kvr::dxf::DxfPairReader r(bytes, "drawing.dxf");
            while (r.next()) {
                if (c == &withReader) conversion.pair(r);
                else conversion.pair(r.code(), r.raw(), r.line());
            }
            conversion.endOfSection();
        }
        ASSERT_GT(asText.count(), 300);
        ASSERT_EQ(withReader.count(), asText.count());
        // Floats compare by their bits, so -0 and 0 differ, as do NaNs with other payloads.
        auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
        for (int i = 1; i <= asText.count(); ++i) {
            const DXFEntityRecord a = withReader[i], b = asText[i];
            ASSERT_EQ(std::make_tuple(bits(a.X), bits(a.Y), bits(a.Z), bits(a.RadiusOrRotation), int(a.Colour),
                                      int(a.IsCircle), int(a.IsVertex), int(a.IsInsert), int(a.IsText),
                                      int(a.StartsLine), a.LayerNo, a.VAlign, a.Text().str(), a.LineType().str(),
                                      bits(a.HeightOrScaleX()), bits(a.ScaleY())),
                      std::make_tuple(bits(b.X), bits(b.Y), bits(b.Z), bits(b.RadiusOrRotation), int(b.Colour),
                                      int(b.IsCircle), int(b.IsVertex), int(b.IsInsert), int(b.IsText),
                                      int(b.StartsLine), b.LayerNo, b.VAlign, b.Text().str(), b.LineType().str(),
                                      bits(b.HeightOrScaleX()), bits(b.ScaleY())))
                << "entry " << i;
        }
        const auto counts = [](const kvr::dxf::DXFEntityLists& l) {
            return std::vector<int>{l.No_Points, l.No_Circles, l.No_Texts, l.No_Lines, l.No_Polylines,
                                    l.No_Arcs, l.No_Ellipses, l.No_Splines, l.No_Inserts};
        };
        EXPECT_EQ(counts(withReader.lists), counts(asText.lists));
    }
}

// Texts met again are held once between their entries, each entry still
// with its own text and height: the same text at another height, and texts
// that take turns, keep theirs.
TEST(DxfEntities, RepeatedTextsAreHeldOnceAndEachKeepsItsHeight) {
    PlanDrawContext.twipsPerPixelY = 15;
    struct Text {
        std::string text, height;
        double value;
    };
    // Five texts in turn: one string at two heights, another string, an empty one, and the first
    // again at its first height.
    const std::vector<Text> cycle{{"Chainage 120+450", "2.5", 2.5}, {"Chainage 120+450", "5", 5}, {"MH1", "2.5", 2.5},
                                  {"", "2.5", 2.5}, {"Chainage 120+450", "2.5", 2.5}};
    DxfPairs body;
    for (int i = 0; i < 1000; ++i) {
        const Text& t = cycle[size_t(i) % cycle.size()];
        body.insert(body.end(), {{0, "TEXT"}, {8, "LABELS"}, {10, std::to_string(i)}, {20, "2"}, {40, t.height}, {1, t.text}});
    }
    const ConvertedDrawing d = convertDrawing(body);
    ASSERT_EQ(d.count(), 1000);
    for (int i = 1; i <= d.count(); ++i) {
        const Text& t = cycle[size_t(i - 1) % cycle.size()];
        ASSERT_EQ(d[i].Text(), t.text) << i;
        // entityTextHeight gives the stored height for a value, so the test does not repeat the
        // height formula.
        ASSERT_EQ(d[i].HeightOrScaleX(), kvr::dxf::entityTextHeight(t.value)) << i;
        ASSERT_EQ(d[i].Font(), "Arial") << i;
        // Each record keeps its own X, however many records share its text.
        ASSERT_EQ(d[i].X, float(i - 1)) << i;
    }
    // The cycle holds four text and height pairs, so at most six shared records are allowed for
    // 1000 texts.
    EXPECT_LE(d.lists.EntityList.sharedCount(), 1 + cycle.size()) << "one record for each text and height";
}
