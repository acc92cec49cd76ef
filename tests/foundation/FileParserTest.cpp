#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BackgroundModelServices.h"
#include "FileParser.h"
#include "Interaction.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::test::ui;

namespace {

// A background model whose triangulation covers a rectangle at a level of 12.5.
class BoxModel : public kvr::KVRBackgroundModelInterface {
public:
    BoxModel(double minX, double minY, double maxX, double maxY) : minX_(minX), minY_(minY), maxX_(maxX), maxY_(maxY) {}
    std::string Name() const override { return "box.gpf"; }
    double CalcLevel(double X, double Y, bool dipit) override {
        ++calls;
        EXPECT_FALSE(dipit);
        if (failures > 0) {
            --failures;
            kvr::rt::raise(failWith);
        }
        return X >= minX_ && X <= maxX_ && Y >= minY_ && Y <= maxY_ ? 12.5 : -999;
    }
    int calls = 0;
    int failWith = 0;  // the error of the next `failures` calls
    int failures = 0;

private:
    double minX_, minY_, maxX_, maxY_;
};

// The test interaction with a hook on "let window events run".
class EventHook : public kvr::ui::Interaction {
public:
    std::function<void()> onEvents;
    int msgBox(const std::string& text, int style, const std::string& title) override {
        return ui().msgBox(text, style, title);
    }
    std::optional<std::string> inputBox(const std::string& p, const std::string& t, const std::string& d) override {
        return ui().inputBox(p, t, d);
    }
    void beep() override { ui().beep(); }
    void setHourglass(bool busy) override { ui().setHourglass(busy); }
    void setStatusText(const std::string& text) override { ui().setStatusText(text); }
    void processEvents() override {
        if (onEvents) onEvents();
    }
};

class FileParserTest : public ::testing::Test {
protected:
    kvr::test::TempDir dir;
    std::string file(const std::string& name, const std::string& bytes) {
        kvr::test::writeBytes(dir / name, bytes);
        return (dir / name).string();
    }
    std::shared_ptr<BoxModel> loadModel() {
        auto model = std::make_shared<BoxModel>(500000, 6000000, 500100, 6000100);
        kvr::BackgroundModelServices::backgroundModelList() = {model};
        return model;
    }
};

}  // namespace

TEST_F(FileParserTest, CellsByColumnAndRow) {
    FileParser table;
    ASSERT_TRUE(table.getFile(file("t.csv", "a,b,c\r\n\r\nd,,f\r\n\"x,y\",z\r\ncaf\xE9\n"), 0, 0, 0));
    EXPECT_FALSE(table.busy);
    EXPECT_EQ(table.NumberOfRows(), 4);
    EXPECT_EQ(table.NumberOfCols(), 3);
    struct Cell {
        int32_t col, row;
        const char* text;
    } cells[] = {
        {1, 1, "a"}, {3, 1, "c"}, {2, 2, ""}, {3, 2, "f"}, {4, 1, ""}, {1, 5, ""}, {0, 1, ""}, {1, 0, ""},
        {1, 3, "x,y"},  // quoted: the delimiter inside stays, the quotes go
        {2, 3, "z"},    {1, 4, "caf\xC3\xA9"},
    };
    for (const auto& c : cells) EXPECT_EQ(table.getValue(c.col, c.row), c.text) << c.col << "," << c.row;
}

TEST_F(FileParserTest, EmptyOrMissingFilesGiveNothing) {
    FileParser table;
    EXPECT_FALSE(table.getFile(file("blank.txt", "\r\n\r\n\n"), 0, 0, 0));
    EXPECT_EQ(table.NumberOfRows(), 0);
    EXPECT_EQ(table.NumberOfCols(), 0);
    EXPECT_FALSE(table.getFile((dir / "missing.txt").string(), 0, 0, 0));
    EXPECT_EQ(table.NumberOfRows(), 0);
    EXPECT_TRUE(ui().shown().empty());

    EXPECT_TRUE(table.setFile("", {""}, 0));
    EXPECT_EQ(table.NumberOfRows(), 0);
    EXPECT_EQ(table.getValue(1, 1), "");
}

TEST_F(FileParserTest, ANewDelimiterSplitsTheRecordsAgain) {
    FileParser table;
    ASSERT_TRUE(table.getFile(file("s.txt", "1;2,3,4,5\n6;7\n"), 0, 0, 0));
    EXPECT_EQ(table.NumberOfCols(), 4);
    EXPECT_EQ(table.getValue(2, 1), "3");
    table.setDelimitedBy(";");
    EXPECT_EQ(table.getValue(1, 1), "1");
    EXPECT_EQ(table.getValue(2, 1), "2,3,4,5");
    EXPECT_EQ(table.getValue(2, 2), "7");
    EXPECT_EQ(table.getValue(3, 1), "");
    EXPECT_EQ(table.NumberOfCols(), 4) << "never drops below the largest count met";

    table.setDelimitedBy("");  // empty means a comma
    EXPECT_EQ(table.DelimitedBy(), ",");
    EXPECT_EQ(table.getValue(4, 1), "5");

    table.tearDown();
    EXPECT_EQ(table.NumberOfRows(), 0);
    EXPECT_EQ(table.getValue(1, 1), "");
    EXPECT_EQ(table.NumberOfCols(), 4);

    EXPECT_TRUE(table.setFile("ignored", {"", "p|q|r|s|t", "u"}, 2));
    table.setDelimitedBy("|");
    EXPECT_EQ(table.NumberOfCols(), 5);
    EXPECT_EQ(table.getValue(5, 1), "t");
    EXPECT_EQ(table.getValue(1, 2), "u");
}

