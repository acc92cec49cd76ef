// Legends as a plan window uses them: each kind placed on the plan picture
// from the job's files and data the window holds, selected at a point,
// moved, deleted, printed on a PDF page and saved one line each.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "LIB_API_Printer.h"
#include "LegendTestSupport.h"
#include "PlanDrawContext.h"
#include "RtFile.h"

using namespace kvr::legends::test;
using kvr::plan::test::bgr;

namespace {

// The plan window's picture: world X 0 to 80 and Y 0 to 60 on 800 by 600
// pixels, and the legends it shows.
struct PlanHost {
    LegendFolders folders;
    kvr::plan::PictureBox pic{800, 600};
    std::vector<std::unique_ptr<KVRLegend>> legends;

    PlanHost() {
        pic.Scale(0, 60, 80, 0);
        for (const char* f : {"controls.stn", "controls.mor", "Legends.ini"})
            std::filesystem::copy_file(kvr::test::fixture(std::string("legends/") + f), folders.job / f);
        for (const char* f : {"Contours.ini", "isopach.ini"})
            std::filesystem::copy_file(kvr::test::fixture(std::string("legends/") + f), folders.support / f);
        FeatFile::PointFeatureDefs.assign(3, FeatFile::PointFeatureDef{});
        FeatFile::PointFeatureDefs[2].Code = "MH";
        FeatFile::PointFeatureDefs[2].LayerNo = 1;
        FeatFile::LineFeatureDefs.assign(2, FeatFile::LineFeatureDef{});
        FeatFile::LineFeatureDefs[1].Code = "KERB";
        FeatFile::LineFeatureDefs[1].LayerNo = 0;
    }

    KVRLegend& add() { return *legends.emplace_back(std::make_unique<KVRLegend>()); }

    // Every kind, each in a box of its own 18 wide on a grid of 20 by 15.
    void placeAll() {
        add().createIsopachLegend(pic, 58, 1, 18, 12, 0, 0, 0, 0, false, {0, 0, 0.5}, {0, 0.5, 1.25},
                                  {0, 0x00FF00, 0xFF0000}, 2);
        add().createIsopachLegend(pic, 58, 21, 18, 12, 0x0000C0, 0x00C0C0, 0xC00000, 0xC000C0, true, {}, {}, {}, 0);
        add().createSurfacesLegend(pic, 58, 41, 18, 12, {"Ground", "Rock"}, {}, {0x0000FF, 0x00FFFF}, {0, 2},
                                   {0, 2.5}, 1);
        KVRLegend& centroids = add();
        centroids.CreateCentroidLegend(pic, 58, 61, 18, 12, {"", "Cut", "Fill"}, 2, {0, 100, 50}, {0, 3, 4},
                                       {0, 5, 6}, 79.5, 44.5);
        centroids.DrawMe(pic);
        add().create_AreaVolumeLegend(pic, 43, 1, 18, 12, true, true, true);
        add().create_AreaVolumeLegend(pic, 43, 1, 18, 12, true, false, true);
        add().create_AreaVolumeLegend(pic, 43, 21, 18, 12, false, false, false);
        add().createFeatureList(pic, 43, 41, 18, 12, {"Survey", "Drainage"}, {0, 2, -1}, 2, {0, 1}, 1, 0, 1);
        add().create_ControlStationLegend(pic, 43, 61, 18, 12, "Name,Easting,Date Created,Related String", {}, {},
                                          {}, {}, 0, 0, 0, 0, 0, 0);
        add().CreateContourLegend(pic, 28, 1, 18, 12, "Contours (m),Colour 1,Style,Thickness,Layer", false);
        add().CreateContourLegend(pic, 28, 21, 18, 12, "Isopachytes (m),Colour 1,Layer", true);
    }

    // The first legend at the point, as the window selects with a click.
    KVRLegend* at(double x, double y) {
        for (auto& l : legends)
            if (l->IsPointInLegend(x, y)) return l.get();
        return nullptr;
    }

    // Whether a world rectangle (left, top, width, height) is all back colour.
    bool blankIn(double left, double top, double width, double height) {
        const QImage img = pic.image();
        for (int y = int((60 - top) * 10); y < int((60 - top + height) * 10); ++y)
            for (int x = int(left * 10); x < int((left + width) * 10); ++x)
                if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && bgr(img, x, y) != 0xFFFFFF)
                    return false;
        return true;
    }
};

}  // namespace

