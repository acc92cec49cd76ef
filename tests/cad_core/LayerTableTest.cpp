// The CAD layer table: the key rule, the three ways layers are added, the
// "[Layers]" line reader and section writer, and the table operations.
#include <gtest/gtest.h>

#include "Lib_CADLayers.h"
#include "RtError.h"
#include "RtNumber.h"
#include "TestSupport.h"

using namespace Lib_CADLayers;

namespace {

// Gathers the keys in the table's own order, so tests can check order as well as content; an
// absent table gives an empty list.
std::vector<std::string> keysOf(const std::optional<LayerTable>& t) {
    std::vector<std::string> keys;
    if (t)
        for (const auto& [k, l] : t->items()) keys.push_back(k);
    return keys;
}

// Holds the state the presentation-file reader shares from line to line: the layer names seen so
// far, starting with one empty entry, a map from name to its entry, and the highest entry given
// out. One LayerLines must serve every line of a section, or names and indexes start again.
struct LayerLines {
    std::vector<std::string> names{""};  // entry 0 holds no name
    std::unordered_map<std::string, int32_t> lower;
    int32_t maxLayer = 0;
    // The field count passed is the whole vector's size, so a line with fewer fields than the
    // reader needs is seen as short.
    void read(std::optional<LayerTable>& table, std::vector<std::string> fields) {
        Add_Layer_From_Presentation_File(table, fields, fields.size(), names, lower, maxLayer);
    }
};

}  // namespace

