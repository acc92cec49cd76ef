#pragma once
// The popup menu and colour chooser of the CAD dialogs on screen: a QMenu of
// checkable items at the mouse pointer, and the program's colour chooser.
#include "CadDialogGrid.h"

class QWidget;

namespace dwg_import {

class CadDialogQtUi final : public CadDialogUi {
public:
    explicit CadDialogQtUi(QWidget* owner) : owner_(owner) {}
    int popupMenu(const std::vector<MenuEntry>& entries) override;
    std::optional<int32_t> chooseColour(int32_t initial) override;

private:
    QWidget* owner_;
};

}  // namespace dwg_import
