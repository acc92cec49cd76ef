#pragma once
// The File > Import items follow the readers the program holds: an item
// whose reader is not there is disabled. The DXF and LandXML readers are
// registered by their own subsystems (DisplayModelLoaders) before the menus
// are built; the RAW triangle and point text readers are always there.
#include <QString>
#include <array>

class QAction;
class QMenu;

namespace ImportMenu {

// The status tip of import item `index` (1 "DXF", 2 "RAW Triangles",
// 3 "Point Cloud", 4 "LandXML TIN"): what it reads.
QString statusTip(int index);
// Whether the reader of import item `index` is there.
bool available(int index);

// Sets items 1 to 4 from the readers there now, and again each time the
// Import submenu opens.
void follow(QMenu* importMenu, const std::array<QAction*, 5>& items);
void refresh(const std::array<QAction*, 5>& items);

}  // namespace ImportMenu