// GenerateLayerKey drops every byte that is not an ASCII letter or digit and upper-cases the rest,
// so "Wall-1 (new)" becomes WALL1NEW and each byte of a multi-byte UTF-8 letter is dropped.
TEST(LayerKey, KeepsOnlyAsciiLettersAndDigitsUpperCased) {
    const struct {
        std::string name, key;
    } cases[] = {
        {"Wall-1 (new)", "WALL1NEW"},
        {"wall 1", "WALL1"},
        {"WALL_1", "WALL1"},
        {"Wall.1", "WALL1"},
        {"a/b\\c:d*e$f#g", "ABCDEFG"},
        {"(brackets)[and]{braces}", "BRACKETSANDBRACES"},
        {"Stra\xC3\x9F" "e \xC3\x84rger", "STRAERGER"},  // accented and other non-ASCII letters dropped
        {"line\r\nbreak", "LINEBREAK"},
        {"", ""},
        {" .-_,\"'", ""},
        {"\xC3\xA9\xC3\xA8", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GenerateLayerKey(c.name), c.key) << c.name;
}

// The short-text hash sees every byte and the length: a text of up to 40
// bytes with any one byte changed, or one byte longer, hashes otherwise.
TEST(LayerKey, TheShortTextHashSeesEveryByteAndTheLength) {
    const ShortTextHash hash;
    for (size_t n = 0; n <= 40; ++n) {
        std::string text;
        // Letters cycle A to Z and wrap, so texts past 26 bytes repeat letters and the hash must
        // still tell positions apart.
        for (size_t i = 0; i < n; ++i) text += char('A' + i % 26);
        const size_t h = hash(text);
        EXPECT_NE(hash(text + 'A'), h) << text;
        // Appending a zero byte must still change the hash, so the length counts, not just the
        // bytes' values.
        EXPECT_NE(hash(text + '\0'), h) << text;
        for (size_t i = 0; i < n; ++i) {
            std::string other = text;
            // Flipping the low bit of one byte at a time checks that each position reaches the
            // hash.
            other[i] ^= 1;
            EXPECT_NE(hash(other), h) << text << " at " << i;
        }
    }
}

TEST(LayerTable, ReaderLayersAreAddedAndRefreshed) {
    std::optional<LayerTable> t;
    // Arguments are name, colour, linetype and visibility; "--" has no letters or digits and so
    // gives the empty key.
    AddLayersToLayersList(t, {"--", 1, "X", true});
    EXPECT_FALSE(t) << "the empty key is never stored, nor does it make the table";
    AddLayersToLayersList(t, {"Wall-1", 255, "DASHED", false});
    ASSERT_TRUE(t);
    KVR_Layers& l = *t->find("WALL1");
    // A new reader layer takes name, linetype, colour and visibility from the call, and IncModel
    // true, XSection true, width 0.2, an empty description and Index 0 by default.
    EXPECT_EQ(l, (KVR_Layers{"Wall-1", "DASHED", 255, false, true, true, 0.2, "", 0}));
    // These fields are changed by hand to see which ones a later add of the same key keeps.
    l.IncModel = false;
    l.LineWidth = 0.5;
    l.Decription = "kept";
    l.Index = 7;
    AddLayersToLayersList(t, {"wall 1", 65280, "CONTINUOUS", true});
    // Re-adding under WALL1 replaces name, linetype, colour and visibility, keeps IncModel,
    // LineWidth and the description, and sets Index back to 0 from 7.
    EXPECT_EQ(*t->find("WALL1"), (KVR_Layers{"wall 1", "CONTINUOUS", 65280, true, false, true, 0.5, "kept", 0}));
    AddLayersToLayersList(t, {"WALL_1", 1, "", true});
    // Three spellings share the key WALL1, so they share one record.
    EXPECT_EQ(t->size(), 1u);
    EXPECT_EQ(t->find("WALL1")->Name, "WALL_1");
}

TEST(LayerTable, UserLayersTakeALinetypeOnlyOnce) {
    std::optional<LayerTable> t;
    Add_Layer_To_Dictionary(t, "Fence", 255, "ByLayer");
    // "ByLayer" is stored as an empty linetype; the user layer starts visible.
    EXPECT_EQ(*t->find("FENCE"), (KVR_Layers{"Fence", "", 255, true, true, true, 0.2, "", 0}));
    Add_Layer_To_Dictionary(t, "FENCE", 0, "BYBLOCK");
    // "BYBLOCK" also leaves the linetype empty, so a later real linetype can still be taken.
    EXPECT_EQ(t->find("FENCE")->LineType, "");
    Add_Layer_To_Dictionary(t, "fence", 0, "CONTINUOUS");
    EXPECT_EQ(t->find("FENCE")->LineType, "CONTINUOUS");
    Add_Layer_To_Dictionary(t, "fence", 0, "DASHED");
    // Once a linetype is held, DASHED is not taken; the name stays the first spelling and the
    // colour stays 255 although 0 was given.
    EXPECT_EQ(*t->find("FENCE"), (KVR_Layers{"Fence", "CONTINUOUS", 255, true, true, true, 0.2, "", 0}));
    // A name of punctuation gives the empty key and is not stored.
    Add_Layer_To_Dictionary(t, "***", 0, "DASHED");
    EXPECT_EQ(t->size(), 1u);
}

TEST(LayersSection, WrittenInTableOrderAndReadBack) {
    std::optional<LayerTable> t;
    t.emplace();
    // ZED is put before KERBS, so the written order is insertion order, not key order.
    t->put("ZED", {"Zed", "DASHED", 255, true, false, true, 0.2, "Last name first", 4});
    t->put("KERBS", {"Kerbs", "", -1, false, true, false, 1.0, "", 9});
    std::string text;
    WriteLayersInotPresentationFile(t, text);
    // Each layer is one CRLF-ended line after a blank line and the header; Index is not written,
    // and the width 1.0 is written as 1.
    EXPECT_EQ(text,
              "\r\n[Layers]\r\n"
              "LAYER=Zed,DASHED,255,True,False,True,0.2,Last name first\r\n"
              "LAYER=Kerbs,,-1,False,True,False,1,\r\n");

    std::optional<LayerTable> back;
    LayerLines lines;
    // The reader gets the line already split at commas, with "LAYER=" still on the name field.
    lines.read(back, {"LAYER=Zed", "DASHED", "255", "True", "False", "True", "0.2", "Last name first"});
    lines.read(back, {"LAYER=Kerbs", "", "-1", "False", "True", "False", "1", ""});
    ASSERT_EQ(keysOf(back), (std::vector<std::string>{"ZED", "KERBS"}));
    // Index comes from the name's entry in lines.names, here 1 and 2, not from the written text.
    EXPECT_EQ(*back->find("ZED"), (KVR_Layers{"Zed", "DASHED", 255, true, false, true, 0.2, "Last name first", 1}));
    EXPECT_EQ(*back->find("KERBS"), (KVR_Layers{"Kerbs", "", -1, false, true, false, 1, "", 2}));
    EXPECT_EQ(lines.names, (std::vector<std::string>{"", "Zed", "Kerbs"}));
    EXPECT_EQ(lines.maxLayer, 2);

    std::string none;
    // With no table nothing at all is appended, not even the header.
    WriteLayersInotPresentationFile(std::nullopt, none);
    EXPECT_EQ(none, "") << "no table, no section";
}

TEST(LayersSection, LinesOfOneKeyShareTheRecordAndTheName) {
    std::optional<LayerTable> t;
    LayerLines lines;
    // Booleans read "1", "true" and "True" as set.
    lines.read(t, {"LAYER=Wall-1", "A", "1", "1", "0", "true", "2.5", "first"});
    // "-1" also reads as set, "0" and "FALSE" as clear.
    lines.read(t, {"LAYER=wall-1", "B", "2", "FALSE", "-1", "0", "3", "second"});
    lines.read(t, {"LAYER=WALL_1", "C", "3.6", "True", "True", "True", "4", "third"});
    ASSERT_EQ(keysOf(t), (std::vector<std::string>{"WALL1"}));
    // The record takes every field of the last line; the colour 3.6 reads as 4, and Index 2 is the
    // entry "WALL_1" got.
    EXPECT_EQ(*t->find("WALL1"), (KVR_Layers{"WALL_1", "C", 4, true, true, true, 4, "third", 2}));
    // "wall-1" differs from "Wall-1" only in letter case and adds no entry; "WALL_1" differs
    // otherwise and adds one, though all three share the key WALL1.
    EXPECT_EQ(lines.names, (std::vector<std::string>{"", "Wall-1", "WALL_1"}));
    // A name of punctuation joins the model's names but not the table.
    lines.read(t, {"LAYER=-.-", "", "0", "True", "True", "True", "0", ""});
    EXPECT_EQ(t->size(), 1u);
    EXPECT_EQ(lines.names.back(), "-.-");
}

TEST(LayersSection, BadLinesRaiseAndChangeNothing) {
    const struct {
        std::vector<std::string> fields;
        int error;
    } cases[] = {
        {{"LAYER=Three", "fields", "only"}, kvr::rt::SubscriptOutOfRange},
        {{"LAYER=Words", "", "red", "yes", "True", "True", "0.2", ""}, kvr::rt::TypeMismatch},
        {{"LAYER=Empty", "", "1", "True", "", "True", "0.2", ""}, kvr::rt::TypeMismatch},
    };
    for (const auto& c : cases) {
        std::optional<LayerTable> t;
        LayerLines lines;
        // errorNumberOf runs the read and gives the number of the error it raised.
        EXPECT_EQ(kvr::test::errorNumberOf([&] { lines.read(t, c.fields); }), c.error) << c.fields[0];
        // The failing line must leave no table and no new name behind, so the field checks come
        // before anything is stored.
        EXPECT_FALSE(t);
        EXPECT_EQ(lines.names.size(), 1u);
    }
    // Words for numbers read as their leading number (0 when none).
    std::optional<LayerTable> t;
    LayerLines lines;
    lines.read(t, {"LAYER=Words", "", "red", "True", "True", "True", "wide", ""});
    // Number fields do not raise: "red" and "wide" both read as 0, unlike "yes" in a boolean
    // field.
    EXPECT_EQ(t->find("WORDS")->Colour, 0);
    EXPECT_EQ(t->find("WORDS")->LineWidth, 0);
}

TEST(LayersSection, AHeldLayerKeepsWhatAFailingFieldLeavesAndTakesACleanLineWhole) {
    // "kerbs,DASHED,red": the colour reads 0 (no number), the linetype
    // DASHED, and fields 4 to 8 are missing: five reports, each gone on
    // from, and the held record keeps those five. A clean line then
    // replaces every field. Both kinds of name index give the same.
    const std::vector<std::vector<std::string>> lines{
        {"LAYER=Kerbs", "CONTINUOUS", "255", "True", "False", "True", "0.35", "Kerb lines"},
        {"LAYER=kerbs", "DASHED", "red"},
        {"LAYER=Trees", "", "9", "True", "maybe", "False", "0.5", "trees"},
    };
    // The reader has one overload for the LayerNameIndex and one for the map; both must give the
    // same results.
    for (const bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "flat index" : "map");
        std::optional<LayerTable> t;
        std::vector<std::string> names{""};
        LayerNameIndex index;
        std::unordered_map<std::string, int32_t> map;
        int32_t maxLayer = 0;
        std::vector<int> errors;
        // goOn is given each field's read in turn; it records the number of any error the read
        // raises and returns true, so reading goes on to the next field.
        const FieldStep goOn = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const kvr::rt::Error& e) {
                errors.push_back(e.number());
            }
            return true;
        };
        const auto read = [&](const std::vector<std::string>& fields) {
            if (flat) Add_Layer_From_Presentation_File(t, fields, fields.size(), names, index, maxLayer, goOn);
            else Add_Layer_From_Presentation_File(t, fields, fields.size(), names, map, maxLayer, goOn);
        };
        for (const auto& line : lines) read(line);
        // The short kerbs line gives the first five reports and "maybe" the last; the clean line
        // read after this check adds none.
        EXPECT_EQ(errors, (std::vector<int>{9, 9, 9, 9, 9, 13}));
        EXPECT_EQ(*t->find("KERBS"), (KVR_Layers{"kerbs", "DASHED", 0, true, false, true, 0.35, "Kerb lines", 1}));
        // The new Trees record holds false where "maybe" failed, and keeps the fields after it.
        EXPECT_EQ(*t->find("TREES"), (KVR_Layers{"Trees", "", 9, true, false, false, 0.5, "trees", 2}));
        read({"LAYER=KERBS", "X", "1", "False", "True", "False", "1", "new"});
        // The clean line replaces every field, name included, while Index stays 1 from the name's
        // first entry.
        EXPECT_EQ(*t->find("KERBS"), (KVR_Layers{"KERBS", "X", 1, false, true, false, 1, "new", 1}));
        // Neither "kerbs" nor "KERBS" adds a name, as each differs from "Kerbs" only in letter
        // case.
        EXPECT_EQ(names, (std::vector<std::string>{"", "Kerbs", "Trees"}));
        EXPECT_EQ(maxLayer, 2);
        EXPECT_EQ(keysOf(t), (std::vector<std::string>{"KERBS", "TREES"}));
    }
}

