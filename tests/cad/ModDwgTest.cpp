// The CAD entity record: creation values, the shared conversion steps on the
// entities of a drawing, the nearest-point search, the spot-height test,
// linetype resolution, keeping or dropping converted records, and the text
// converters fed with records.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CadEntityConversion.h"
#include "CadEntityData.h"
#include "CadSource.h"
#include "CadTestDrawings.h"
#include "CadTextTables.h"
#include "Lib_AutocadText.h"
#include "Mod_DWG.h"
#include "RtError.h"

using kvr::cad::CadEntity;
using kvr::cad::CadSource;

namespace {

// Parses the test drawing once, on the first call, and keeps what spaceEntities returns for every
// test in this file. Tests pick entities from it by handle.
const std::vector<CadEntity>& drawing() {
    static const std::vector<CadEntity> entities = [] {
        CadSource s(kvr::test::everyKindText(), "every_kind.dxf");
        s.readAll();
        return s.spaceEntities();
    }();
    return entities;
}
// Linear search by handle. A handle the drawing lacks throws, so the test fails at once rather
// than reading a wrong entity.
const CadEntity& entity(const std::string& handle) {
    for (const CadEntity& e : drawing())
        if (e.handle == handle) return e;
    throw std::runtime_error("no entity " + handle);
}

// Takes the layer name and linetype from the entity. The layer number 2 and colour 0x123456 are
// fixed values the tests look for in the record.
CadConversionInput inputFor(const CadEntity& e) {
    CadConversionInput in;
    in.entity = &e;
    in.layerName = e.layer;
    in.layerNo = 2;
    in.colour = 0x123456;
    in.linetype = e.linetype;
    return in;
}

// A line converter made of the shared steps only: start and end through
// the coordinate fix, the level filter and the unit scale.
bool convertLine(Mod_DWG& r, const CadConversionInput& in) {
    // beginConversion comes first because it sets the kind, handle, layer and colour that the
    // checks read. When takePoint returns false the line is abandoned and false is returned. The
    // lists are sized after the first point is taken but before any point is appended.
    r.beginConversion("LINE", in);
    double x, y, z;
    if (!r.takePoint(in, in.entity->start, x, y, z, true)) return false;
    r.sizePointLists(2);
    r.appendPoint(x, y, z);
    if (!r.takePoint(in, in.entity->end, x, y, z, true)) return false;
    r.appendPoint(x, y, z);
    return true;
}

// A text record from a TEXT entity, as the text converter will make it.
Mod_DWG textRecord(const std::string& text, double x, double y, double z, int32_t layer) {
    Mod_DWG r;
    CadEntity e;
    e.type = "TEXT";
    e.handle = "T" + text;
    e.layer = layer == 1 ? "Shown" : "Hidden";
    e.position = {x, y, z};
    CadConversionInput in = inputFor(e);
    in.layerNo = layer;
    r.beginConversion("TEXT", in);
    r.p_LayerNo = layer;
    r.sizePointLists(1);
    double px, py, pz;
    EXPECT_TRUE(r.takePoint(in, e.position, px, py, pz, false));
    r.appendPoint(px, py, pz);
    // Text slot 0 stays empty and the text itself is entry 1, where the converters and
    // IsText_SportHight read it.
    r.setAll_Text({"", text});
    // Size 2 becomes height 4 once the text converter below scales by 2.
    r.setP_Size(2);
    r.setP_Rotation(0.5);
    return r;
}

}  // namespace

// A fresh record has no points, a unit of 1, an empty kind and handle, and zero extents. Its lists
// hold only slot 0, hence All_X_Data's size of 1.
TEST(ModDwg, ANewRecord) {
    Mod_DWG r;
    EXPECT_EQ(r.NoPoints, 0);
    EXPECT_EQ(r.p_Unit(), 1.0);
    EXPECT_EQ(r.KeyType, "");
    EXPECT_EQ(r.Handle(), "");
    EXPECT_EQ(r.p_Min_X, 0);
    EXPECT_EQ(r.p_Max_Y, 0);
    EXPECT_EQ(r.HatchLoopCount(), 0);
    EXPECT_EQ(r.InnerHandleCount(), 0);
    EXPECT_TRUE(r.attributes().empty());
    EXPECT_EQ(r.All_X_Data().size(), 1u);
}

