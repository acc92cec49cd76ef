#pragma once
// The older open form "File Open": the drive, folder and file lists with a
// preview of the selected survey file (its points, or the triangles of the
// .tri model of the same name) and the file's tracking information. No window
// of the program opens it; other code may. The preview colours are read from
// "kvr.ini" in the program folder, section "Settings": "GroundModel_Colour"
// (points, default red) and "TriModel_Colour" (triangles, default green).
#include <QWidget>
#include <memory>

#include "FILEOPS_Dialogs.h"
#include "OlderFileForm.h"
#include "PictureBox.h"

class QCheckBox;
class QGroupBox;

namespace OlderForms {

// A picture box on the form: a picture that keeps its drawing.
class PreviewPicture : public QWidget {
public:
    PreviewPicture(int width, int height, QWidget* parent);
    kvr::plan::PictureBox& picture() { return *picture_; }
    void Cls();
    void Refresh() { update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::unique_ptr<kvr::plan::PictureBox> picture_;
};

class FileOpenForm : public OlderFileForm, public FILEOPS::TrackingLabels {
    Q_OBJECT
public:
    explicit FileOpenForm(QWidget* parent = nullptr);

    QPushButton* BrowseButton;
    QGroupBox* PreviewFrame;
    PreviewPicture* ObsPic;
    QCheckBox* Check1;
    QGroupBox* TrackingFrame;
    QLabel* ModifiedOn;
    QLabel* ModifiedBy;
    QLabel* Description;

    void BrowseButton_Click();
    void Check1_Click();
    void ShowPreview();
    void CancelButton_Click() override;

    // The lower-cased path of the selected file.
    const std::string& selectedPath() const { return selectedPath_; }
    int32_t pointsColour() const { return pointsColour_; }
    int32_t trianglesColour() const { return trianglesColour_; }
    // What the last preview drew: 0 nothing, 1 points, 2 triangles.
    int lastPreviewKind() const { return lastPreview_; }

    void setModifiedOn(const std::string& text) override;
    void setModifiedBy(const std::string& text) override;
    void setDescription(const std::string& text) override;

protected:
    void fileChosen() override;
    void leftNameBox() override;
    void accepted() override { browsed_ = false; }

private:
    void SetPreviewScale();

    bool browsed_ = false;
    bool previewEnabled_ = false;
    std::string selectedPath_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    int32_t pointsColour_ = 255, trianglesColour_ = 65280;
    int lastPreview_ = 0;
};

// The browse filter for a file list pattern (lower case) when no type list is shown.
std::string browseFilterFor(const std::string& pattern);

}  // namespace OlderForms
