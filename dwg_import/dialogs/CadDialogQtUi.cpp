#include "CadDialogQtUi.h"

#include <QCursor>
#include <QMenu>

#include "ColourChooser.h"

namespace dwg_import {

// Builds the menu from the entries in order and returns the id stored on the chosen action; an
// empty list returns 0 without showing a menu.
int CadDialogQtUi::popupMenu(const std::vector<MenuEntry>& entries) {
    if (entries.empty()) return 0;
    QMenu menu(owner_);
    menu.setObjectName(QStringLiteral("cadDialogPopup"));
    for (const MenuEntry& e : entries) {
        if (e.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(e.text));
        action->setData(e.id);
        // Only ticked items are made checkable, so unticked items show no check mark at all.
        action->setCheckable(e.ticked);
        action->setChecked(e.ticked);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    // A dismissed menu gives no action, which reads as 0.
    return chosen ? chosen->data().toInt() : 0;
}

std::optional<int32_t> CadDialogQtUi::chooseColour(int32_t initial) {
    return kvr::ui::chooseProgramColour(initial, owner_);
}

}  // namespace dwg_import