TEST(LayersSection, FieldsWithCommasQuotesAndLineBreaksAreMadeSafe) {
    const struct {
        std::string text, written;
    } cases[] = {
        {"plain", "plain"},
        {"a, b", "\"a, b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {" padded ", "\" padded \""},
        {"two\r\nlines", "two  lines"},
        {"line\nand, comma", "\"line and, comma\""},
        {"\r\nbreak first", "\"  break first\""},  // a break at either end becomes a blank there
        {"break last\n", "\"break last \""},
        {"", ""},
    };
    // layerField turns each CR and each LF into one blank, then quotes the text when it holds a
    // comma or a quote or begins or ends with a blank, doubling any quote inside; an empty text
    // stays empty.
    for (const auto& c : cases) EXPECT_EQ(layerField(c.text), c.written) << c.text;
}

TEST(LayersSection, EveryFieldIsWrittenAsItsOwnFormAndNumbersAsCStr) {
    // The writer appends in place; each line must read as the line made field
    // by field: layerField for the texts (the name's quotes around
    // "LAYER="), CStr for the colour and the width, widths repeated or not.
    const KVR_Layers layers[] = {
        {"a, b", "DASHED", INT32_MIN, true, true, true, 0.35, "x"},
        {"name ", "", -1, false, false, false, 0.35, " desc"},
        {"Q\"uote", "dash,dot", 16777215, true, false, true, -0.0, "two\nlines"},
        {"Plain", "CONTINUOUS", 0, false, true, false, 0.1 + 0.2, ""},
        {"Big", "", INT32_MAX, true, true, true, 1e16, "wide"},
        {"Tiny", "", 7, true, true, true, 1.5e-7, ""},
    };
    std::optional<LayerTable> t;
    t.emplace();
    std::string expected = "\r\n[Layers]\r\n";
    for (const KVR_Layers& l : layers) {
        // Each layer is keyed as the reader would key it, so the table holds six distinct keys in
        // this order.
        t->put(GenerateLayerKey(l.Name), l);
        expected += layerField("LAYER=" + l.Name) + "," + layerField(l.LineType) + "," + kvr::rt::CStr(l.Colour) +
                    (l.Visible ? ",True" : ",False") + (l.IncModel ? ",True" : ",False") +
                    (l.XSection ? ",True," : ",False,") + kvr::rt::CStr(l.LineWidth) + "," + layerField(l.Decription) +
                    "\r\n";
    }
    std::string text;
    WriteLayersInotPresentationFile(t, text);
    EXPECT_EQ(text, expected);
    // The name's comma quotes the whole first field, "LAYER=" included, and INT32_MIN is written
    // in full.
    EXPECT_NE(text.find("\"LAYER=a, b\",DASHED,-2147483648,True,True,True,0.35,x\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"LAYER=name \",,-1,False,False,False,0.35,\" desc\"\r\n"), std::string::npos);
}

