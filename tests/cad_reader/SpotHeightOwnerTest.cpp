// The importing owner's spot heights and conversion under the test X
// server, played by the test host on the sample job's drawing: the "Spot
// Heights" window answered and its answers handed to Import_SpotHeight
// (the arrays hold the levels of the drawing's numeric texts and
// attributes, counted here from its records); the drawing converted with
// its progress recorded; the CAD cache writer writing the filled tables
// and its reader reading them back the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "CadEntityBlockDrawing.h"
#include "CadSpotHeightHost.h"
#include "CadXmlCache.h"
#include "ModalDriver.h"
#include "RtNumber.h"
#include "TestSupport.h"

namespace {

using kvr::cad::test::CadImportResults;
using kvr::cad::test::CadReaderHost;

// The levels the spot heights of a reader must give with attributes
// examined and no limits: its numeric texts' and its inserts' numeric
// attributes', counted from the records (texts inside blocks aside).
std::vector<double> numericLevels(const Lib_DWGImport::PreviewDWG& reader) {
    std::vector<double> levels;
    for (const auto& [k, r] : reader.Collect->items()) {
        if (r.KeyType == "TEXT")
            for (int32_t i = 1; i <= r.NoPoints; ++i)
                if (kvr::rt::IsNumeric(r.Text(i))) levels.push_back(kvr::rt::Val(r.Text(i)));
        if (r.KeyType == "INSERT")
            for (const auto& [t, a] : r.attributes().items())
                if (kvr::rt::IsNumeric(a.Text)) levels.push_back(kvr::rt::Val(a.Text));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

TEST(CadReaderOwner, TheHostTakesSpotHeightsAndConvertsTheSampleDrawing) {
    Lib_DWGImport::registerCadEntityDrawing();
    Lib_CADLayers::CadLayerTable.reset();
    kvr::test::TempDir dir;
    const std::string ini = (dir / "kvr.ini").string();
    CadReaderHost host(400, 300);
    host.show();
    QApplication::processEvents();
    const auto drawing = kvr::test::samplesFolder() / "job" / "Coord" / "drawing.dxf";
    ASSERT_TRUE(host.open(drawing.string()));
    host.showAllLayers();
    const std::vector<double> expected = numericLevels(host.reader());
    ASSERT_GE(expected.size(), 2u);

    // Both kinds on, no limits on texts, attributes from -1000 to 1000, no block code.
    CadImportResults out;
    kvr::test::onModal<Lib_DWGImport::DWGSHDialog>([](Lib_DWGImport::DWGSHDialog* d) {
        d->LevCheck->click();
        d->BlockCheck->click();
        d->LowerLimit[1]->setText("-1000");
        d->UpperLimit[1]->setText("1000");
        d->OKButton->click();
    });
    ASSERT_TRUE(kvr::cad::test::takeSpotHeights(host, out, {}, ini));
    std::vector<double> levels(out.points.Z.begin() + 1, out.points.Z.begin() + 1 + out.points.count);
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, expected);
    // The level text under the window's text code, the trees' levels at their inserts.
    int texts = 0;
    for (int32_t i = 1; i <= out.points.count; ++i) {
        const std::string& label = out.points.labels[size_t(i)];
        if (label == "PL") ++texts;
        else EXPECT_EQ(label.rfind("CAD_TREE_", 0), 0u) << label;
    }
    EXPECT_EQ(texts, 1);
    ASSERT_TRUE(out.blocks.has_value());
    EXPECT_FALSE(out.blocks->empty());
    // The window wrote its answers; Cancel next time imports nothing.
    EXPECT_NE(kvr::test::readBytes(ini).find("Block UpperLimit=1000"), std::string::npos);
    kvr::test::onModal<Lib_DWGImport::DWGSHDialog>([](Lib_DWGImport::DWGSHDialog* d) { d->CancelButton->click(); });
    CadImportResults cancelled;
    EXPECT_FALSE(kvr::cad::test::takeSpotHeights(host, cancelled, {}, ini));
    EXPECT_EQ(cancelled.points.count, 0);

    // The conversion: points, texts, entities, layers, progress for a drawing under 100 records.
    kvr::cad::test::convertDrawing(host, out);
    EXPECT_GT(out.points.count, 0);
    EXPECT_GT(out.textCount, 0);
    ASSERT_TRUE(out.entities.has_value());
    EXPECT_FALSE(out.entities->empty());
    ASSERT_TRUE(Lib_CADLayers::CadLayerTable.has_value());
    EXPECT_FALSE(Lib_CADLayers::CadLayerTable->empty());
    EXPECT_EQ(out.status.texts.size(), host.reader().Collect->size() / 100);

    // The CAD cache of the filled tables, written and read back the same.
    pugi::xml_document doc;
    ASSERT_TRUE(Lib_DWGImport::Build_CAD_Document(doc, &*out.blocks, nullptr, &*out.entities));
    const std::string cache = (dir / "drawing.CAD").string();
    ASSERT_TRUE(Lib_DWGImport::Save_CAD_Document(doc, cache));
    std::optional<Lib_DWGImport::BlockTable> blocks;
    std::optional<Lib_DWGImport::LinetypeTable> linetypes;
    std::optional<Lib_CADLayers::EntityTable> entities;
    Lib_DWGImport::Read_CAD_Cache(cache, blocks, linetypes, entities);
    ASSERT_TRUE(entities.has_value());
    // The fields the cache keeps, reals as it keeps them: 15 significant digits.
    const auto cached = [](const Lib_CADLayers::EntityTable& t) {
        std::vector<std::string> rows;
        for (const auto& [k, d] : t.items()) {
            std::string row = k;
            for (const std::string& f : {d.Handle, d.KeyType, d.layerName, d.LayerKey, d.LineType})
                row += "|" + f;
            for (double v : {d.minX, d.minY, d.maxX, d.maxY}) row += "|" + Lib_DWGImport::realText(v);
            // (HasExtents is no field of the cache: its reader derives it.)
            for (int64_t v : {int64_t(d.Colour), int64_t(d.LineWidth), int64_t(d.Break)})
                row += "|" + Lib_DWGImport::integerText(v);
            rows.push_back(row);
        }
        return rows;
    };
    EXPECT_EQ(cached(*entities), cached(*out.entities));
    ASSERT_TRUE(blocks.has_value());
    ASSERT_EQ(blocks->size(), out.blocks->size());
    for (size_t i = 0; i < blocks->size(); ++i) {
        const auto& [key, block] = blocks->items()[i];
        const auto& [wkey, written] = out.blocks->items()[i];
        EXPECT_EQ(key, wkey);
        EXPECT_EQ(block.Entity_Name(), written.Entity_Name());
        ASSERT_EQ(block.Entities.size(), written.Entities.size());
        for (size_t j = 0; j < block.Entities.size(); ++j) {
            const Mod_DWG& a = block.Entities.items()[j].second;
            const Mod_DWG& b = written.Entities.items()[j].second;
            EXPECT_EQ(a.Handle(), b.Handle());
            EXPECT_EQ(a.KeyType, b.KeyType);
            EXPECT_EQ(a.NoPoints, b.NoPoints) << a.KeyType << " " << a.Handle();
            EXPECT_EQ(a.attributes(), b.attributes());
            for (int32_t v = 1; v <= std::min(a.NoPoints, b.NoPoints); ++v) {
                EXPECT_EQ(a.X_Data(v), b.X_Data(v));
                if (a.KeyType == "TEXT" || a.KeyType == "ATTDEF") EXPECT_EQ(a.Text(v), b.Text(v)) << a.Handle();
            }
        }
    }
}

}  // namespace
