// The text converters: the multi-line format codes one by one in their
// order, with every literal character kept; single-line texts, multi-line
// texts, attribute references and attribute definitions from the hand-made
// drawing (tests/fixtures/cad/curves_texts_blocks.dxf) with their lines,
// places, sizes and typefaces; and bad texts.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "CadConverters.h"
#include "CadSource.h"
#include "DWG_Attributes.h"
#include "Lib_AutocadText.h"
#include "PlanDrawContext.h"
#include "RtText.h"
#include "TestSupport.h"

using namespace Lib_DWGImport;
using kvr::cad::CadEntity;

namespace {

struct Drawing {
    kvr::cad::CadSource source;
    std::map<std::string, CadEntity> byHandle;
    CadFontTable fonts;
};

const Drawing& drawing() {
    static const Drawing d = [] {
        Drawing d{kvr::cad::CadSource::open(kvr::test::fixture("cad/curves_texts_blocks.dxf").string()), {}, {}};
        d.source.read([&](const CadEntity& e) { d.byHandle.emplace(e.handle, e); });
        for (const kvr::cad::CadBlockDefinition& b : d.source.blocks())
            for (const CadEntity& e : b.entities) d.byHandle.emplace(e.handle, e);
        d.fonts = CadFontTable(d.source.styles());
        return d;
    }();
    return d;
}

struct Converted {
    Conversion outcome;
    Mod_DWG record;
    int32_t texts = 0;
};

Converted convert(const CadEntity& e, const std::string& prefix = "") {
    CadConverterTable table;
    registerCadConverters(table);
    CadConversionInput in;
    in.entity = &e;
    in.layerName = e.layer;
    in.layerNo = 4;
    in.colour = 0x00FF00;
    in.importHandle = prefix;
    in.fonts = &drawing().fonts;
    CadEntityCounts counts;
    in.counts = &counts;
    RecordTable records;
    Converted c{convertEntity(table, in, "texts.dxf", records), {}, 0};
    if (c.outcome == Conversion::Kept) c.record = records.items().front().second;
    c.texts = counts.Count_Text;
    return c;
}

std::vector<std::string> linesOf(const Mod_DWG& r) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= r.NoPoints; ++i) out.push_back(r.Text(i));
    return out;
}

// Printer metrics for one test.
struct PrinterTwips {
    explicit PrinterTwips(float v) : saved(PlanDrawContext.twipsPerPixelY) { PlanDrawContext.twipsPerPixelY = v; }
    ~PrinterTwips() { PlanDrawContext.twipsPerPixelY = saved; }
    float saved;
};

}  // namespace

