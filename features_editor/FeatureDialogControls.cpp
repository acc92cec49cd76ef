/*
 * Builds the small widgets the features editor's dialogs share and keeps the annotation font
 * label's text and font in step. label, box and check each create a child of `parent` and place it
 * in twips through the twips helper. showFontName writes a family name into a label, and
 * chooseFontFor opens the font dialog seeded from that label.
 */
#include "FeatureDialogControls.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>

#include "TwipsGeometry.h"

namespace features_editor::controls {

namespace tw = kvr::twips;

QLabel* label(const QString& text, QWidget* parent, double left, double top, double width, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    // The caption is placed 30 twips below `top` with a fixed 255-twip height; box and check use
    // `top` itself with heights of 300 and 270.
    tw::place(l, left, top + 30, width, 255);
    if (buddy) l->setBuddy(buddy);
    return l;
}

QLineEdit* box(QWidget* parent, double left, double top, double width) {
    auto* b = new QLineEdit(parent);
    tw::place(b, left, top, width, 300);
    return b;
}

QCheckBox* check(const QString& text, QWidget* parent, double left, double top, double width) {
    auto* c = new QCheckBox(text, parent);
    tw::place(c, left, top, width, 270);
    return c;
}

void showFontName(QLabel* fontLabel, const QString& name) {
    fontLabel->setText(name);
    // An empty name clears the text but leaves the label drawn in its previous family.
    if (name.isEmpty()) return;
    QFont f = fontLabel->font();
    f.setFamily(name);
    fontLabel->setFont(f);
}

void chooseFontFor(QLabel* fontLabel, QWidget* owner) {
    bool ok = false;
    QFont initial = fontLabel->font();
    // The dialog is seeded from the label's text, which showFontName keeps equal to its family;
    // cancelling leaves the label untouched.
    initial.setFamily(fontLabel->text());
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner);
    if (ok) showFontName(fontLabel, chosen.family());
}

}  // namespace features_editor::controls
