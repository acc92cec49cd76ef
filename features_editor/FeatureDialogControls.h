#pragma once
// Small builders shared by the features editor's dialogs: captioned boxes
// and check boxes placed in twips, and the annotation font label with its
// "Change" button.
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace features_editor::controls {

QLabel* label(const QString& text, QWidget* parent, double left, double top, double width, QWidget* buddy = nullptr);
QLineEdit* box(QWidget* parent, double left, double top, double width);
QCheckBox* check(const QString& text, QWidget* parent, double left, double top, double width);

// Shows a font name in the label, drawn in that font (a font that is not
// installed is drawn in the nearest one).
void showFontName(QLabel* fontLabel, const QString& name);
// Offers the installed fonts starting at the label's; the chosen one is shown.
void chooseFontFor(QLabel* fontLabel, QWidget* owner);

}  // namespace features_editor::controls
