// The "[Layers]" section through the presentation file's reader and writer:
// keyed by the layer key rule, written back byte for byte, names and
// descriptions with commas, quotes and line breaks kept safe, lines the
// reader does not take kept as they stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "Interaction.h"
#include "Lib_CADLayers.h"
#include "PRESENT.h"
#include "PresentationLine.h"
#include "RtText.h"
#include "TestSupport.h"

using namespace PRESENT;

namespace fs = std::filesystem;

namespace {
// A file as the writer writes it, its "[Layers]" section holding `lines`.
std::string fileWithLayers(const std::string& lines) {
    return PresentationText(PresentationData{}, {}) + "\r\n[Layers]\r\n" + lines;
}
// The number of the first line of `text` that holds `what`.
size_t lineOf(const std::string& text, const std::string& what) {
    const size_t at = text.find(what);
    return at == std::string::npos ? 0 : 1 + size_t(std::count(text.begin(), text.begin() + long(at), '\n'));
}
std::string layersSection(const std::string& text) {
    const size_t at = text.find("\r\n[Layers]\r\n");
    if (at == std::string::npos) return {};
    const size_t end = text.find("\r\n\r\n", at + 2);
    return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}
// The line read straight (when it is taken) and through its split fields,
// into tables and names that already hold a layer: the same table, names
// and highest number either way; a line the straight read declines leaves
// everything as it was.
void expectStraightAsSplit(const std::string& line, bool expectTaken) {
    SCOPED_TRACE(line);
    const auto start = [](std::optional<Lib_CADLayers::LayerTable>& table, std::vector<std::string>& names,
                          Lib_CADLayers::LayerNameIndex& index, int32_t& maxLayer) {
        table.emplace();
        table->put("KERBS", {"Kerbs", "X", 1, true, true, true, 0.2, "held", 256});
        names.assign(256, "");
        names.push_back("Kerbs");
        for (size_t i = 0; i < names.size(); ++i) index.tryAdd(kvr::rt::LCase(names[i]), int32_t(i));
        maxLayer = 256;
    };
    std::optional<Lib_CADLayers::LayerTable> straight, split;
    std::vector<std::string> straightNames, splitNames;
    Lib_CADLayers::LayerNameIndex straightIndex, splitIndex;
    int32_t straightMax = 0, splitMax = 0;
    start(straight, straightNames, straightIndex, straightMax);
    start(split, splitNames, splitIndex, splitMax);
    const bool taken = Lib_CADLayers::Add_Layer_From_Presentation_Line(straight, line, straightNames,
                                                                       straightIndex, straightMax);
    EXPECT_EQ(taken, expectTaken);
    if (taken) {
        std::vector<std::string> fields;
        const size_t n = splitLine(line, fields);
        EXPECT_TRUE(
            Lib_CADLayers::Add_Layer_From_Presentation_File(split, fields, n, splitNames, splitIndex, splitMax));
        EXPECT_EQ(kvr::test::ui().shown().size(), 0u);
    }
    EXPECT_EQ(straight, split);
    // A zero width keeps its sign either way.
    if (straight && split && straight->size() == split->size())
        for (size_t i = 0; i < split->size(); ++i)
            EXPECT_EQ(std::signbit(straight->items()[i].second.LineWidth),
                      std::signbit(split->items()[i].second.LineWidth));
    EXPECT_EQ(straightNames, splitNames);
    EXPECT_EQ(straightMax, splitMax);
    for (const std::string& name : splitNames)
        EXPECT_EQ(straightIndex.find(kvr::rt::LCase(name)), splitIndex.find(kvr::rt::LCase(name))) << name;
}
}  // namespace