// A fresh record's lists are the single slot 0 until written; a list
// written empty stays empty through copies and assignments, and writing one
// list leaves the others as they were.
TEST(ModDwg, ListsKeepWhatWasWrittenThroughCopies) {
    Mod_DWG fresh;
    Mod_DWG written;
    // Writing a list empty removes slot 0 as well. Pushing onto bulges appends after slot 0,
    // giving {0, 0.5}.
    written.setAll_Text({});
    written.setAll_X_Data({});
    written.addHatchLoop(CAD_HatchLoopDetails{});
    written.innerHandles().push_back("2F");
    written.bulges().push_back(0.5);
    Mod_DWG assigned;
    assigned = written;
    // The written record, a copy and an assigned record must read alike. The assigned one started
    // fresh, so assignment has to replace its slot-0 lists.
    const Mod_DWG copies[] = {written, Mod_DWG(written), assigned};
    for (const Mod_DWG& r : copies) {
        EXPECT_TRUE(r.All_Text().empty());
        EXPECT_TRUE(r.All_X_Data().empty());
        EXPECT_EQ(r.All_Y_Data(), std::vector<double>{0.0});
        EXPECT_EQ(r.HatchLoopCount(), 1);
        EXPECT_EQ(r.InnerHandleCount(), 1);
        EXPECT_EQ(const_cast<Mod_DWG&>(r).bulges(), (std::vector<double>{0.0, 0.5}));
    }
    // Text is bounds-checked: index 0 of an emptied list throws out_of_range, and a fresh list has
    // index 0 only.
    EXPECT_THROW((void)written.Text(0), std::out_of_range);
    EXPECT_EQ(fresh.Text(0), "");
    EXPECT_THROW((void)fresh.Text(1), std::out_of_range);
    EXPECT_EQ(fresh.All_Text(), std::vector<std::string>{""});
    EXPECT_EQ(fresh.Z_Data(0), 0.0);
    EXPECT_EQ(fresh.HatchObject(0).PointCount(), CAD_HatchLoopDetails{}.PointCount());
    // A record written over by a fresh one is fresh again.
    Mod_DWG again = written;
    again = Mod_DWG();
    EXPECT_EQ(again.All_Text(), std::vector<std::string>{""});
    EXPECT_EQ(again.All_X_Data(), std::vector<double>{0.0});
    EXPECT_EQ(again.InnerHandleCount(), 0);
}