TEST(LayerTable, UnusedLayersAreFoundByKey) {
    // CadLayerTable is global; emplace gives this test a fresh, empty table.
    CadLayerTable.emplace();
    for (const char* name : {"Wall_1", "Kerb", "Fence", "Other"}) AddLayersToLayersList(CadLayerTable, {name, 0, "", true});
    std::optional<EntityTable> entities;
    entities.emplace();
    CAD_Layer_Data onWall;
    // Add_Entity keys the entity's layer from "Wall-1", giving WALL1.
    onWall.Add_Entity("1A", "LINE", "", "Wall-1", 0, 0, 1, 0, 0, 0, 0, false);
    entities->addFirst("LINE1A", onWall);
    CAD_Layer_Data styled;  // added with a given style: no layer key of its own
    styled.KeyType = "ARC";
    styled.Handle = "2B";
    styled.layerName = "kerb";
    entities->addFirst("ARC2B", styled);
    // Entry 0 is empty and 3 is the count after it, so only Wall_1, Kerb and Fence are candidates;
    // Other is never removed.
    const std::vector<std::string> drawingLayers{"", "Wall_1", "Kerb", "Fence"};
    RemoveUnusedLayers(drawingLayers, 3, entities);
    // Fence goes, as no entity uses it; Kerb stays through the styled entity's layerName "kerb"
    // alone.
    EXPECT_EQ(keysOf(CadLayerTable), (std::vector<std::string>{"WALL1", "KERB", "OTHER"}));
    // Nothing left to remove: every layer stays, under its own key.
    RemoveUnusedLayers(drawingLayers, 3, entities);
    EXPECT_EQ(keysOf(CadLayerTable), (std::vector<std::string>{"WALL1", "KERB", "OTHER"}));
    EXPECT_NE(CadLayerTable->find("KERB"), nullptr);

    RemoveUnusedLayers(drawingLayers, 3, std::nullopt);
    EXPECT_EQ(CadLayerTable->size(), 3u) << "no entity table: nothing removed";
    entities.emplace();
    RemoveUnusedLayers(drawingLayers, 3, entities);
    // With an empty entity table every candidate goes, and Other stays as it is not in the
    // drawing's list.
    EXPECT_EQ(keysOf(CadLayerTable), (std::vector<std::string>{"OTHER"}));
}