TEST(PresentationLayers, ASectionOfPlainFieldsWritesBackByteForByte) {
    const std::string section =
        "\r\n[Layers]\r\n"
        "LAYER=Kerbs,CONTINUOUS,255,True,False,True,0.35,Kerb lines\r\n"
        "LAYER=Trees (new),,-1,False,True,True,0.2,\r\n"
        "LAYER=0,DASHED,16777215,True,True,False,1,Layer nought\r\n";
    PresentationData d;
    ASSERT_TRUE(ReadPresentationText(section, "site.prs", d));
    ASSERT_TRUE(d.layers);
    std::vector<std::string> keys;
    for (const auto& [k, l] : d.layers->items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"KERBS", "TREESNEW", "0"}));
    EXPECT_EQ(d.layers->find("TREESNEW")->Index, 257);
    EXPECT_EQ(layersSection(PresentationText(d, {})), section);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(PresentationLayers, NamesAndDescriptionsWithCommasQuotesAndLineBreaksSurvive) {
    const struct {
        std::string name, lineType, description, readName, readDescription;
    } cases[] = {
        {"Kerb, north", "DASHED", "kerbs, both sides", "Kerb, north", "kerbs, both sides"},
        {"Say \"hi\"", "A,B", "\"quoted\" first", "Say \"hi\"", "\"quoted\" first"},
        {"Two\r\nlines", "X", "one\nmore", "Two  lines", "one more"},
        {"Ends in a break\n", "X", "\rstarts with one", "Ends in a break ", " starts with one"},
        {"[Layers]\r\nLAYER=Injected", "", "", "[Layers]  Injected", ""},  // every "LAYER=" of a name goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresentationData d;
        d.layers.emplace();
        d.layers->put(Lib_CADLayers::GenerateLayerKey(c.name),
                      {c.name, c.lineType, 255, true, false, true, 0.5, c.description, 0});
        d.layers->put("NEXT", {"Next", "", 1, false, false, false, 0.2, "after it", 0});
        const std::string written = PresentationText(d, {});
        PresentationData back;
        ASSERT_TRUE(ReadPresentationText(written, "site.prs", back)) << written;
        ASSERT_TRUE(back.layers);
        ASSERT_EQ(back.layers->size(), 2u) << written;
        const Lib_CADLayers::KVR_Layers& l = back.layers->items()[0].second;
        EXPECT_EQ(l.Name, c.readName);
        EXPECT_EQ(l.LineType, c.lineType);
        EXPECT_EQ(l.Decription, c.readDescription);
        EXPECT_EQ(back.layers->find("NEXT")->Decription, "after it");
        EXPECT_TRUE(kvr::test::ui().shown().empty());
    }
}

TEST(PresentationLayers, ShortAndBadLayerLinesAreReportedFieldByFieldAndKept) {
    // "Kerb 2" lacks fields 5 to 8: four reports, each answered by going on;
    // the layer keeps the four fields it has and the defaults of a new
    // record (False, False, 0, empty) for the rest. "Words" has a flag that
    // is none: one report, and the flag keeps its default. Every layer is in
    // the table, in the model's names and in the section written back.
    const std::string text =
        "[Layers]\r\n"
        "LAYER=Kerbs,CONTINUOUS,255,True,False,True,0.35,Kerb lines\r\n"
        "LAYER=Kerb 2,CONTINUOUS,128,True\r\n"
        "LAYER=Words,,red,yes,True,True,0.2,\r\n"
        "LAYER=-.-,,1,True,True,True,0.2,punctuation only\r\n"
        "LAYER=Good,,1,True,True,True,0.2,kept\r\n";
    for (int i = 0; i < 5; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    PresentationData d;
    EXPECT_TRUE(ReadPresentationText(text, "bad.prs", d));
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].title, "Error in Add_Layer_From_Presentation_File");
        EXPECT_NE(shown[i].text.find("Subscript out of range in line 3 of bad.prs"), std::string::npos) << shown[i].text;
    }
    EXPECT_NE(shown[4].text.find("Type mismatch in line 4 of bad.prs"), std::string::npos) << shown[4].text;
    ASSERT_TRUE(d.layers);
    std::vector<std::string> keys;
    for (const auto& [k, l] : d.layers->items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"KERBS", "KERB2", "WORDS", "GOOD"}));
    const int32_t first = d.layers->find("KERBS")->Index;
    EXPECT_EQ(*d.layers->find("KERB2"),
              (Lib_CADLayers::KVR_Layers{"Kerb 2", "CONTINUOUS", 128, true, false, false, 0, "", first + 1}));
    EXPECT_EQ(*d.layers->find("WORDS"),
              (Lib_CADLayers::KVR_Layers{"Words", "", 0, false, true, true, 0.2, "", first + 2}));
    EXPECT_EQ(d.layers->find("GOOD")->Index, first + 4);
    ASSERT_GT(d.layerNames.size(), size_t(first + 4));
    EXPECT_EQ(d.layerNames[size_t(first + 1)], "Kerb 2");
    EXPECT_EQ(d.layerNames[size_t(first + 3)], "-.-");
    EXPECT_EQ(layersSection(PresentationText(d, {})),
              "\r\n[Layers]\r\n"
              "LAYER=Kerbs,CONTINUOUS,255,True,False,True,0.35,Kerb lines\r\n"
              "LAYER=Kerb 2,CONTINUOUS,128,True,False,False,0,\r\n"
              "LAYER=Words,,0,False,True,True,0.2,\r\n"
              "LAYER=Good,,1,True,True,True,0.2,kept\r\n");
}

