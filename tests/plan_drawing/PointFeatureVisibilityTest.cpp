// The highlight marker of a point and the layer visibility of point features.
#include <gtest/gtest.h>

#include <algorithm>

#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "PlanTestSupport.h"
#include "PointFeatureVisibility.h"
#include "drawCon32.h"

using namespace kvr::plan::test;
using kvr::plan::PictureBox;

namespace {

// The expected centre colours; Grey is what grey drawing gives, Yellow is set as the override
// colour, and Back is the picture's untouched background.
constexpr uint32_t Grey = 0xC0C0C0, Yellow = 0x00FFFF, Back = 0xFFFFFF;

// Each case starts from a fresh picture and the same two style entries, sets the shared drawing
// flags, and may paint a marker first. It then calls drawPointHighlight and reads the one pixel
// under the point.
TEST(PlanPointHighlight, ColoursAndWindowRules) {
    struct Case {
        const char* what;
        double x, y;
        bool highlight, erase, grey, override_;
        uint32_t centreBefore;  // painted beforehand
        uint32_t centre;        // after the call
    };
    // The cases expect red with highlight and green without it. Erase restores the background,
    // grey beats both highlight and erase, and the override beats highlight. Points on the
    // window's edges still draw, while a point half a unit outside draws and erases nothing.
    const Case cases[] = {
        {"highlight", 100, 100, true, false, false, false, Back, Red},
        {"plain", 100, 100, false, false, false, false, Back, Green},
        {"erase", 100, 100, true, true, false, false, Red, Back},
        {"grey second marker", 100, 100, false, false, true, false, Back, Grey},
        {"grey before erase", 100, 100, true, true, true, false, Back, Grey},
        {"override", 100, 100, true, false, false, true, Back, Yellow},
        {"left edge", 0, 100, true, false, false, false, Back, Red},
        {"top edge", 100, 200, true, false, false, false, Back, Red},
        {"outside: nothing erased", -0.5, 100, true, true, false, false, Red, Red},
        {"below the window", 100, -0.5, false, false, false, false, Back, Back},
    };
    for (const Case& c : cases) {
        // A new picture each time, so no case sees pixels left by the one before.
        PictureBox pic(200, 200, 15);
        // World 0..200 on both axes is fitted to the 200-pixel picture.
        LIB_DRAW::scaleToFit(pic, 0, 200, 0, 200, 0);
        // Entry 0 a filled square, entry 1 a disc: both cover the point.
        PlanPointStyles[0] = {0.2f, Green, 1};
        PlanPointStyles[1] = {0.2f, Red, 9};
        // Both entries used here get size 3, large enough to cover the sampled pixel.
        PlanPointSizes = {3, 3, 0, 0, 0};
        // These are globals shared by every case, so each case sets all three.
        PlanDrawContext.greyDrawing = c.grey;
        PlanDrawContext.colourOverride = c.override_;
        PlanDrawContext.overrideColour = Yellow;
        // Only the erase cases need something to remove; drawing with the disc kind in the case's
        // colour gives them that.
        if (c.centreBefore != Back) drawCon32::drawPointSymbol(&pic, 1, 3, 0.2f, c.centreBefore, c.x, c.y);
        feature_Render::drawPointHighlight(pic, c.x, c.y, c.highlight, c.erase);
        // An edge point maps to pixel 0 or 200, and the truncation of -0.5 also lands on the
        // border.
        const int px = static_cast<int>(pic.toPixelX(c.x)), py = static_cast<int>(pic.toPixelY(c.y));
        // Clamping to 1..198 keeps the sample inside the image, e.g. x = 0 gives column 0, sampled
        // at 1, which the 3-pixel marker still covers.
        const int sx = std::clamp(px, 1, 198), sy = std::clamp(py, 1, 198);
        EXPECT_EQ(bgr(pic.image(), sx, sy), c.centre) << c.what;
    }
}

// Ordinary definitions are judged by their layer number; CAD blocks are judged by the layer their
// insert entity sits on.
TEST(PointFeatureLayers, VisibilityTable) {
    // Entries 0..2; index 3 in the cases lies past the end.
    FeatFile::PointFeatureDefTable defs(3);
    defs[1].LayerNo = 4;
    defs[2].LayerNo = 7;
    Lib_CADLayers::LayerTable table;
    // WALLS (hidden) and LATER (visible) share index 4; the cases expect the first one added to
    // decide.
    table.put("WALLS", {.Visible = false, .Index = 4});
    table.put("POSTS", {.Visible = true, .Index = 9});
    table.put("LATER", {.Visible = true, .Index = 4});
    // Entity keys map to layer names; GONE names no layer in the table.
    const feature_Render::CadEntityLayers entities = {{"INSERTB12", "POSTS"}, {"INSERTB13", "WALLS"},
                                                      {"INSERTB14", "GONE"}};
    struct Case {
        const char* what;
        int def;
        const char* suffix;
        bool cadBlock, hasTable, visible;
    };
    // For blocks the cases expect the entity key to be INSERT plus the suffix after its last
    // underscore. For example, CAD_BLK_B12 gives INSERTB12, which is on POSTS and so visible, and
    // X_B14 gives INSERTB14, whose layer is missing and so counts as visible.
    const Case cases[] = {
        {"first layer of the number wins", 1, "", false, true, false},
        {"number matching no layer", 2, "", false, true, false},
        {"no layer table", 1, "", false, false, false},
        {"no definition", 0, "", false, true, false},
        {"definition beyond the table", 3, "", false, true, false},
        {"block on a visible layer", 1, "CAD_BLK_B12", true, true, true},
        {"block on a hidden layer", 2, "B13", true, true, false},
        {"block whose layer is missing", 1, "X_B14", true, true, true},
        {"block without entity", 1, "CAD_B99", true, true, false},
        {"block without table", 1, "B12", true, false, false},
    };
    for (const Case& c : cases) {
        feature_Render::PointFeatureItem item;
        item.DefIndex = c.def;
        item.Suffix = c.suffix;
        const std::optional<Lib_CADLayers::LayerTable> layers =
            c.hasTable ? std::optional(table) : std::nullopt;
        // The flag is reset on every definition because defs is shared by all cases; -1 marks a
        // block.
        for (auto& d : defs) d.CadBlockFlag = c.cadBlock ? -1 : 0;
        EXPECT_EQ(feature_Render::pointFeatureLayerVisible(defs, item, entities, layers), c.visible)
            << c.what;
    }
}

}  // namespace
