// A block read back from its block file: every kind in the block's units,
// the block's own MTEXT rule, an entity that no marker closed, block files
// that are missing, empty or cut short, and bad values that end in one box
// naming the file and line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "DxfEntityTestSupport.h"
#include "PlanDrawContext.h"
#include "TestSupport.h"
#include "clsDXFBlock.h"

using namespace kvr::test;
using kvr::dxf::clsDXFBlock;

namespace {

// Points the data folder into a folder of the test's own.
class DataFolder {
public:
    DataFolder() {
        const char* before = std::getenv("XDG_DATA_HOME");
        if (before) old_ = before;
        setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
        folder_ = Lib_Autocad::GetDataFolder();
    }
    ~DataFolder() {
        if (old_) setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    std::string file(const std::string& name) const { return folder_ + name; }

private:
    TempDir home_;
    std::optional<std::string> old_;
    std::string folder_;
};

struct Read {
    clsDXFBlock block;
    Lib_Autocad::LayerTable layers;
    int32_t unitCode = 6;
    double unit = 0.001;
    kvr::dxf::DXFEntityRecord operator[](int i) const { return block.entries()[size_t(i)]; }
    std::vector<std::string> all() const { return briefs(block.entries(), block.count()); }
    void import(const std::string& name) { block.ImportBlock(name, layers, unitCode, unit); }
};

}  // namespace

TEST(DxfBlock, EveryKindIsReadInTheBlocksUnits) {
    DataFolder data;
    std::filesystem::copy_file(fixture("dxf/door.KLB"), data.file("main_door.KLB"));
    PlanDrawContext.twipsPerPixelY = 15;
    Read r;
    r.import("Main_Door");
    EXPECT_EQ(r.block.BlockName(), "Main_Door");
    EXPECT_EQ(r.block.Block_Size(), r.block.count());
    const std::vector<std::string> all = r.all();
    ASSERT_GT(all.size(), 24u);
    const std::vector<std::string> straight{
        "VS 1,2",   "V 3,2",                                              // LINE
        "VS 0,0",   "V 1,0",   "V 1,1", "V 0,1", "V 0,0",                 // closed LWPOLYLINE
        "VS 0,0",   "V 2,0",   "V 2,1", "V 0,0",                          // POLYLINE closed by its header
        "C 0.5,0.5", "I 0.1,0.2", "T 0.1,0.1", "T 0,5", "T 0,4.7999"};  // CIRCLE, INSERT, TEXT, MTEXT
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + long(straight.size())), straight);
    EXPECT_FLOAT_EQ(r[12].RadiusOrRotation, 0.25f) << "radius in the block's units";
    EXPECT_EQ(r[13].Text(), "Handle");
    EXPECT_FLOAT_EQ(r[14].HeightOrScaleX(), 0.08f) << "0.3 × 20 / (15 × 5)";
    EXPECT_FLOAT_EQ(r[14].RadiusOrRotation, float(3.14159265358979 / 2));
    EXPECT_EQ(r[14].VAlign, 2);
    EXPECT_EQ(r[14].Text(), "Door");
    EXPECT_EQ(r[15].Text(), "Top}") << "the brace after the last semicolon stays";
    EXPECT_EQ(r[16].Text(), "Bottom");
    EXPECT_EQ(r[1].Colour, Lib_Autocad::AciToRgb(1));
    EXPECT_EQ(r[2].Colour, Lib_Autocad::AciToRgb(1));
    EXPECT_EQ(r[3].Colour, 0) << "a group 8 takes the layer's colour";
    EXPECT_EQ(r[12].Colour, 0) << "carried to later entities";
    EXPECT_EQ(r[12].LayerNo, 1);
    EXPECT_EQ(r[1].LineType(), "CONTINUOUS") << "the new layer's linetype";
    EXPECT_EQ(r.layers.count, 1);
    EXPECT_EQ(r.layers.names[1], "Frame");

    // The arc (200 segments a turn, 51 points) and the whole ellipse follow.
    const int arc = int(straight.size()) + 1;
    ASSERT_TRUE(r[arc].StartsLine);
    for (int i = arc; i < arc + 51; ++i) EXPECT_NEAR(distanceFrom(r[i], 0, 0), 1, 1e-6) << i;
    EXPECT_LT(distanceFrom(r[arc], 1, 0), 1e-6);
    EXPECT_LT(distanceFrom(r[arc + 50], 0, 1), 1e-6);
    const int ellipse = arc + 51;
    ASSERT_TRUE(r[ellipse].StartsLine);
    EXPECT_LT(distanceFrom(r[ellipse], 2, 0), 1e-6);
    for (int i = ellipse; i <= r.block.count(); ++i) {
        const double x = r[i].X / 2.0, y = r[i].Y / 1.0;
        EXPECT_NEAR(x * x + y * y, 1, 1e-5) << i;
    }
    EXPECT_GT(r.block.count() - ellipse, 150) << "HATCH adds nothing after the ellipse";

    // A second read starts afresh.
    r.import("Main_Door");
    EXPECT_EQ(r.all(), all);
}