TEST(PresentationLayers, LeavingAShortLineAddsNoLayerAndAShortLineOfAKnownLayerKeepsItsOtherFields) {
    const std::string text =
        "[Layers]\r\n"
        "LAYER=Kerbs,DASHED,255,True,True,True,0.35,Kerb lines\r\n"
        "LAYER=KERBS,CONTINUOUS,7\r\n"
        "LAYER=Lost,X,1,True\r\n";
    // The known layer: Ignore for fields 4 to 8; the new one: Cancel at its first missing field.
    for (int i = 0; i < 5; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    PresentationData d;
    EXPECT_TRUE(ReadPresentationText(text, "short.prs", d));
    EXPECT_EQ(kvr::test::ui().shown().size(), 6u);
    ASSERT_TRUE(d.layers);
    ASSERT_EQ(d.layers->size(), 1u);
    const Lib_CADLayers::KVR_Layers& k = *d.layers->find("KERBS");
    EXPECT_EQ(k.Name, "KERBS");
    EXPECT_EQ(k.LineType, "CONTINUOUS");
    EXPECT_EQ(k.Colour, 7);
    EXPECT_TRUE(k.Visible && k.IncModel && k.XSection);
    EXPECT_EQ(k.LineWidth, 0.35);
    EXPECT_EQ(k.Decription, "Kerb lines");
    for (const std::string& n : d.layerNames) EXPECT_NE(n, "Lost");
    // The line left is kept as it stood, after the layer before it.
    EXPECT_EQ(d.keptLayerLines, (std::vector<Lib_CADLayers::KeptLayerLine>{{"KERBS", "", "LAYER=Lost,X,1,True"}}));
}

TEST(PresentationLayers, ALineTheReaderDoesNotTakeIsReportedAndSavedBackAsItStoodInItsPlace) {
    // Lines short of fields, with a flag that is none and with a colour
    // beyond 32 bits, before, between and after the layers read: each is
    // reported (a box with OK alone, or with OK that retries the same
    // failure), none is taken, and a save without an edit writes each back
    // as it stood, blanks and all, in its place.
    const std::string section =
        "LAYER=Lost first,X,1,True\r\n"
        "LAYER=Kerbs,CONTINUOUS,255,True,False,True,0.35,Kerb lines\r\n"
        "  LAYER=Kerb 2,CONTINUOUS,128,True  \r\n"
        "LAYER=Words,,7,yes,True,True,0.2,\r\n"
        "LAYER=Trees,,1,True,True,True,0.2,kept\r\n"
        "LAYER=Big,,2147483648,True,True,True,0.2,x\r\n";
    kvr::test::TempDir dir;
    const fs::path file = dir / "site.prs";
    const std::string before = fileWithLayers(section);
    kvr::test::writeBytes(file, before);
    for (int i = 0; i < 4; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    PresentationData d;
    ASSERT_TRUE(ReadPresentationFile(file.string(), d));
    const auto& shown = kvr::test::ui().shown();
    const std::pair<std::string, std::string> reports[] = {{"Subscript out of range", "Lost first"},
                                                           {"Subscript out of range", "Kerb 2"},
                                                           {"Type mismatch", "Words"},
                                                           {"Overflow", "Big"}};
    ASSERT_EQ(shown.size(), std::size(reports));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].title, "Error in Add_Layer_From_Presentation_File");
        const std::string where =
            " in line " + std::to_string(lineOf(before, reports[i].second)) + " of " + file.string();
        EXPECT_NE(shown[i].text.find(reports[i].first + where), std::string::npos) << shown[i].text;
    }
    ASSERT_TRUE(d.layers);
    std::vector<std::string> keys;
    for (const auto& [k, l] : d.layers->items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"KERBS", "TREES"}));
    EXPECT_EQ(layersSection(PresentationText(d, {})), "\r\n[Layers]\r\n" + section);
    ASSERT_EQ(SavePresentationFile(file.string(), d, {}), 0);
    EXPECT_EQ(kvr::test::readBytes(file), before);
}

