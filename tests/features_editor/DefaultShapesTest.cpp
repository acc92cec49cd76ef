/*
 * Checks the three standard shape rows both ways: shapeRows turns settings, layer numbers and
 * layer names into rows, with a colour of 0 shown as 1; the dialog returns the rows it was given;
 * and readShapeRows writes edited rows back.
 */
#include <gtest/gtest.h>

#include "DefFeaturesDlg.h"
#include "DefaultShapes.h"

using namespace features_editor;

TEST(DefaultShapes, BlackShowsAsOneAndNewLayersJoinTheNames) {
    FeatFile::StandardSymbolSettings styles{{{0.5f, 0}, {1.25f, 255}, {12, 65280}}};
    FeatFile::StandardSymbolLayers layers{1, 2, 7};
    FeatFile::FeatureLayerList names = {"", "0", "ROADS"};
    int count = 2;
    const ShapeRows rows = shapeRows(styles, layers, names, count);
    EXPECT_EQ(rows[0], (ShapeRow{1, "0.5", "0"}));
    EXPECT_EQ(rows[1], (ShapeRow{255, "1.25", "ROADS"}));
    EXPECT_EQ(rows[2], (ShapeRow{65280, "12", ""}));

    DefFeaturesDlg dlg;  // the dialog returns what it was given
    dlg.setRows(rows);
    ShapeRows back = dlg.rows();
    EXPECT_EQ(back, rows);

    back[1].layer = "roads";
    back[2].layer = "FENCES";
    back[2].thickness = "2,5";
    // "roads" is expected to match ROADS and keep layer 2, while FENCES is not in the names, so it
    // becomes layer 3 and count rises from 2 to 3.
    readShapeRows(back, styles, layers, names, count);
    EXPECT_EQ(styles[0].Colour, 1);
    EXPECT_EQ(styles[2].Size, 2);
    EXPECT_EQ(layers[1], 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(layers[2], 3);
    EXPECT_EQ(names[3], "FENCES");
}