TEST(DxfBlock, MissingEmptyAndCutFilesAndTheBlocksOwnUnit) {
    DataFolder data;
    const std::string line = "0\r\nLINE\r\n10\r\n1\r\n20\r\n2\r\n11\r\n3\r\n21\r\n4\r\n";
    writeBytes(data.file("empty.KLB"), "0\r\nENDBLK\r\n");
    writeBytes(data.file("cut.KLB"), line + "0\r\nPOINT\r\n10\r\n7\r\n20");
    writeBytes(data.file("lf.KLB"), "0\nPOINT\n10\n7\n20\n8\n0\nENDBLK\n");
    writeBytes(data.file("metres.KLB"), "1070\r\n6\r\n" + line + "0\r\nENDBLK\r\n");
    writeBytes(data.file("open.KLB"), "0\r\nPOLYLINE\r\n70\r\n1\r\n0\r\nSEQEND\r\n0\r\nENDBLK\r\n");
    struct Case {
        std::string name;
        std::vector<std::string> entries;
        int32_t size;
    };
    const std::vector<Case> cases{
        {"missing", {}, 5},
        {"", {}, 5},
        {"empty", {}, 0},
        {"cut", {"VS 1,2", "V 3,4", " 7,0"}, 3},  // the point in hand converted, its lone code line dropped
        {"lf", {" 7,8"}, 1},
        {"metres", {"VS 0.001,0.002", "V 0.003,0.004"}, 2},
        {"open", {}, 0},  // closed but no vertex: no closing entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r;
        r.unit = 1;
        r.unitCode = 0;
        r.import("cut");
        if (c.size == 5) {
            // Nothing read: the size of the earlier read stays.
            r.import(c.name);
            EXPECT_EQ(r.block.Block_Size(), 3);
        } else {
            r.import(c.name);
            EXPECT_EQ(r.block.Block_Size(), c.size);
        }
        EXPECT_EQ(r.all(), c.entries);
        if (c.name == "metres") {
            EXPECT_EQ(r.unitCode, 6);
            EXPECT_DOUBLE_EQ(r.unit, 0.001);
        }
    }
    EXPECT_TRUE(ui().shown().empty());

    // A block file kept elsewhere and written as binary pairs reads alike.
    TempDir elsewhere;
    const DxfPairs pairs{{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}, {0, "POINT"}, {10, "7"},
                         {20, "8"},   {0, "ENDBLK"}};
    writeBytes(elsewhere / "twin.bin", binaryDxf(pairs));
    Read twin;
    twin.unit = 1;
    twin.block.setBlockFile((elsewhere / "twin.bin").string());
    twin.import("Twin");
    EXPECT_EQ(twin.all(), (std::vector<std::string>{"VS 1,2", "V 3,4", " 7,8"}));
    EXPECT_EQ(twin.block.Block_Size(), 3);

    // The bytes just written, given in memory, read as the file would, once:
    // the next read takes the file again (here its text twin).
    const std::string text = "0\r\nLINE\r\n10\r\n1\r\n20\r\n2\r\n11\r\n3\r\n21\r\n4\r\n0\r\nENDBLK\r\n";
    writeBytes(elsewhere / "given.KLB", text);
    const std::string given = binaryDxf(pairs);
    Read inMemory;
    inMemory.unit = 1;
    inMemory.block.setBlockFile((elsewhere / "given.KLB").string());
    inMemory.block.setBlockBytes(given);
    inMemory.import("Given");
    EXPECT_EQ(inMemory.all(), twin.all());
    inMemory.import("Given");
    EXPECT_EQ(inMemory.all(), (std::vector<std::string>{"VS 1,2", "V 3,4"}));
}