TEST(PresentationLayers, EditsOfOtherLayersSaveAroundAKeptLine) {
    // A kept line stays between the layers it stood between; with the one
    // before it gone it goes before the one after it, with both gone at the
    // end. The edited layers' lines change, and no other.
    using Lib_CADLayers::LayerTable;
    const std::string kerbs = "LAYER=Kerbs,CONTINUOUS,255,True,False,True,0.35,Kerb lines\r\n";
    const std::string kept = "LAYER=Kerb 2,CONTINUOUS,128,True\r\n";
    const std::string trees = "LAYER=Trees,,1,True,True,True,0.2,kept\r\n";
    const std::string walls = "LAYER=Walls,,2,True,True,True,0.2,\r\n";
    const struct {
        std::string edit;
        std::function<void(LayerTable&)> apply;
        std::string section;
    } cases[] = {
        {"none", [](LayerTable&) {}, kerbs + kept + trees + walls},
        {"colour of the layer before it", [](LayerTable& t) { t.find("KERBS")->Colour = 7; },
         "LAYER=Kerbs,CONTINUOUS,7,True,False,True,0.35,Kerb lines\r\n" + kept + trees + walls},
        {"description of the layer after it", [](LayerTable& t) { t.find("TREES")->Decription = "edited"; },
         kerbs + kept + "LAYER=Trees,,1,True,True,True,0.2,edited\r\n" + walls},
        {"a layer added", [](LayerTable& t) { t.put("FENCE", {"Fence", "", 3, true, true, true, 0.5, "new", 0}); },
         kerbs + kept + trees + walls + "LAYER=Fence,,3,True,True,True,0.5,new\r\n"},
        {"the layer before it removed", [](LayerTable& t) { t.remove("KERBS"); }, kept + trees + walls},
        {"the layer after it removed", [](LayerTable& t) { t.remove("TREES"); }, kerbs + kept + walls},
        {"both removed",
         [](LayerTable& t) {
             t.remove("KERBS");
             t.remove("TREES");
         },
         walls + kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        kvr::test::TempDir dir;
        const fs::path file = dir / "site.prs";
        kvr::test::writeBytes(file, fileWithLayers(kerbs + kept + trees + walls));
        PresentationData d;
        ASSERT_TRUE(ReadPresentationFile(file.string(), d));
        ASSERT_TRUE(d.layers);
        c.apply(*d.layers);
        ASSERT_EQ(SavePresentationFile(file.string(), d, {}), 0);
        EXPECT_EQ(kvr::test::readBytes(file), fileWithLayers(c.section));
    }
}

TEST(PresentationLayers, ALineTakenStraightFromItsTextMatchesItsFieldsReadOneByOne) {
    // Each line read straight (when it is taken) and through its split fields,
    // into tables and names that already hold a layer: the same table, names
    // and highest number either way. A line the straight read declines leaves
    // everything as it was.
    const struct {
        std::string line;
        bool taken;
    } cases[] = {
        {"LAYER=Kerbs,CONTINUOUS,255,True,False,True,0.35,Kerb lines", true},
        {"LAYER=kerbs , DASHED ,  -7 ,TRUE,false,tRuE, 1.5 ,  new text  ,extra,\"more\"", false},
        {"LAYER=kerbs , DASHED ,  -7 ,TRUE,false,tRuE, 1.5 ,  new text  ,extra,more", true},
        {"  LAYER=Été 2,,-0,False,False,False,-0,,", true},
        {"LAYER=Trees,,999999999,True,True,True,.5,a", true},
        {"LAYER=Trees,,2147483647,True,True,True,2.5e1,a", true},
        {"LAYER=Trees,,2147483648,True,True,True,0.2,a", false},   // colour overflows: reported
        {"LAYER=Trees,,3.5,True,True,True,0.2,a", true},           // rounded to even
        {"LAYER=Trees,,1e3,True,True,True,0.2,a", true},
        // Widths: plain decimals of up to fifteen digits and longer ones,
        // exponents, a point at either end, signs, and forms no number has.
        {"LAYER=Trees,,1,True,True,True,123456789012345,a", true},
        {"LAYER=Trees,,1,True,True,True,-1234567.89012345,a", true},
        {"LAYER=Trees,,1,True,True,True,0.30000000000000004,a", true},
        {"LAYER=Trees,,1,True,True,True,9007199254740993,a", true},
        {"LAYER=Trees,,1,True,True,True,0.000000000000001,a", true},
        {"LAYER=Trees,,1,True,True,True,00012.500,a", true},
        {"LAYER=Trees,,1,True,True,True,1.,a", true},
        {"LAYER=Trees,,1,True,True,True,-.5,a", true},
        {"LAYER=Trees,,1,True,True,True,-0.0,a", true},
        {"LAYER=Trees,,1,True,True,True,1.5e-3,a", true},
        {"LAYER=Trees,,1,True,True,True,.,a", false},
        {"LAYER=Trees,,1,True,True,True,-,a", false},
        {"LAYER=Trees,,1,True,True,True,1.2.3,a", false},
        {"LAYER=Trees,,1,True,True,True,+1,a", false},
        {"LAYER=Trees,,1,True,True,True,1 5,a", false},
        {"LAYER=Trees,,&H10,True,True,True,0.2,a", false},
        {"LAYER=Trees,,1,1,0,-1,0.2,a", false},                    // numeric flags
        {"LAYER=Trees,,1,True,True,True,0.2", false},              // seven fields
        {"LAYER=Trees,,1,True,True,True,0.2,a\"b", false},
        {std::string("LAYER=Trees,,1,True,True,True,0.2,a\0b", 37), false},
        {"LAYER=LAYER=Trees,,1,True,True,True,0.2,a", false},
        {"Trees,,1,True,True,True,0.2,a", false},
        {"LAYER=-.-,,1,True,True,True,0.2,a", false},              // no key
        {"LAYER=,,1,True,True,True,0.2,a", false},
    };
    for (const auto& c : cases) expectStraightAsSplit(c.line, c.taken);
}

TEST(PresentationLayers, NamesOfEveryLengthAndKindReadStraightAsThroughTheirFields) {
    // Names of 1 to 20 bytes from letters of both cases, digits, blanks,
    // signs, '=', "LAYER=" and non-ASCII letters, at every place in the name,
    // each line read both ways (short names are made whole in registers,
    // longer ones byte by byte).
    const std::string pieces[] = {"a", "Z", "m", "Q", "0", "9", " ", "-", "_", "=", "LAYER=", "\xC3\xA9", "@", "`", "[", "{"};
    uint32_t seed = 7;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 3000; ++round) {
        const size_t length = 1 + next() % 20;
        std::string name;
        while (name.size() < length) name += pieces[next() % std::size(pieces)];
        const std::string trimmed = std::string(kvr::rt::trimView(name));
        const bool taken = !Lib_CADLayers::GenerateLayerKey(trimmed).empty() &&
                           trimmed.find("LAYER=") == std::string::npos;
        expectStraightAsSplit("LAYER=" + name + (next() % 2 ? ",DASHED," : ",,") + std::to_string(next()) +
                                  ",True,false,TRUE,0.25,words " + std::to_string(round),
                              taken);
    }
}

