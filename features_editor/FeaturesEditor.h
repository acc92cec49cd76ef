#pragma once
// The features editor window: one features file's line codes and point
// codes in two grids on the tabs "&Lines" and "&Points", edited in place by
// editors laid over the current cell, with the current row's style and
// texture shown above them. The codes, the files and the rules live in
// FeaturesEditorDoc and FeatureGridRows; this window shows and wires them.
#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "FeatureLookup.h"
#include "FeaturesEditorDoc.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;
class QFrame;
namespace features_editor {
class StylePictures;
}

class FeaturesEditor : public QMainWindow {
    Q_OBJECT
public:
    explicit FeaturesEditor(QWidget* parent = nullptr);
    ~FeaturesEditor() override;

    // The load request the next activation honours (the window's Tag).
    void setLoadRequest(const features_editor::LoadRequest& request);
    // Loads a pending request; otherwise only sets the menus for the tab on show.
    void Form_Activate();
    // Writes the grids to the features file without asking.
    void Mnu_File_Save_Click();
    // File > Import AutoCAD Linetypes: the import dialog on the symbol file;
    // when it ends with OK the style lists are read again, the grids kept.
    void importLinetypes();
    // The definition a code belongs to (points first).
    features_editor::FeatureIndex indexOf(const std::string& code) const;
    // Sorts the grid on show by the entry's column; an entry outside 0 to 2 sorts by field code.
    void MNU_Settings_Sort_Click(int entry);
    // Save As with the chosen file; an empty name changes nothing.
    void saveAs(const std::string& file);
    // The closing command: asks before anything unsaved is lost; true when the window closed.
    bool exitCommand();

    // One definition's attributes dialog: `index` the definition number (0
    // does nothing), `kind` 0 a line definition, any other a point definition.
    // After OK the definition holds the dialog's values and the change signal
    // is raised (even when nothing changed); it is the last use of the window.
    void showDefaultAttributes(int index, int kind);
    // The attributes of the current row of the shown tab.
    void DefaultAttributes_Click();
    // "Global": changes the ticked codes of the tab on show at once; the grid's
    // columns land in each code's own row, the other switches in its definition.
    void GlobalButton_Click();
    // Edit > Find Feature: shows the tab and selects the code found.
    void findFeatureCommand();
    // Edit > Default Features: the REC, SQR and C styles; new layers join both layer lists.
    void defaultFeaturesCommand();
    // "&New Ref", Edit > Insert Feature: asks for a new code of the tab on
    // show and appends its row; "&Delete Ref", Edit > Delete Feature: deletes
    // the current row's code after asking. Neither writes the file.
    void AddReference_Click();
    void DeleteReference_Click();
    // Edit > Features Definitions and Linestyles Manager: after OK the
    // symbol table and style lists are read again, the grids kept.
    void lineStylesManagerCommand();
    // Rereads the symbol table and refills the style lists; the codes being
    // edited and the changed flag stay as they were.
    void reloadStyleLists();
    // The model's number of note columns, offered for a point's size.
    int numberOfNotesCols = 0;

    features_editor::FeaturesEditorDoc& doc() { return doc_; }
    // The rows of a grid as texts and colours (no row when it holds no code).
    std::vector<features_editor::GridRow> gridRows(int tab) const;

    // Controls, index 0 the lines tab, 1 the points tab.
    QTabWidget* gridsTab = nullptr;
    std::array<QTableWidget*, 2> grids{};
    std::array<QComboBox*, 2> FieldCodeCombo{};
    std::array<QLineEdit*, 2> EditBox{};
    std::array<QComboBox*, 2> layerList{};
    std::array<QComboBox*, 2> codeList{};
    std::array<QToolButton*, 4> kindButtons{};
    QWidget* ToolbarPanel = nullptr;
    QFrame* StyleFrame = nullptr;
    QRadioButton* optFlat = nullptr;
    QRadioButton* optRotated = nullptr;
    QLabel* TexPic = nullptr;
    QLabel* PointPic = nullptr;

    QAction* MNU_File_Save = nullptr;
    QAction* MNU_File_SaveAs = nullptr;
    QAction* MNU_File_Close = nullptr;
    QAction* MNU_File_ImportLinetypes = nullptr;
    QAction* MNU_Line = nullptr;
    std::array<QAction*, 3> MNU_Settings_Sort{};
    QAction* MNU_Settings_SaveSettings = nullptr;
    QAction* MNU_Window_SwitchPanes = nullptr;
    std::array<QAction*, 2> MNU_Edit_InsertDelete{};
    QAction* MNU_Edit_Attributes = nullptr;
    QAction* MNU_Edit_Find = nullptr;
    QAction* MNU_Edit_DefaultFeatures = nullptr;
    QAction* MNU_LineStylesManager = nullptr;
    QToolButton* DefaultAttributes = nullptr;
    QToolButton* GlobalButton = nullptr;
    QAction* MNU_File_Print = nullptr;
    QAction* MNU_File_PrintSetup = nullptr;
    QAction* MNU_Settings_Fonts = nullptr;
    QAction* MNU_Settings_Margins = nullptr;
    QToolButton* AddReference = nullptr;
    QToolButton* DeleteReference = nullptr;
    // Line menu items 0 to 3: the break-line kinds of the toolbar's buttons.
    std::array<QAction*, 4> MNU_Line_Break{};
    QAction* MNU_Edit_DefineByPicture = nullptr;

signals:
    // A code's drawing attributes changed; the code is the whole stored field.
    void PointFeatureChanged(const QString& featCode, const QString& newTexture, int newStyle, double newHeight,
                             double newSize);
    void LineFeatureChanged(const QString& featCode, const QString& newTexture, double newHeight, double newSize,
                            bool scaleToNext);

public:

    int currentRow = -1;
    int currentCol = 0;
    std::array<int, 2> savedEditRow{-1, -1};
    // The pen width of the last preview, in pixels.
    int previewPen = 1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    QWidget* buildTab(int tab);
    void fillgrids();
    void fillStyleLists();
    void fillLayerLists();
    void setMenusForTab();
    int tabOf(QObject* o) const;
    void startEdit(int tab, int key);
    // Writes a visible editor's text into its cell; false when the text was refused.
    bool endEdit(int tab);
    void cancelEdit(int tab);
    void afterCellChange(int tab, int row, int col, const std::string& before);
    void enterShownRow();
    void enterCell(int tab, int row, int col);
    void moveFromEditor(int tab, int dRow, int dCol);
    bool commitLayer(int tab);
    void drawStylePreview(int tab);
    void showTexturePicture(int tab);
    void checkBreakLineKind();
    void showKind(const std::string& kindText);
    void setKindFromToolbar(int kind);
    // Presses break-line button `kind` alone and ticks its Line menu item alone.
    void pressKind(int kind);
    // The toolbar's ButtonClick with button `kind` pressed: sets the current line row's kind.
    void kindButtonClick(int kind);
    void lineMenuClick(int kind);
    void sortGrid(int column);
    void saveAsCommand();
    void resizeColumns();
    void markChanged() { doc_.dataChanged = true; }

    features_editor::FeaturesEditorDoc doc_;
    features_editor::LoadRequest request_;
    bool requestPending_ = false;
    bool closing_ = false;
    // The pictures' and style buttons' commands.
    friend class features_editor::StylePictures;
    features_editor::StylePictures* pictures_ = nullptr;
};
