#include "ImportMenu.h"

#include <QAction>
#include <QMenu>

#include "DisplayModelLoaders.h"

namespace ImportMenu {

QString statusTip(int index, bool available) {
    switch (index) {
    case 1:
        return available ? "Imports the triangles of an ASCII DXF drawing as a model"
                         : "Will import the triangles of an ASCII DXF drawing as a model (not yet part of this "
                           "program)";
    case 2: return "Imports a RAW triangle file (.REP), nine corner coordinates a line, as a model";
    case 3: return "Imports points from a delimited text file whose columns you choose, as a model";
    case 4:
        return available ? "Imports the TIN surface of a LandXML file as a model"
                         : "Will import the TIN surface of a LandXML file as a model (not yet part of this program)";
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
        const bool there = available(i);
        item->setEnabled(there);
        item->setStatusTip(statusTip(i, there));
    }
}

void follow(QMenu* importMenu, const std::array<QAction*, 5>& items) {
    refresh(items);
    QObject::connect(importMenu, &QMenu::aboutToShow, importMenu, [items] { refresh(items); });
}

}  // namespace ImportMenu
