#pragma once
// "Feature": the user picks a definition of the symbol table (a point symbol
// or a line style) by its picture. One picture per definition in a grid,
// optionally followed by the two extra point entries ".Circle" and
// ".Ellipse", sorted by name, with a search box under the grid.
//
// The caller constructs it, sets AddExtraPoints and Chosen_Feature (the
// definition number the code has now), shows it modally and, when
// OK_Pressed is true, reads the new number from Chosen_Feature; then it
// destroys it. OK and Cancel hide the window so that its answer can still be
// read; a user's request to close it counts as Cancel.
//
// Every selection (a click, Home and End, type-ahead, typing in the search
// box, Chosen_Feature) updates the chosen number at once; the selected row is
// the one moved to.
#include <QDialog>
#include <cstdint>
#include <memory>

#include "FeatureSymbols.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace kvr::plan {
class PictureBox;
}
namespace kvr::ui {
class SpreadGrid;
}

class SelectFeatureDlg : public QDialog {
    Q_OBJECT
public:
    // Loads the window over a copy of the symbol table (the program-wide one
    // unless the caller keeps its own): the grid filled and sorted, nothing
    // chosen.
    explicit SelectFeatureDlg(const FeatFile::FeatureSymbolTables& table = FeatFile::FeatureSymbols,
                              QWidget* parent = nullptr);
    ~SelectFeatureDlg() override;

    kvr::ui::SpreadGrid* fpSpread1;
    QLineEdit* txtSearch;
    QWidget* Picture1;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    // The scratch picture the samples are drawn on (never shown).
    kvr::plan::PictureBox& FeaturePic() { return *featurePic_; }

    // The definition number of the chosen row; 0 right after loading. Setting
    // it (0 means 1) chooses the row that holds that number, if any.
    int Chosen_Feature() const { return chosenFeature_; }
    void setChosen_Feature(int number);
    // Whether ".Circle" and ".Ellipse" follow the definitions (numbered one
    // and two past the last); the grid is filled again.
    void setAddExtraPoints(bool on);
    bool OK_Pressed() const { return okPressed_; }

    // Searches the names for the lower-cased text with the grid's search
    // flags (2 prefix without regard to case, 8 exact) and selects the row
    // found; the row, a value below 1 when none matches, -1 for an empty text.
    int32_t search(const QString& text, int32_t flags);

    // Type-ahead: the nearest row after the active one whose name, after its
    // first character ("." or "-"), begins with the character; from row 1
    // when none follows. Only letters and digits count.
    void TypeAhead(int character);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    void SelectRow(int row);
    void ChooseRow(int row, int column);
    void searchBoxChanged();
    void searchBoxLeft();
    void gridClicked(int col, int row);
    void gridKeyDown(int& keyCode, int shift);
    void cancel();

    FeatFile::FeatureSymbolTables table_;
    std::unique_ptr<kvr::plan::PictureBox> featurePic_;
    int chosenFeature_ = 0;
    bool searchBoxBeingSet_ = false;
    bool typeAheadBusy_ = false;
    bool okPressed_ = false;
};