// The values only some kinds set read as a fresh record's until set (0,
// the unit 1, texts empty); a copy or an assignment holds its own, and a
// A record that holds both the values of curves and those of texts (a block
// reference: its scales and its rotation) keeps every one, whichever kind of
// value it was given first, through copies, assignments and moves.
TEST(ModDwg, CurveAndTextValuesSetInAnyOrderAllStay) {
    using Step = void (*)(Mod_DWG&);
    // Each step sets one group of values; the commas chain the calls into one expression.
    const Step curve = [](Mod_DWG& r) { r.setS_X(1.5), r.setP_Scale_Y(2.5), r.setP_Block("TREE"); };
    const Step text = [](Mod_DWG& r) {
        r.setP_Rotation(0.25), r.setP_Size(3), r.setP_Font2Use("Arial"), r.setAll_Text({"", "MH1"});
    };
    const Step lists = [](Mod_DWG& r) { r.bulges().push_back(0.5), r.innerHandles().push_back("2F"); };
    const std::vector<std::vector<Step>> orders = {
        {curve, text}, {text, curve}, {lists, curve, text}, {curve, lists, text}, {text, lists, curve}, {text},
        {curve},       {lists},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        Mod_DWG r;
        bool hasCurve = false, hasText = false, hasLists = false;
        for (Step s : orders[o]) {
            s(r);
            // Captureless lambdas convert to function pointers, so each step is identified by
            // comparing pointers with the three named steps.
            hasCurve |= s == curve, hasText |= s == text, hasLists |= s == lists;
        }
        Mod_DWG assigned;
        // The assigned record starts with size 9. A record without text values must therefore
        // overwrite it with 0 on assignment rather than keep it.
        assigned.setP_Size(9);
        assigned = r;
        Mod_DWG copy(r), temp(r);
        // temp is a copy made only to be moved from, so r stays intact for the checks.
        Mod_DWG moved(std::move(temp));
        // Every value left unset reads as in a fresh record: 0, a unit of 1, empty strings, a text
        // list of slot 0 only and bulges of {0}.
        for (Mod_DWG* m : {&r, &assigned, &copy, &moved}) {
            EXPECT_EQ(m->s_X(), hasCurve ? 1.5 : 0) << o;
            EXPECT_EQ(m->p_Scale_Y(), hasCurve ? 2.5 : 0) << o;
            EXPECT_EQ(m->p_Block(), hasCurve ? "TREE" : "") << o;
            EXPECT_EQ(m->p_Unit(), 1) << o;
            EXPECT_EQ(m->p_Rotation(), hasText ? 0.25 : 0) << o;
            EXPECT_EQ(m->p_Size(), hasText ? 3 : 0) << o;
            EXPECT_EQ(m->p_Font2Use(), hasText ? "Arial" : "") << o;
            EXPECT_EQ(m->All_Text(), (hasText ? std::vector<std::string>{"", "MH1"} : std::vector<std::string>{""})) << o;
            EXPECT_EQ(m->InnerHandleCount(), hasLists ? 1 : 0) << o;
            EXPECT_EQ(m->bulges(), (hasLists ? std::vector<double>{0, 0.5} : std::vector<double>{0})) << o;
        }
    }
}