TEST(LayerTable, LayersInUseComeFromTheEntities) {
    // With no entities the in-use table is left absent.
    FillLayersInUseTable(std::nullopt);
    EXPECT_FALSE(LayersInUseTable) << "no layer table";
    for (const char* name : {"A", "B", "C"}) AddLayersToLayersList(CadLayerTable, {name, 0, "", true});
    std::optional<EntityTable> entities;
    entities.emplace();
    CAD_Layer_Data e;
    e.Add_Entity("1", "LINE", "", "c", 0, 0, 1, 0, 0, 0, 0, false);
    entities->addFirst("LINE1", e);
    e.Add_Entity("2", "LINE", "", "a", 0, 0, 1, 0, 0, 0, 0, false);
    entities->addFirst("LINE2", e);
    FillLayersInUseTable(entities);
    // The keys come in the layer table's order, A then C, although the entities name c before a.
    EXPECT_EQ(keysOf(LayersInUseTable), (std::vector<std::string>{"A", "C"}));

    // An edit in the in-use view goes back into the full table.
    LayersInUseTable->find("C")->Visible = false;
    // Each record of the in-use view is copied back under its key; B, not in the view, is
    // untouched.
    UpdateLayerDictionanries(CadLayerTable, LayersInUseTable);
    EXPECT_FALSE(CadLayerTable->find("C")->Visible);
    EXPECT_TRUE(CadLayerTable->find("B")->Visible);
}