TEST(DxfBlock, BadValuesEndTheReadWithOneBoxNamingFileAndLine) {
    DataFolder data;
    const std::string good = "0\r\nPOINT\r\n10\r\n1\r\n20\r\n2\r\n0\r\nHATCH\r\n";
    struct Case {
        std::string name, bytes;
        int line;
    };
    const std::vector<Case> cases{
        {"text for a number", good + "0\r\nLINE\r\n10\r\nnorth\r\n0\r\nENDBLK\r\n", 11},
        {"group code beyond 16 bits", good + "99999\r\nx\r\n0\r\nENDBLK\r\n", 9},
        {"colour beyond 16 bits", good + "0\r\nPOINT\r\n62\r\n1e9\r\n0\r\nENDBLK\r\n", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().reset();
        ui().queueAnswer(kvr::ui::vbCancel);
        writeBytes(data.file("bad.KLB"), c.bytes);
        Read r;
        r.unit = 1;
        r.import("bad");
        EXPECT_EQ(r.block.Block_Size(), 0) << "not published";
        EXPECT_EQ(r.all(), (std::vector<std::string>{" 1,2"})) << "entries so far remain";
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, "Error in Importing a DXF Block - Insert Block");
        EXPECT_NE(ui().shown()[0].text.find(data.file("bad.KLB")), std::string::npos) << ui().shown()[0].text;
        EXPECT_NE(ui().shown()[0].text.find("line number " + std::to_string(c.line)), std::string::npos)
            << ui().shown()[0].text;
        ui().reset();
    }
    // Lying counts and extra vertices read as the file holds them.
    writeBytes(data.file("lies.KLB"), "0\r\nLWPOLYLINE\r\n90\r\n2000000000\r\n70\r\n1\r\n10\r\n1\r\n20\r\n1\r\n"
                                      "0\r\nLWPOLYLINE\r\n90\r\n1\r\n10\r\n1\r\n20\r\n1\r\n10\r\n2\r\n20\r\n2\r\n"
                                      "10\r\n3\r\n20\r\n3\r\n0\r\nENDBLK\r\n");
    Read r;
    r.unit = 1;
    r.import("lies");
    EXPECT_EQ(r.all(), (std::vector<std::string>{"VS 1,1", "V 1,1", "VS 1,1", "V 2,2", "V 3,3"}));
    EXPECT_TRUE(ui().shown().empty());
}

// A code line is read as its leading number whatever its form: blanks and
// leading zeros before it, blanks or other text after it.
TEST(DxfBlock, CodeLinesOfEveryFormGiveTheirNumber) {
    DataFolder data;
    const std::pair<const char*, const char*> cases[] = {
        {"10", " 7,8"},  {" 10", " 7,8"},   {"  10", " 7,8"}, {"010", " 7,8"}, {"0010", " 7,8"},
        {"10 ", " 7,8"}, {"10abc", " 7,8"}, {" 11", " 0,8"},  {"011", " 0,8"}, {"  20", " 0,8"},
    };
    for (const auto& [code, entry] : cases) {
        SCOPED_TRACE(code);
        writeBytes(data.file("point.KLB"), std::string("0\r\nPOINT\r\n") + code + "\r\n7\r\n20\r\n8\r\n0\r\nENDBLK\r\n");
        Read r;
        r.unit = 1;
        r.unitCode = 0;
        r.import("point");
        EXPECT_EQ(r.all(), std::vector<std::string>{entry});
    }
}
