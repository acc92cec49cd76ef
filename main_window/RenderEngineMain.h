#pragma once
// The program's main window: a multiple-document window whose children are
// the 3D displays, with the model list of the current display and the File
// commands that remove and save models and close the program.
#include <QMainWindow>
#include <array>
#include <string>

#include "FileMenuCommands.h"

class QAction;
class QComboBox;
class QMdiArea;
class QStatusBar;

class RenderEngineMain : public QMainWindow, public FileMenuCommands::MainWindowView {
    Q_OBJECT
public:
    explicit RenderEngineMain(QWidget* parent = nullptr);
    ~RenderEngineMain() override;

    QMdiArea* mdiArea() const { return mdi_; }

    // The File menu's items by index: 3 "&Remove", 5 "Save", 6 "Save As",
    // 8 "Exit" (4, 7 and 9 are separators).
    std::array<QAction*, 10> MNU_File{};
    QAction* MNU_Load_Boreholes = nullptr;
    QComboBox* ModelList = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The folder of texture pictures, written back when the window closes.
    std::string texturePath;

    // Click of MNU_File(index).
    void MNU_File_Click(int index);

    // The current display's models by file name, CurrentModel selected.
    void populateModelList() override;
    void clearModelList();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* mdi_;
    bool closed_ = false;
};