TEST(LayerTable, LookupsAndVisibility) {
    EXPECT_EQ(Return_Layer_Details("A"), nullptr);
    EXPECT_FALSE(ReturnIsLayerOn(CadLayerTable, "A"));
    AddLayersToLayersList(CadLayerTable, {"a", 5, "", true});
    AddLayersToLayersList(CadLayerTable, {"b", 6, "", false});
    ASSERT_NE(Return_Layer_Details("A"), nullptr);
    EXPECT_EQ(Return_Layer_Details("A")->Colour, 5);
    // Lookups take the key as given: "a" is not made into "A".
    EXPECT_EQ(Return_Layer_Details("a"), nullptr) << "keys compare exactly";
    EXPECT_TRUE(ReturnIsLayerOn(CadLayerTable, "A"));
    // A held layer whose Visible is false reads as off, the same as a key not held.
    EXPECT_FALSE(ReturnIsLayerOn(CadLayerTable, "B"));
    EXPECT_FALSE(ReturnIsLayerOn(CadLayerTable, "C"));
}

TEST(EntityStyle, AddEntitySetsEverythingButTheIndex) {
    CAD_Layer_Data d;
    d.Index = 4;
    // The Index set above must survive, and the layer name's key follows the GenerateLayerKey
    // rule.
    d.Add_Entity("1F3A", "LINE", "DASHED", "Kerb line", 255, 25, 1, 1, 2, 3, 4, true);
    EXPECT_EQ(d.LayerKey, "KERBLINE");
    EXPECT_EQ(d.Index, 4);
    EXPECT_EQ(d.Handle, "1F3A");
    EXPECT_EQ(d.maxY, 4);
    EXPECT_TRUE(d.HasExtents);
}