TEST(TextConversion, MultiLineCodesInTheirOrderKeepEveryLiteral) {
    // Each code of the clean-up, in its order, between literal text.
    struct Case {
        const char* name;
        std::string in, out;
    };
    const Case cases[] = {
        {"1 paragraph", "a\\Pb", "a\r\nb"},
        {"2 alignment", "a\\A1;b", "ab"},
        {"3 underline on", "a\\Lb", "ab"},
        {"4 underline off", "a\\lb", "ab"},
        {"5 overline on", "a\\Ob", "ab"},
        {"6 overline off", "a\\ob", "ab"},
        {"7 strike on", "a\\Kb", "ab"},
        {"8 strike off", "a\\kb", "ab"},
        {"9 wrap", "a\\Xb", "ab"},
        {"10 oblique", "a\\Q15;b", "ab"},
        {"11 stacked", "a\\S1^2;b", "a1/2b"},
        {"12 colour", "\\C1;Red", "Red"},
        {"13 tracking", "a\\T1.5;b", "ab"},
        {"14 hard space", "50\\~m", "50 m"},
        {"15 backslash", "A\\\\B", "A\\B"},
        {"16 open brace", "a\\{b", "a{b"},
        {"17 close brace", "a\\}b", "a}b"},
        {"18 height", "a\\H2.5x;b", "ab"},
        {"18 font", "a\\fArial|b1|i0;b", "ab"},
        {"18 both groups go", "\\H2;x\\fArial;y", "xy"},
        {"19 centred paragraph", "\\pxqc;Title", "Title"},
        {"20 indent at the start", "\\pxi-3,l3;Item", "Item"},
        {"20 indent inside", "List \\pxi-3,l3;Item", "List Item"},
        {"braces around groups", "{\\fArial|b0|i0|c0|p34;First\\PSecond}", "First\r\nSecond"},
        {"literal text beside a group", "Hello {\\C1;World}", "Hello World"},
        {"semicolons outside groups stay", "a;b {c}", "a;b c"},
        {"codes in their order: the backslash pair before P", "\\\\P", "\\P"},
        {"unbalanced braces", "{{a}b}}c{", "abc"},
        {"a group without its semicolon loses its code", "a\\C1b", "a1b"},
        {"unknown code stays", "a\\Zb", "a\\Zb"},
        {"trailing backslash stays", "end\\", "end\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanTextCodes(c.in, TextCodes::MultiLine), c.out) << c.name;
    // An attribute definition's shorter clean-up: line breaks, \A, \L and
    // groups; the other codes stay.
    EXPECT_EQ(cleanTextCodes("{\\H2;a\\Pb\\Lc\\~d}", TextCodes::AttributeDefinition), "a\r\nbc\\~d");
    // A single-line text: only groups and braces.
    EXPECT_EQ(cleanTextCodes("Price {approx}; \\P", TextCodes::Groups), "Price approx; \\P");
}

TEST(TextConversion, TextsFromTheDrawing) {
    const Drawing& d = drawing();
    // A single-line text: one point at the box's left, height - 0.1 above
    // its insertion point, its typeface from its style's font file.
    const CadEntity& t1 = d.byHandle.at("T1");
    const Converted t = convert(t1, "P");
    ASSERT_EQ(t.outcome, Conversion::Kept);
    EXPECT_EQ(t.record.KeyType, "TEXT");
    EXPECT_EQ(t.record.Handle(), "PT1");
    EXPECT_EQ(linesOf(t.record), std::vector<std::string>{"Abc"});
    EXPECT_EQ(t.record.X_Data(1), t1.box.min.x);
    EXPECT_DOUBLE_EQ(t.record.Y_Data(1), 20 + 2 - 0.1);
    EXPECT_EQ(t.record.Z_Data(1), 3);
    EXPECT_EQ(t.record.p_Font2Use(), "romans");
    EXPECT_EQ(t.record.p_Size(), 2);
    EXPECT_EQ(t.record.p_LineWidth, 1);
    EXPECT_EQ(t.record.p_LayerName, "CURVES");
    EXPECT_EQ(t.record.p_Colour, 0x00FF00);
    EXPECT_EQ(t.texts, 1);
    // A multi-line text: two lines down from its insertion point.
    const Converted m = convert(d.byHandle.at("M1"));
    EXPECT_EQ(linesOf(m.record), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(m.record.Y_Data(1), 50);
    EXPECT_DOUBLE_EQ(m.record.Y_Data(2), 50 - 2.6);
    EXPECT_EQ(m.record.Z_Data(2), 1);
    EXPECT_EQ(m.record.p_Ratio(), 30);
    EXPECT_EQ(m.record.p_Font2Use(), "arial");
    const Converted hello = convert(d.byHandle.at("M2"));
    EXPECT_EQ(linesOf(hello.record), std::vector<std::string>{"Hello World"});
    EXPECT_EQ(hello.record.p_Font2Use(), "Arial") << "a style the table does not know";
    // An attribute reference is a text too, placed at its insertion point.
    CadEntity attrib = t1;
    attrib.className = "AcDbAttribute";
    attrib.text = "A\\PB";
    const Converted a = convert(attrib);
    EXPECT_EQ(a.record.KeyType, "TEXT");
    EXPECT_EQ(linesOf(a.record), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a.record.Y_Data(1), 20);
    // Any other kind is not a text.
    CadEntity other = t1;
    other.className = "AcDbLeader";
    Mod_DWG r;
    CadConversionInput in;
    in.entity = &other;
    EXPECT_FALSE(Add_Text(r, in));
    EXPECT_FALSE(Add_AttDef(r, in));
}

TEST(TextConversion, AttributeDefinitionsSizeByThePrinter) {
    const CadEntity& def = drawing().byHandle.at("B3");
    struct Case {
        float twips;
        double size;
    };
    // 600 pixels per inch: 2.4 twips per pixel; none known: 96 pixels per inch.
    for (const Case& c : {Case{2.4f, 2.5 * 20 / (double(2.4f) * 5)}, Case{0, 2.5 * 20 / (15.0 * 5)}}) {
        PrinterTwips printer(c.twips);
        const Converted k = convert(def);
        ASSERT_EQ(k.outcome, Conversion::Kept);
        const Mod_DWG& r = k.record;
        EXPECT_EQ(r.KeyType, "ATTDEF");
        EXPECT_DOUBLE_EQ(r.p_Size(), c.size);
        EXPECT_EQ(r.p_AttribType(), "Species");
        EXPECT_EQ(r.p_Font2Use(), "romans");
        EXPECT_EQ(linesOf(r), (std::vector<std::string>{"OAK", "ASH"}));
        EXPECT_EQ(r.X_Data(1), 2);
        EXPECT_EQ(r.Y_Data(1), -1);
        EXPECT_DOUBLE_EQ(r.Y_Data(2), -1 - 2.6);
        EXPECT_EQ(r.p_Min_X, 2);
        EXPECT_EQ(r.p_Max_X, 2);
        EXPECT_EQ(r.p_Min_Y, -1);
        EXPECT_EQ(r.p_Max_Y, -1);
        EXPECT_EQ(k.texts, 1);
    }
    EXPECT_NEAR(2.5 * 20 / 12, 4.1667, 1e-4);
}

TEST(TextConversion, LinesAppendAndBadTextsEnd) {
    // Lines appended to an empty record: line k in point k + 1.
    CadEntity e;
    e.className = "AcDbMText";
    e.text = "one\\Ptwo\\Pthree\\Pfour\\Pfive\\Psix\\Pseven\\Peight\\Pnine\\Pten\\Peleven\\Ptwelve";
    e.textHeight = 1;
    const Converted k = convert(e);
    ASSERT_EQ(k.record.NoPoints, 12);
    EXPECT_EQ(k.record.Text(1), "one");
    EXPECT_EQ(k.record.Text(12), "twelve");
    EXPECT_DOUBLE_EQ(k.record.Y_Data(12), -11 * 1.1);
    EXPECT_EQ(k.record.Text(0), "") << "slot 0 holds no line";
    // A text of 100,000 characters, braces and codes throughout, converts
    // whole and quickly.
    std::string big;
    while (big.size() < 100000) big += "{\\C1;ab}\\P;";
    e.text = big;
    const auto t0 = std::chrono::steady_clock::now();
    const Converted b = convert(e);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(b.record.NoPoints, int32_t(big.size() / 11) + 1);
    EXPECT_EQ(b.record.Text(1), "ab");
    e.className = "AcDbText";
    e.text = std::string(100000, 'x') + "{";
    EXPECT_EQ(convert(e).record.Text(1).size(), 100000u);
}

TEST(TextConversion, StyleFacesAnswerAsTheFontTableForEveryNameMet) {
    // More style names than the faces keep, met in a shuffled order again
    // and again: each answer is the font table's own, whatever was met before.
    CadFontTable fonts;
    std::vector<std::string> names{"Standard", "other", "empty", ""};
    fonts.table().add("EMPTY");
    for (int i = 0; i < 24; ++i) {
        const std::string name = "Style-" + std::to_string(i);
        names.push_back(i % 3 ? name : kvr::rt::LCase(name));
        fonts.table().add(Lib_CADLayers::GenerateLayerKey(name)).TypeFace = "face" + std::to_string(i);
    }
    for (const Lib_Autocad::CadFonts* wrapped : {static_cast<const Lib_Autocad::CadFonts*>(&fonts),
                                                  static_cast<const Lib_Autocad::CadFonts*>(nullptr)}) {
        const CadStyleFaces faces(wrapped);
        EXPECT_EQ(faces.typeFace("STYLE5"), wrapped ? std::optional<std::string>("face5") : std::nullopt);
        uint32_t seed = 7;
        for (int k = 0; k < 400; ++k) {
            seed = seed * 1103515245u + 12345u;
            const std::string& name = names[(seed >> 8) % names.size()];
            EXPECT_EQ(faces.faceOf(name).str(), Lib_Autocad::Return_StyleTypeFace(wrapped, name)) << name << " at " << k;
        }
    }
    // A text converted with the faces takes the typeface it takes from the table.
    for (const auto& [handle, e] : drawing().byHandle) {
        if (e.className != "AcDbText" && e.className != "AcDbMText" && e.className != "AcDbAttributeDefinition") continue;
        const Converted plain = convert(e);
        CadConverterTable table;
        registerCadConverters(table);
        const CadStyleFaces faces(&drawing().fonts);
        CadConversionInput in;
        in.entity = &e;
        in.layerName = e.layer;
        in.fonts = &faces;
        RecordTable records;
        ASSERT_EQ(convertEntity(table, in, "texts.dxf", records), Conversion::Kept) << handle;
        EXPECT_EQ(records.items().front().second.p_Font2Use(), plain.record.p_Font2Use()) << handle;
    }
}
