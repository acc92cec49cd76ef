#pragma once
// "Line and Point Styles Manager": every line style and point symbol of the
// feature symbol file, the CAD point file and the CAD line-style file, each
// with a drawn sample and its kind, filtered, sorted and searched by typing;
// styles are deleted from their own file or imported from exchange
// linetypes. Each change reaches its file at once; OK and Cancel only tell
// the caller whether the user confirmed.
#include <QDialog>
#include <QRgb>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Lib_Select_By_Picture.h"
#include "StyleManagerRows.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;

namespace kvr::plan {
class PictureBox;
}
namespace kvr::ui {
class SpreadGrid;
}

class frmLineStyle_Manager : public QDialog {
    Q_OBJECT
public:
    explicit frmLineStyle_Manager(QWidget* parent = nullptr);
    ~frmLineStyle_Manager() override;

    // The symbol file; setting it fills the list.
    void setFeatFile(const std::string& file);
    const std::string& FeatFile() const { return featFile_; }
    bool OK_Pressed() const { return okPressed_; }

    // Selects the first row whose name (column 1) matches the text under
    // the grid's search flags; the row, or a value below 1 when none. An
    // empty text gives -1.
    int search(const std::string& lookfor, int flags);

    // Rebuilds the list from the files and applies the filter.
    void RefreshList();
    // The commands on the active row.
    void DeleteSelectedStyle();
    void importStyles();
    // New and Edit: the symbol editor for a new definition of the symbol
    // file, or for the selected definition in its own file; then RefreshList.
    void newStyle();
    void editStyle();
    void TypeAheadFind(int keyAscii);
    void SelectRow(int row);
    // A click on a colour box: 0 the point samples, 1 the line samples.
    void chooseColour(int box);

    // The entry listed in a grid row (null for none).
    const features_editor::StyleListEntry* entryOfRow(int row) const;
    const features_editor::StyleListing& listing() const { return listing_; }

    QMenuBar* menuBar = nullptr;
    QAction* mnuImport = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuEdit = nullptr;
    QAction* mnuDelete = nullptr;
    QComboBox* cboShow = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    std::array<QLabel*, 2> colourPic{};
    kvr::ui::SpreadGrid* fpSpread1 = nullptr;
    // The four hidden buttons running Import, Delete, Edit and New.
    std::array<QPushButton*, 4> Command1{};

    uint32_t pointSampleColour = 0x0000FF;
    uint32_t lineSampleColour = 0xFF0000;
    std::string reselectName;
    std::vector<std::string> usedPointStyles;
    std::vector<std::string> usedLineStyles;

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpGrid();
    void DrawSampleCell(const features_editor::StyleListEntry& entry, int row);
    void headerClicked(int col);
    void rowDoubleClicked(int row);
    void setColourBox(int box, uint32_t colour);

    std::string featFile_;
    bool okPressed_ = false;
    bool windowReady_ = false;
    bool typeAheadBusy_ = false;
    features_editor::StyleListing listing_;
    std::unique_ptr<kvr::plan::PictureBox> Piccy;
    // The pixels of every row's sample, one after the other, that the grid's picture cells show.
    std::vector<uchar> sampleStore_;
    int sampleWidth_ = 1;
    int sampleHeight_ = 1;
    // The strokes of every definition of the combined table, found once a refresh.
    std::vector<Lib_Select_By_Picture::StrokeRange> strokeRanges_;
    // A row of the picture's background, to tell empty rows of a sample at once.
    std::vector<QRgb> blankRow_;
    // The first entry of each table number.
    std::unordered_map<int, size_t> entryOfTable_;
};
