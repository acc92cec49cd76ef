#pragma once
// The materials editor: the materials of the materials database with their
// uses (excavation, fill) and colours; add, delete, recolour, print, open the
// reclassification priorities, and OK writes the list back.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MaterialsDatabase.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class MatEditor : public QDialog {
    Q_OBJECT
public:
    // Reads the database (telling the user when the file is missing).
    explicit MatEditor(QWidget* parent = nullptr);
    ~MatEditor() override;

    // "colours" shows the colour controls.
    void setTag(const std::string& tag);
    const std::string& Tag() const { return tag_; }

    // Selects the material of that name (any letter case), adding it first
    // when the list lacks it; with `excavation` its excavation box is ticked.
    void addOrSelect(const std::string& name, bool excavation);
    // Asks for a new material's name and adds it.
    void addMaterial();
    // Asks, then deletes the selected material.
    void deleteMaterial();
    // Lets the user choose the selected material's colour.
    void changeColour();
    // Shows the selected material (the first when none is).
    void showMaterial();
    // Writes the list to the database and closes; false (and open) when the write failed.
    bool save();
    void print();
    void openHierarchy();

    const std::vector<MaterialsDatabase::Material>& materials() const { return materials_; }
    int selected() const;
    void select(int row);

    // The colour dialog (tests answer it): the chosen colour, none when cancelled.
    std::function<std::optional<int32_t>(int32_t initial, QWidget* owner)> pickColour;

    QListWidget* MatCatList = nullptr;
    QCheckBox* cutCheck = nullptr;
    QCheckBox* FillCheck = nullptr;
    QPushButton* AddButt = nullptr;
    QPushButton* DelButt = nullptr;
    QGroupBox* colourFrame = nullptr;
    QPushButton* ColourButton = nullptr;
    QLabel* colourLabel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QAction* Mnu_File_Print = nullptr;
    QAction* Mnu_File_PrintSetup = nullptr;
    QAction* Mnu_Edit_Add = nullptr;
    QAction* Mnu_Edit_Delete = nullptr;
    QAction* MNU_Edit_Hierarchy = nullptr;

private:
    void setBit(int16_t bit, bool on);
    void paintColour();

    std::vector<MaterialsDatabase::Material> materials_;
    std::string tag_;
    std::string lastName_;
    bool showing_ = false;
};
