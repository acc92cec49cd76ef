#pragma once
// The program's file dialog over Qt's own (non-native) file dialog, behind
// the members the file requests use. Registered at start-up as the maker of
// file dialogs (registerQtFileDialogs).
#include <memory>
#include <string>

#include "FileOpenDialog.h"

class QFileDialog;
class QWidget;

namespace kvr {

class QtFileOpenDialog final : public FileOpenDialog {
public:
    explicit QtFileOpenDialog(QWidget* parent = nullptr);
    ~QtFileOpenDialog() override;

    void setSet_Mode_As_Save_File(bool save) override;
    bool Set_Mode_As_Save_File() const override { return save_; }
    void setFileTypes(const std::string& filter) override;
    void setFileName(const std::string& name) override;
    std::string FileName() const override;
    void setFilePath(const std::string& folder) override;
    std::string filePath() const override;
    void setCaption(const std::string& caption) override;
    std::string Caption() const override;
    void setBackgroundCheckVisible(bool) override {}
    void setTxtFileName(const std::string& text) override;
    void showModal() override;
    bool OK_Pressed() const override { return ok_; }

    QFileDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QFileDialog> dialog_;
    bool save_ = false;
    bool ok_ = false;
    std::string chosen_;
};

// Makes Qt's file dialog and the file-exists question the program's, with
// `parent` as their owner window.
void registerQtFileDialogs(QWidget* parent);

// Qt's filter list from a filter text of description|pattern pairs.
std::string qtFilterList(const std::string& filter);

}  // namespace kvr
