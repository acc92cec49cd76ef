// The CAD entity data table: both ways of adding, the first record of a key
// kept, each add's break-line rule, absent tables.
#include <gtest/gtest.h>

#include "CadEntityData.h"

using namespace Lib_DWGImport;

namespace {
// Builds a record whose style fields all differ from defaults (colour 255, layer "KERB LINE",
// linetype DASHED, width 25, extents 1 to 4), so each check can see which values an add copies and
// which it leaves.
Mod_DWG record(const std::string& kind, const std::string& handle) {
    Mod_DWG r;
    r.KeyType = kind;
    r.setHandle(handle);
    r.p_Colour = 255;
    r.p_LayerName = "KERB LINE";
    r.p_Linetype = "DASHED";
    r.p_LineWidth = 25;
    r.p_Min_X = 1;
    r.p_Min_Y = 2;
    r.p_Max_X = 3;
    r.p_Max_Y = 4;
    return r;
}
}  // namespace

TEST(CadEntityData, OwnStyle) {
    std::optional<Lib_CADLayers::EntityTable> table;
    // The add writes only into a table that exists; it never creates one.
    Add_Entity_To_Dictionary(record("LINE", "1F3A"), {}, table);
    EXPECT_FALSE(table) << "an absent table stays absent";
    table.emplace();
    Add_Entity_To_Dictionary(record("LINE", "1F3A"), {}, table);
    // The key is the kind followed by the handle: "LINE" and "1F3A" give "LINE1F3A".
    ASSERT_NE(table->find("LINE1F3A"), nullptr);
    Lib_CADLayers::CAD_Layer_Data want;
    // The own-style add must produce exactly the record that Add_Entity fills from the same
    // record's values.
    want.Add_Entity("1F3A", "LINE", "DASHED", "KERB LINE", 255, 25, 1, 1, 2, 3, 4, false);
    EXPECT_EQ(*table->find("LINE1F3A"), want);
    // The layer key is the layer name with its space removed: "KERB LINE" becomes "KERBLINE".
    EXPECT_EQ(table->find("LINE1F3A")->LayerKey, "KERBLINE");
}

TEST(CadEntityData, GivenStyle) {
    std::optional<Lib_CADLayers::EntityTable> table;
    table.emplace();
    // Colour and linetype come from the arguments, not from the record; the empty last argument
    // becomes the layer key.
    Add_Entity_To_Dictionary_With_Style(record("ARC", "2B"), 65280, "HIDDEN", table, "");
    const Lib_CADLayers::CAD_Layer_Data& d = *table->find("ARC2B");
    EXPECT_EQ(d.Colour, 65280);
    EXPECT_EQ(d.LineType, "HIDDEN");
    EXPECT_EQ(d.layerName, "KERB LINE");
    EXPECT_EQ(d.LayerKey, "");
    EXPECT_EQ(d.LineWidth, 25);
    // This add copies no extents: maxX stays 0 although the record's is 3.
    EXPECT_EQ(d.maxX, 0);
    EXPECT_EQ(d.Break, 1);
}

TEST(CadEntityData, BreakLinesByKindAndAdd) {
    const struct {
        std::string kind;
        int16_t own, given;
    } cases[] = {{"LINE", 1, 1},   {"POLYLINE", 1, 1}, {"ELLIPSE", 1, 1}, {"ARC", 1, 1}, {"SPLINE", 1, 1},
                 {"CIRCLE", 1, 0}, {"TEXT", 0, 0},     {"POINT", 0, 0},   {"line", 0, 0}};
    // A LINE, POLYLINE, ELLIPSE, ARC or SPLINE breaks with either add. CIRCLE breaks only with the
    // own-style add. Any other kind breaks with neither, and "line" in lower case counts as
    // another kind.
    for (const auto& c : cases) {
        std::optional<Lib_CADLayers::EntityTable> own, given;
        own.emplace();
        given.emplace();
        Add_Entity_To_Dictionary(record(c.kind, "9"), {}, own);
        // Called without a layer key argument, so the given-style add uses its default.
        Add_Entity_To_Dictionary_With_Style(record(c.kind, "9"), 0, "", given);
        EXPECT_EQ(own->items()[0].second.Break, c.own) << c.kind;
        EXPECT_EQ(given->items()[0].second.Break, c.given) << c.kind;
    }
}

TEST(CadEntityData, TheFirstRecordOfAKeyStays) {
    for (bool ownFirst : {true, false}) {
        std::optional<Lib_CADLayers::EntityTable> table;
        table.emplace();
        Mod_DWG second = record("LINE", "7");
        second.p_Colour = 1;
        // Whichever add comes first, its colour 255 and linetype DASHED must survive the later
        // adds of the same key with colours 1 and 2 and linetype "X".
        if (ownFirst) Add_Entity_To_Dictionary(record("LINE", "7"), {}, table);
        else Add_Entity_To_Dictionary_With_Style(record("LINE", "7"), 255, "DASHED", table);
        Add_Entity_To_Dictionary(second, {}, table);
        Add_Entity_To_Dictionary_With_Style(second, 2, "X", table);
        // Keys are exact: another kind or letter case is another entity.
        Add_Entity_To_Dictionary(record("ARC", "7"), {}, table);
        Add_Entity_To_Dictionary(record("LINE", "7a"), {}, table);
        Add_Entity_To_Dictionary(record("LINE", "7A"), {}, table);
        // Only four keys remain: LINE7, ARC7, LINE7a and LINE7A.
        ASSERT_EQ(table->size(), 4u);
        EXPECT_EQ(table->find("LINE7")->Colour, 255);
        EXPECT_EQ(table->find("LINE7")->LineType, "DASHED");
    }
}
