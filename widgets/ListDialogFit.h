#pragma once
// Widens a list dialog to its entries: `layout` becomes the layout for the
// widest entry (measured in the form's font), the form takes its width at its
// place with `formHeight`, the list its width. Each step runs through `run`;
// false when one of them was not done, and the caller ends its activation.
#include <QWidget>

#include "DialogLayout.h"
#include "Errors.h"

class QListWidget;

bool fitListDialogToItems(Errors::StepRunner& run, QWidget& form, QListWidget& list, double formHeight,
                          DialogLayout::ListDialogLayout& layout);