// record assigned a fresh one reads them fresh again.
TEST(ModDwg, KindValuesReadFreshUntilSetAndEachCopyHoldsItsOwn) {
    // Reads the 22 numeric kind values in a fixed order. A fresh record gives 0 for all of them
    // except p_Unit, the 18th, which is 1.
    auto values = [](const Mod_DWG& r) {
        return std::vector<double>{r.s_X(), r.s_Y(), r.s_Z(), r.e_X(), r.e_Y(), r.e_Z(), r.p_arcLength(),
                                   r.pX_Major(), r.pY_Major(), r.pX_Minor(), r.pY_Minor(), r.pX_MajorRadius(),
                                   r.pX_MinorRadius(), r.p_Ratio(), r.p_Scale_X(), r.p_Scale_Y(), r.p_Scale_Z(),
                                   r.p_Unit(), r.SweepAngle(), r.AxisAngle(), r.AxisLength(),
                                   double(r.p_NoTotalSplinePts())};
    };
    const std::vector<double> fresh = values(Mod_DWG());
    EXPECT_EQ(fresh, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    Mod_DWG a;
    a.setS_X(1), a.setS_Y(2), a.setS_Z(3), a.setE_X(4), a.setE_Y(5), a.setE_Z(6), a.setP_arcLength(7);
    a.setPX_Major(8), a.setPY_Major(9), a.setPX_Minor(10), a.setPY_Minor(11), a.setPX_MajorRadius(12);
    a.setPX_MinorRadius(13), a.setP_Ratio(14), a.setP_Scale_X(15), a.setP_Scale_Y(16), a.setP_Scale_Z(17);
    a.setP_Unit(18), a.setSweepAngle(19), a.setAxisAngle(20), a.setAxisLength(21), a.setP_NoTotalSplinePts(22);
    a.setP_Block("TREE");
    a.setP_AttribType("Elevation");
    std::vector<double> set(22);
    // The setters above gave each value its 1-based place in that order, so the expected list is 1
    // through 22.
    for (size_t i = 0; i < set.size(); ++i) set[i] = double(i + 1);
    EXPECT_EQ(values(a), set);
    Mod_DWG copy = a, assigned;
    assigned = a;
    // Changing the copy and the assigned record leaves a untouched. Each of them keeps the strings
    // it was copied with and did not change.
    copy.setS_X(-1), copy.setP_Block("BUSH");
    assigned.setP_Unit(-2), assigned.setP_AttribType("Other");
    EXPECT_EQ(values(a), set);
    EXPECT_EQ(a.p_Block(), "TREE");
    EXPECT_EQ(a.p_AttribType(), "Elevation");
    EXPECT_EQ(copy.s_X(), -1);
    EXPECT_EQ(copy.p_Block(), "BUSH");
    EXPECT_EQ(copy.p_AttribType(), "Elevation");
    EXPECT_EQ(assigned.p_Unit(), -2);
    EXPECT_EQ(assigned.p_Block(), "TREE");
    Mod_DWG moved = std::move(copy);
    EXPECT_EQ(moved.p_Block(), "BUSH");
    // Assigning a fresh record clears the numbers and the strings alike.
    a = Mod_DWG();
    EXPECT_EQ(values(a), fresh);
    EXPECT_EQ(a.p_Block(), "");
    EXPECT_EQ(a.p_AttribType(), "");
}

TEST(ModDwg, SharedStepsOnTheDrawingsEntities) {
    const CadEntity& line = entity("40");
    CadConversionInput in = inputFor(line);
    // The import handle is prefixed to the entity handle, so 1A0 and 40 give 1A040. With no prefix
    // the handle is 40 alone.
    in.importHandle = "1A0";
    Mod_DWG r;
    ASSERT_TRUE(convertLine(r, in));
    EXPECT_EQ(r.KeyType, "LINE");
    EXPECT_EQ(r.Handle(), "1A040");
    EXPECT_EQ(r.p_LayerNo, 2);
    EXPECT_EQ(r.p_LayerName, "KERB, NORTH");
    // The layer key is the layer name without its comma and space.
    EXPECT_EQ(r.p_LayerKey, "KERBNORTH");
    EXPECT_EQ(r.p_Colour, 0x123456);
    EXPECT_EQ(r.p_Linetype, "BYLAYER");
    EXPECT_EQ(r.p_LineWidth, 25);
    EXPECT_EQ(r.p_Min_X, 500000);
    EXPECT_EQ(r.p_Max_Y, 6000005);
    EXPECT_EQ(r.NoPoints, 2);
    EXPECT_EQ(r.X_Data(2), 500010);
    EXPECT_EQ(r.Z_Data(1), 10);
    in.importHandle.clear();
    Mod_DWG plain;
    ASSERT_TRUE(convertLine(plain, in));
    EXPECT_EQ(plain.Handle(), "40");

    // The unit scale reaches the points but not the extents.
    in.blockUnit = 0.001;
    Mod_DWG scaled;
    ASSERT_TRUE(convertLine(scaled, in));
    // A unit of 0.001 turns start X 500000 into 500 and end Z 12 into 0.012. p_Max_X stays at the
    // unscaled 500010.
    EXPECT_DOUBLE_EQ(scaled.X_Data(1), 500);
    EXPECT_DOUBLE_EQ(scaled.Z_Data(2), 0.012);
    EXPECT_EQ(scaled.p_Max_X, 500010);

    // The arc of extrusion (0, 0, -1) reaches the record in world coordinates.
    const CadEntity& arc = entity("43");
    Mod_DWG a;
    double x, y, z;
    a.beginConversion("ARC", inputFor(arc));
    // For this arc takePoint returns x -10 and z -2.
    ASSERT_TRUE(a.takePoint(inputFor(arc), arc.position, x, y, z, false));
    EXPECT_EQ(x, -10);
    EXPECT_EQ(z, -2);
    EXPECT_EQ(a.p_Min_X, -12);
    EXPECT_EQ(a.p_Linetype, "BYLAYER");
}

TEST(ModDwg, EachLevelLimitHoldsOnItsOwn) {
    // Levels 10 (start) and 12 (end).
    const struct {
        double low, high;
        bool kept;
    } cases[] = {
        {Mod_DWG::NoLowerLimit, Mod_DWG::NoUpperLimit, true},
        {0, Mod_DWG::NoUpperLimit, true},
        {11, Mod_DWG::NoUpperLimit, false},  // one open side no longer switches the filter off
        {Mod_DWG::NoLowerLimit, 11, false},
        {Mod_DWG::NoLowerLimit, 12, true},
        {10, 12, true},  // limits are inclusive
        {10, 11.999, false},
        {10.001, 20, false},
    };
    // The line's start is at level 10 and its end at 12, and each point meets the limits on its
    // own. A lower limit of 11 drops the start, an upper limit of 11 drops the end, and a limit
    // equal to a level keeps that point.
    for (const auto& c : cases) {
        CadConversionInput in = inputFor(entity("40"));
        in.importLevelMin = c.low;
        in.importLevelMax = c.high;
        Mod_DWG r;
        EXPECT_EQ(convertLine(r, in), c.kept) << c.low << " to " << c.high;
    }
}

TEST(ModDwg, RejectedAndRepeatedRecordsAreNotKept) {
    Lib_DWGImport::CadConverterTable converters;
    // Only AcDbLine gets a converter in this table, so entity 41 finds none.
    converters.add("AcDbLine", convertLine);
    Lib_DWGImport::RecordTable records;
    CadConversionInput in = inputFor(entity("40"));
    using C = Lib_DWGImport::Conversion;
    // Kept stores the record under its handle, together with the file name given.
    EXPECT_EQ(Lib_DWGImport::convertEntity(converters, in, "every_kind.dxf", records), C::Kept);
    EXPECT_EQ(records.find("40")->FileName(), "every_kind.dxf");
    in.colour = 1;
    // A second record for handle 40 comes back as Duplicate and is not stored. The first, with
    // colour 0x123456, stays although the new input has colour 1.
    EXPECT_EQ(Lib_DWGImport::convertEntity(converters, in, "again.dxf", records), C::Duplicate);
    EXPECT_EQ(records.find("40")->p_Colour, 0x123456) << "the first record of a handle stays";
    in.importHandle = "X";
    in.importLevelMin = 100;
    // A level minimum of 100 rejects a line at levels 10 and 12. Nothing is stored, neither under
    // X40 nor under an empty key.
    EXPECT_EQ(Lib_DWGImport::convertEntity(converters, in, "f", records), C::Rejected);
    EXPECT_FALSE(records.contains("X40"));
    EXPECT_FALSE(records.contains("")) << "no record under the empty key";
    CadConversionInput point = inputFor(entity("41"));
    EXPECT_EQ(Lib_DWGImport::convertEntity(converters, point, "f", records), C::NoConverter);
    // Of the four calls, only the first stored a record.
    EXPECT_EQ(records.size(), 1u);
}

TEST(ModDwg, LevelsReadBackAsMinus999UnderTheOption) {
    Mod_DWG r;
    r.sizePointLists(2);
    r.appendPoint(1, 2, 0);
    r.appendPoint(1, 2, 0.0001);
    r.p_Z1 = 5;
    r.setE_Z(0);
    EXPECT_EQ(r.Z_Data(1), 0);
    // With the option on, Z_Data reads a stored 0 as -999 but 0.0001 as itself. r_Z1 of 5 is
    // unaffected. The end level, set to 0, and r_Z0, never set here, both read -999.
    r.Import_levels_as_Minus_Nine_Nine_Nine = true;
    EXPECT_EQ(r.Z_Data(1), -999);
    EXPECT_EQ(r.Z_Data(2), 0.0001);
    EXPECT_EQ(r.r_Z1(), 5);
    EXPECT_EQ(r.r_Z2(), -999);
    EXPECT_EQ(r.r_Z0(), -999);
    EXPECT_EQ(r.All_Z_Data()[1], 0) << "stored values never change";
}

TEST(ModDwg, NearestPoint) {
    auto listRecord = [](const std::string& kind, std::vector<std::array<double, 3>> points) {
        Mod_DWG r;
        r.KeyType = kind;
        r.sizePointLists(int32_t(points.size()));
        for (const auto& p : points) r.appendPoint(p[0], p[1], p[2]);
        return r;
    };
    auto single = [](const std::string& kind, double x, double y, double z) {
        Mod_DWG r;
        r.KeyType = kind;
        r.p_X1 = x;
        r.p_Y1 = y;
        r.p_Z1 = z;
        return r;
    };
    // Which flags admit which kinds: points admit circles, blocks admit inserts and texts admit
    // TEXT. Lines alone admit neither circles nor texts, and HATCH is never searched.
    const struct {
        std::string name;
        Mod_DWG record;
        double x, y, start;
        bool points, lines, texts, blocks, ignoreNulls;
        bool found;
        int32_t number;
        double distance;
    } cases[] = {
        {"a tie goes to the later point", listRecord("LINE", {{0, 0, 0}, {10, 0, 0}}), 5, 0, 100, true, true, true, true,
         false, true, 2, 5},
        {"the walk stops within 0.0005", listRecord("POLYLINE", {{0.0003, 0, 0}, {0, 0, 0}}), 0, 0, 100, true, true,
         true, true, false, true, 1, 0.0003},
        {"no list point under 0.0005 on entry", listRecord("SPLINE", {{0, 0, 0}}), 0, 0, 0.0005, true, true, true, true,
         false, false, 0, 0.0005},
        {"a point at -999 is ignored", single("POINT", 1, 1, -999), 1, 1, 100, true, true, true, true, true, false, 0,
         100},
        {"a circle by its centre with points shown", single("CIRCLE", 3, 4, 0), 0, 0, 100, true, false, false, false,
         false, true, 1, 5},
        {"a circle with lines shown only", single("CIRCLE", 3, 4, 0), 0, 0, 100, false, true, false, false, false,
         false, 0, 100},
        {"an insert with blocks shown", single("INSERT", 3, 4, 0), 0, 0, 100, false, false, false, true, false, true, 1,
         5},
        {"texts with texts shown", listRecord("TEXT", {{6, 8, 0}}), 0, 0, 100, false, false, true, false, false, true,
         1, 10},
        {"texts with lines shown only", listRecord("TEXT", {{6, 8, 0}}), 0, 0, 100, false, true, false, false, false,
         false, 0, 100},
        {"beyond the distance to beat", listRecord("ARC", {{6, 8, 0}}), 0, 0, 9, true, true, true, true, false, false, 0,
         9},
        {"another kind", single("HATCH", 0, 0, 0), 0, 0, 100, true, true, true, true, false, false, 0, 100},
    };
    // d holds the distance to beat and n the number found. When nothing is found, d keeps its
    // start and n comes back 0. Ties go to the later point: from (5, 0), the points (0, 0) and
    // (10, 0) give point 2 at 5. A list point within 0.0005 ends the walk, so 0.0003 wins before
    // the exact point after it. A starting distance of 0.0005 lets no list point win. Circles and
    // inserts use p_X1/p_Y1, so (3, 4) from the origin gives 5.
    for (const auto& c : cases) {
        double d = c.start;
        int32_t n = -1;
        EXPECT_EQ(c.record.findNearestDXFPoint(c.x, c.y, c.points, c.lines, c.texts, c.blocks, c.ignoreNulls, d, n),
                  c.found)
            << c.name;
        EXPECT_EQ(n, c.number) << c.name;
        EXPECT_DOUBLE_EQ(d, c.distance) << c.name;
    }
}

TEST(ModDwg, SpotHeightsNeedANumber) {
    const struct {
        std::string kind, attribType, text;
        bool check;
        double start;
        bool result;
        double value;
    } cases[] = {
        {"TEXT", "", "12.5", true, 7, true, 12.5},
        {"TEXT", "", "12.5", false, 7, true, 12.5},
        {"MTEXT", "", "150", true, 7, false, 150},
        {"TEXT", "", "GATE", true, 7, false, -999},
        {"TEXT", "", "GATE", false, 7, false, -999},  // no number, no spot height
        {"TEXT", "", "", false, 7, false, -999},
        {"ATTDEF", "Level", "-1.5E1", false, 7, true, -15},
        {"ATTDEF", "Level", "x", false, 7, false, 7},
        {"ATTDEF", "Elevation", "12", false, 7, false, 7},
        {"LINE", "", "12", false, 7, false, 7},
    };
    // IsText_SportHight reads text entry 1 as a number. A TEXT of 12.5 returns true with the check
    // on or off. MTEXT 150, with the check on and a range of 0 to 100, returns false yet still
    // writes 150. TEXT that is no number writes -999. An ATTDEF counts only with attribute type
    // Level, where -1.5E1 gives -15. A failed parse there, other attribute types and other kinds
    // leave the value at 7.
    for (const auto& c : cases) {
        Mod_DWG r;
        r.KeyType = c.kind;
        r.setP_AttribType(c.attribType);
        r.setAll_Text({"", c.text});
        double v = c.start;
        EXPECT_EQ(r.IsText_SportHight(1, v, c.check, 0, 100), c.result) << c.kind << " " << c.text;
        EXPECT_EQ(v, c.value) << c.kind << " " << c.text;
    }
    Mod_DWG r;
    r.KeyType = "TEXT";
    double v = 0;
    // An index past the texts raises the SubscriptOutOfRange error number.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { r.IsText_SportHight(3, v, false, 0, 0); }), kvr::rt::SubscriptOutOfRange);
}

TEST(ModDwg, LinetypesByLayerAndByBlockComeFromTheLayer) {
    // Layer slot 0 is empty, so p_LayerNo indexes the table directly: layer 2 is K with linetype
    // DASHED.
    const std::vector<Lib_CADLayers::CadLayerRecord> layers{{}, {"0", 0, "CONTINUOUS", true}, {"K", 0, "DASHED", true}};
    Mod_DWG r;
    r.p_LayerNo = 2;
    // BYLAYER and ByBlock take the layer's linetype; a named linetype such as HIDDEN is kept.
    for (const auto& [own, resolved] : {std::pair{"BYLAYER", "DASHED"}, {"ByBlock", "DASHED"}, {"HIDDEN", "HIDDEN"}}) {
        r.p_Linetype = own;
        EXPECT_EQ(r.ResolveLinetype(layers), resolved) << own;
    }
    r.p_Linetype = "BYLAYER";
    r.p_LayerNo = 3;
    // Layer 3 is past the three-entry table and raises SubscriptOutOfRange.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { r.ResolveLinetype(layers); }), kvr::rt::SubscriptOutOfRange);
}

TEST(ModDwg, TextConvertersTakeRecords) {
    // Layer 1 shown, layer 2 hidden, as the converters' own cases have them.
    const std::vector<Lib_CADLayers::CadLayerRecord> layers{{}, {"Shown", 1, "", true}, {"Hidden", 2, "", false}};
    const struct {
        std::string text;
        double z;
        int16_t justification;
        std::string shown;
        double y, level;
    } cases[] = {
        {"{\\fArial|b0;Hello}", 5, 0, "Hello", 100, 10},
        {"Hello; {x}", 5, 0, "Hello; {x}", 100, 10},
        {"T", 0, 0, "T", 100, -999},
        {"T", 5, 1, "T", 2 * (50 - 4), 10},
        {"T", 5, 3, "T", 2 * (50 + 4), 10},
    };
    // Each case starts with no layer table and an empty entity table. Scaling by 2, the position
    // (3, 50, 5) gives X 6, Y 100 and level 10. Justification 1 moves Y to 2*(50-4) = 92 and
    // justification 3 to 2*(50+4) = 108. A level of 0 comes out as -999. A {\f...;} font group is
    // stripped to its text, while other braces are kept.
    for (const auto& c : cases) {
        std::optional<Lib_CADLayers::LayerTable> layerTable;
        std::optional<Lib_CADLayers::EntityTable> entityTable;
        entityTable.emplace();
        Lib_DWGImport::DwgCadTables tables(layers, layerTable, entityTable);
        const Mod_DWG record = textRecord(c.text, 3, 50, c.z, 1);
        std::vector<PRESENT::ModelTextRecord> texts;
        int32_t count = 0;
        Lib_Autocad::AddTextEntity(Lib_DWGImport::ModDwgTextEntity(record), texts, count, tables,
                                   Lib_Autocad::NoLowestLevel, Lib_Autocad::NoHighestLevel, 2, c.justification, false);
        // Entries are 1-based, so a count of 1 puts the text at texts[1].
        ASSERT_EQ(count, 1) << c.text;
        EXPECT_EQ(texts[1].text, c.shown);
        EXPECT_EQ(texts[1].X, 6);
        EXPECT_EQ(texts[1].Y, c.y);
        EXPECT_EQ(texts[1].Z, c.level);
        EXPECT_FLOAT_EQ(texts[1].height, 4);
        EXPECT_FLOAT_EQ(texts[1].rotation, 0.5f);
        // The converter creates the layer table when it is absent and keys layers by upper-case
        // name, SHOWN for Shown.
        ASSERT_TRUE(layerTable);
        EXPECT_EQ(layerTable->find("SHOWN")->Colour, 1);
        ASSERT_EQ(entityTable->size(), 1u);
        // Entity keys join the kind and the handle, so TEXT and T plus the text give TEXTT plus
        // the text.
        EXPECT_EQ(entityTable->items()[0].first, "TEXTT" + c.text);
        EXPECT_EQ(entityTable->items()[0].second.LayerKey, "SHOWN");
    }
    // A hidden layer gives nothing unless all layers are taken; levels hold
    // back their own points only.
    std::optional<Lib_CADLayers::LayerTable> layerTable;
    std::optional<Lib_CADLayers::EntityTable> entityTable;
    Lib_DWGImport::DwgCadTables tables(layers, layerTable, entityTable);
    std::vector<PRESENT::ModelTextRecord> texts;
    int32_t count = 0;
    const Mod_DWG hidden = textRecord("a", 0, 0, 5, 2);
    // Layer 2 is hidden, so the text is skipped unless the final flag is true.
    Lib_Autocad::AddTextEntity(Lib_DWGImport::ModDwgTextEntity(hidden), texts, count, tables, 0, 50, 1, 0, false);
    EXPECT_EQ(count, 0);
    Lib_Autocad::AddTextEntity(Lib_DWGImport::ModDwgTextEntity(hidden), texts, count, tables, 0, 50, 1, 0, true);
    EXPECT_EQ(count, 1);
    const Mod_DWG high = textRecord("b", 0, 0, 99, 1);
    // Level 99 lies above the maximum of 50, so this text is skipped and the count stays 1.
    Lib_Autocad::AddTextEntity(Lib_DWGImport::ModDwgTextEntity(high), texts, count, tables, 0, 50, 1, 0, false);
    EXPECT_EQ(count, 1);
    // With no entity table the converter records no entity and does not create one.
    EXPECT_FALSE(entityTable) << "an absent entity table stays absent";
    // Layer 3 is past the table, so layerVisible raises SubscriptOutOfRange.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { tables.layerVisible(3); }), kvr::rt::SubscriptOutOfRange);
}

// Every record reads the file it was given however many files were read
// before (past the numbered ones too), through copies, and the one given
// last when given another.
TEST(ModDwg, EachRecordReadsItsOwnFileHoweverManyFilesWereRead) {
    std::vector<Mod_DWG> records(1200);
    // Every third record shares site.dxf and each of the others has its own name, so names both
    // repeat and differ across the 1200 records.
    const auto nameOf = [](size_t i) { return i % 3 ? "drawing " + std::to_string(i) + ".dxf" : std::string("site.dxf"); };
    for (size_t i = 0; i < records.size(); ++i) records[i].setFileName(nameOf(i));
    // The rotation on the last record must stay alongside its file name, in the record and in its
    // copy.
    records[1199].setP_Rotation(2);
    const std::vector<Mod_DWG> copies = records;
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].FileName(), nameOf(i)) << i;
        EXPECT_EQ(copies[i].FileName(), nameOf(i)) << i;
    }
    EXPECT_EQ(records[1199].p_Rotation(), 2);
    // The second, second-last and last records can each be renamed, and an empty name reads back
    // empty.
    for (size_t i : {size_t(1), size_t(1198), size_t(1199)}) {
        records[i].setFileName("site.dxf");
        EXPECT_EQ(records[i].FileName(), "site.dxf") << i;
        records[i].setFileName("");
        EXPECT_TRUE(records[i].FileName().empty()) << i;
    }
    EXPECT_TRUE(Mod_DWG().FileName().empty());
}
