/*
 * Shows the offered block names as unticked, checkable items in the modal DXF blocks dialog. After
 * the dialog closes, it reads back each item's tick in the same order as the names and reports
 * whether OK was pressed.
 */
#include "ShowBlocksChooser.h"

#include <QListWidget>

#include "frmShowDXFBlocks.h"

bool ShowBlocksChooser::choose(DXF_Blocks& reader, const std::string& dxfFile, const std::vector<std::string>& names,
                               std::vector<bool>& ticked) {
    frmShowDXFBlocks dialog(reader, owner_);
    dialog.setDXFFile(dxfFile);
    dialog.List1->clear();
    for (const std::string& n : names) {
        // An item given the list as its parent goes straight into that list, which then owns it.
        auto* item = new QListWidgetItem(QString::fromStdString(n), dialog.List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    dialog.exec();
    // The ticks are read whether or not OK was pressed, so the caller must check the return value
    // before using them.
    ticked.assign(names.size(), false);
    for (int i = 0; i < dialog.List1->count() && size_t(i) < names.size(); ++i)
        ticked[size_t(i)] = dialog.List1->item(i)->checkState() == Qt::Checked;
    return dialog.OK_Pressed();
}