TEST_F(FileParserTest, BackgroundFilterKeepsRecordsOnTheModel) {
    auto model = loadModel();
    FileParser table;
    const std::string points = file("pts.csv",
                                    "P1,500010.5,6000020.25,101.2\r\n"
                                    "P2,500200.0,6000020.25,99.0\r\n"   // beyond the model
                                    "P3,500050\r\n"                     // too few fields
                                    "\"P,4\",\"500099.999\",6000099.999\r\n"
                                    "P5,499999.999,6000050\r\n");
    ASSERT_TRUE(table.getFile(points, 2, 3, 1));
    EXPECT_EQ(model->calls, 4);
    EXPECT_EQ(table.NumberOfRows(), 2);
    EXPECT_EQ(table.getValue(1, 1), "P1");
    EXPECT_EQ(table.getValue(1, 2), "P,4");
    EXPECT_EQ(table.getValue(2, 2), "500099.999");

    // No point on the model: nothing kept.
    EXPECT_FALSE(table.getFile(file("off.csv", "Q,1,2\r\n"), 2, 3, 1));
    // A column or model number of 0 turns the filter off.
    EXPECT_TRUE(table.getFile(points, 2, 0, 1));
    EXPECT_EQ(table.NumberOfRows(), 5);
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(FileParserTest, AModelNumberNotLoadedIsRefusedWithAMessage) {
    FileParser table;
    const std::string points = file("pts.csv", "P1,500010.5,6000020.25\r\n");
    EXPECT_FALSE(table.getFile(points, 2, 3, 1));  // no models at all
    loadModel();
    EXPECT_FALSE(table.getFile(points, 2, 3, 2));
    EXPECT_FALSE(table.busy);
    EXPECT_EQ(table.NumberOfRows(), 0);
    kvr::BackgroundModelServices::backgroundModelList().push_back(nullptr);  // a slot without a model
    EXPECT_FALSE(table.getFile(points, 2, 3, 2));
    ASSERT_EQ(ui().shown().size(), 3u);
    EXPECT_EQ(ui().shown()[1].title, "Reading File.");
    EXPECT_EQ(ui().shown()[1].text, "Background model 2 is not loaded, so the records cannot be checked against it.");
}

TEST_F(FileParserTest, FailuresWhileReadingAreAnswered) {
    auto model = loadModel();
    model->failWith = kvr::rt::DeviceIOError;  // a retry-or-cancel box
    FileParser table;
    const std::string points = file("pts.csv", "P1,500010.5,6000020.25\r\nP2,500011.5,6000021.25\r\n");

    model->failures = 1;
    ui().queueAnswer(kvr::ui::vbCancel);  // leave: nothing read
    EXPECT_FALSE(table.getFile(points, 2, 3, 1));
    EXPECT_EQ(table.NumberOfRows(), 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Reading File.");

    model->failures = 1;
    ui().queueAnswer(kvr::ui::vbRetry);  // the step runs again and the model answers
    EXPECT_TRUE(table.getFile(points, 2, 3, 1));
    EXPECT_EQ(table.NumberOfRows(), 2);

    model->failWith = 58;  // an abort-retry-ignore box
    model->failures = 1;
    ui().queueAnswer(kvr::ui::vbIgnore);  // go on with the next record
    EXPECT_TRUE(table.getFile(points, 2, 3, 1));
    EXPECT_EQ(table.NumberOfRows(), 1);
    EXPECT_EQ(table.getValue(1, 1), "P2");
}

TEST_F(FileParserTest, CancelStopsReadingAndParsing) {
    EventHook hook;
    kvr::ui::setInteraction(&hook);
    FileParser table;
    int events = 0;
    hook.onEvents = [&] {
        ++events;
        table.cancelit = true;
    };
    EXPECT_FALSE(table.getFile(file("t.csv", "a,b\r\nc,d\r\ne,f\r\n"), 0, 0, 0));
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(table.cancelit) << "a read stopped by cancel clears the flag";
    EXPECT_FALSE(table.busy);
    EXPECT_EQ(table.getValue(1, 1), "") << "nothing parsed";

    // A parse stops after the record during which cancel came; the flag stays set.
    EXPECT_TRUE(table.setFile("", {"", "1,2", "3,4", "5,6"}, 3));
    EXPECT_TRUE(table.cancelit);
    EXPECT_FALSE(table.busy);
    EXPECT_EQ(table.NumberOfRows(), 3);
    EXPECT_EQ(table.getValue(2, 1), "2");
    EXPECT_EQ(table.getValue(1, 2), "");
    kvr::ui::setInteraction(&ui());
}
