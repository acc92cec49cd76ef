// The background model's surface settings shown in a spreadsheet grid.
#include <QColor>
#include <QString>

#include "DialogState.h"
#include "KVRBackgroundModel.h"
#include "RtFormat.h"
#include "SpreadGrid.h"

void KVRBackgroundModel::ShowSurfaceSettings(kvr::ui::SpreadGrid& grid) const {
    using CellType = kvr::ui::SpreadGrid::CellType;
    grid.setMaxRows(255);
    grid.setMaxCols(4);
    // Every cell static text (the grid takes a type per column for all rows).
    for (int c = 1; c <= 4; ++c) grid.setCellType(c, -1, CellType::StaticText);
    static const char* const Headings[] = {"Colour", "Use", "Dip", "Name"};
    for (int c = 1; c <= 4; ++c) grid.setText(c, 0, QString::fromLatin1(Headings[c - 1]));
    // Before a load with triangles every surface shows empty settings.
    int16_t count = 0;
    const BackgroundSurfaceSettings s = getSurfaceSettings(count);
    for (int i = 1; i <= 255; ++i) {
        const uint32_t c = s.fillColours[static_cast<size_t>(i)];
        grid.setBackColor(1, i, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        grid.setText(1, i, QString());
        grid.setText(2, i, s.use[static_cast<size_t>(i)] ? QStringLiteral("Yes") : QStringLiteral("No"));
        grid.setText(3, i, QString::fromStdString(kvr::rt::Format(s.dips[static_cast<size_t>(i)], kvr::NumberFormat)));
        grid.setText(4, i, QString::fromStdString(s.names[static_cast<size_t>(i)]));
    }
}
