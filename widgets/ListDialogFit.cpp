/*
 * Fits a list dialog in three steps, each run inside run.step; the first step that fails returns
 * false and skips the later ones. The steps measure every item in the form's font, size the form
 * from the widest item, then size the list.
 */
#include "ListDialogFit.h"

#include <QListWidget>
#include <vector>

#include "TwipsGeometry.h"

namespace tw = kvr::twips;

bool fitListDialogToItems(Errors::StepRunner& run, QWidget& form, QListWidget& list, double formHeight,
                          DialogLayout::ListDialogLayout& layout) {
    std::vector<double> widths;
    if (!run.step([&] {
            for (int i = 0; i < list.count(); ++i) widths.push_back(tw::textWidth(form.font(), list.item(i)->text()));
        }))
        return false;
    layout = DialogLayout::layoutListDialog(DialogLayout::multiselectItemWidth(widths));
    if (!run.step([&] {
            // The form's current pixel position is turned into twips, so the form keeps its place
            // while it takes the new width.
            tw::placeForm(&form, tw::perPixelX() * form.x(), tw::perPixelY() * form.y(), layout.formWidth, formHeight);
        }))
        return false;
    return run.step([&] { tw::setWidth(&list, layout.listWidth); });
}
