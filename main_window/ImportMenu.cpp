#include "ImportMenu.h"

#include <QAction>
#include <QMenu>

#include "DisplayModelLoaders.h"

namespace ImportMenu {

QString statusTip(int index) {
    switch (index) {
    case 1: return "Imports the triangles of a DXF drawing, text or binary, as a model";
    case 2: return "Imports a RAW triangle file (.REP), nine corner coordinates a line, as a model";
    case 3: return "Imports points from a delimited text file whose columns you choose, as a model";
    case 4: return "Imports the TIN surface of a LandXML file as a model";
    default: return {};
    }
}

bool available(int index) {
    if (index == 1) return DisplayModelLoaders::hasDxfImporter();
    if (index == 4) return DisplayModelLoaders::hasLandXmlImporter();
    return index == 2 || index == 3;
}

void refresh(const std::array<QAction*, 5>& items) {
    for (int i = 1; i <= 4; ++i) {
        QAction* item = items[size_t(i)];
        if (!item) continue;
        item->setEnabled(available(i));
        item->setStatusTip(statusTip(i));
    }
}

void follow(QMenu* importMenu, const std::array<QAction*, 5>& items) {
    refresh(items);
    QObject::connect(importMenu, &QMenu::aboutToShow, importMenu, [items] { refresh(items); });
}

}  // namespace ImportMenu