TEST(PresentationLayers, ColoursOfEveryDigitCountReadStraightAsThroughTheirFields) {
    // Colours of 1 to 10 digits (leading zeros among them), with and without
    // a minus sign and blanks, each line read both ways; a colour past the
    // 32-bit range is declined and read through its fields.
    uint32_t seed = 11;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 2000; ++round) {
        const size_t digits = 1 + next() % 10;
        std::string colour = next() % 3 ? "" : "-";
        for (size_t i = 0; i < digits; ++i) colour += char('0' + next() % 10);
        const long long value = std::stoll(colour);
        const std::string blank = next() % 4 ? "" : " ";
        expectStraightAsSplit("LAYER=Kerbs " + std::to_string(round % 50) + ",DASHED," + blank + colour + blank +
                                  ",True,False,True,0.35,k",
                              value >= INT32_MIN && value <= INT32_MAX);
    }
}

TEST(PresentationLayers, NamesWithTheBytesBesideLettersAndDigitsReadStraightAsThroughTheirFields) {
    // The bytes just below and above A to Z, a to z and 0 to 9 are no part
    // of a key, wherever they stand in a short name.
    for (const std::string name : {"/0:9/", "@A[Z@", "`a{z`", "a/b:c@d[e`f{g", "9:0/", "Z[z{", "/:@[`{x"})
        expectStraightAsSplit("LAYER=" + name + ",DASHED,7,True,False,True,0.35,k", true);
}