TEST(LegendHost, EachKindIsPlacedSelectedMovedAndDeletedCleanly) {
    PlanHost host;
    host.placeAll();
    const std::vector<int> kinds = {1, 1, 2, 13, 10, 6, 7, 12, 5, 8, 8};
    ASSERT_EQ(host.legends.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        KVRLegend& l = *host.legends[i];
        EXPECT_EQ(l.LegendType(), kinds[i]);
        EXPECT_TRUE(l.isDrawn());
        EXPECT_FALSE(host.blankIn(l.Left(), l.Top(), l.Width(), l.Height()));
    }
    // The control stations of the job, the short line's station included.
    const KVRTable& stations = *host.legends[8]->table();
    EXPECT_EQ(stations.rowCount(), 5);
    EXPECT_EQ(rowTexts(stations, 2), "STN1|1000.000|05/03/2021|Road A");
    EXPECT_EQ(rowTexts(stations, 5), "SHORT|0.000||(none)");

    // Selected at a point inside the surfaces legend, moved to an empty place.
    KVRLegend* picked = host.at(50, 52);
    ASSERT_EQ(picked, host.legends[2].get());
    EXPECT_EQ(host.at(50, 5), nullptr);
    picked->removeMe(host.pic);
    picked->setLeft(41);
    picked->setTop(14);
    picked->DrawMe(host.pic);
    EXPECT_TRUE(host.blankIn(41, 58, 18, 12));
    EXPECT_FALSE(host.blankIn(41, 14, 18, 12));
    EXPECT_EQ(host.at(50, 8), picked);
    EXPECT_EQ(host.at(50, 52), nullptr);
    // Deleted: its place is clean and the others stay.
    picked->killMe(host.pic);
    host.legends.erase(host.legends.begin() + 2);
    EXPECT_TRUE(host.blankIn(41, 14, 18, 12));
    EXPECT_EQ(host.at(50, 8), nullptr);
    EXPECT_FALSE(host.blankIn(1, 58, 18, 12));
    // The centroid legend's guide line goes with it.
    host.legends[2]->killMe(host.pic);
    EXPECT_TRUE(host.blankIn(61, 58, 19, 13.5));
    for (auto& l : host.legends) l->removeMe(host.pic);
    EXPECT_TRUE(host.blankIn(0, 60, 80, 60));
}

TEST(LegendHost, PrintedOnAPdfPageAndSavedOneLineEach) {
    PlanHost host;
    host.placeAll();
    PlanDrawContext.planScale = 72;  // twips per world unit: 20 units an inch
    PlanDrawContext.planOriginX = 0;
    PlanDrawContext.planOriginY = 60;
    const kvr::plan::test::PrintedPdf printed = kvr::plan::test::printToPdf([&] {
        for (auto& l : host.legends) l->PrintMe(l->Left(), l->Top(), 0);
    });
    const std::string text = printed.text.toStdString();
    for (const char* expected : {"Start", "1.250", "Maximum Fill", "Layer Name", "Rock", "Total", "150",
                                 "Cut and Fill Volumes", "Square", "MH", "Drainage", "STN1", "Road A", "Main",
                                 "Isopa"})  // narrow cells show the start of a text
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;

    const std::string path = (host.folders.job / "plan legends.txt").string();
    {
        kvr::rt::SeqFile out(path, kvr::rt::FileMode::Output);
        for (auto& l : host.legends) l->SaveMe(out);
    }
    const std::vector<std::string> expected = {
        "1,1,58,18,12",
        "1,21,58,18,12",
        "2,41,58,18,12",
        "13,61,58,18,12",
        "10,1,43,18,2.4",  // 12 / (4 lines + 1): one row's height
        "6,1,40.6,18,9.6",
        "7,21,43,18,12",
        "12,41,43,18,12,1,0",
        "5,61,43,18,12,0,0,0,0,0,Name,Easting,Date Created,Related String",
        "8,1,28,18,12,Contours (m),Colour 1,Style,Thickness,Layer",
        "8,21,28,18,12,Isopachytes (m),Colour 1,Layer",
    };
    std::vector<std::string> lines;
    for (const std::string& l : kvr::test::linesOf(kvr::test::readBytes(path))) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r');
        lines.push_back(l.substr(0, l.size() - 1));
    }
    EXPECT_EQ(lines, expected);
}
