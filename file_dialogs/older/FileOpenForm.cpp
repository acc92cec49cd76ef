/*
 * The older open-file form: it adds a Browse button, a preview picture with a "Show Points" check
 * and a tracking-information group to the base file form, and hides its type row. Choosing a file
 * in the file box keeps its path in lower case, shows the file's tracking information and, when
 * the check is ticked, draws a preview. For a point file (.pdf or .gpf) the preview draws the
 * matching .tri model when one exists and the points otherwise; a .tri file draws its triangles.
 * Browse opens a chooser with a filter built from the file box's pattern, then moves the drive,
 * folder and file boxes to the chosen file.
 */
#include "FileOpenForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>
#include <cmath>

#include "KVRCoords.h"
#include "KVRDTM.h"
#include "LIB_API.h"
#include "LIB_DRAW.h"
#include "Lib_BrowseChoosers.h"
#include "ModelFilePaths.h"
#include "ProgramSettings.h"
#include "RtNumber.h"

namespace OlderForms {

namespace {

std::string lowerCase(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads a number from the Settings section of kvr.ini in the program folder; a missing key ("Not
// Found"), an empty value or a value the conversion throws on all give the fallback.
int32_t previewColour(const char* key, int32_t fallback) {
    const std::string file = kvr::files::addSeparator(kvr::ProgramFolder) + "kvr.ini";
    const std::string value = LIB_API::getIniString("Settings", key, file, "Not Found", 1024);
    if (value.empty() || value == "Not Found") return fallback;
    try {
        return kvr::rt::CLng(kvr::rt::Val(value));
    } catch (...) {
        return fallback;
    }
}

// Packs the colour with red in the low byte and blue in the third byte, so QColor(255, 128, 0)
// gives 0x0080FF.
uint32_t bgrOf(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

}  // namespace

// Always ends with the all-files pair; a pattern not listed becomes its own description, so
// "*.txt" gives "*.txt|*.txt|All File *.*|*.*".
std::string browseFilterFor(const std::string& pattern) {
    if (pattern == "*.gpf") return "Coordinate Files (*.gpf)|*.gpf|All File *.*|*.*";
    if (pattern == "*.pdf") return "Observation Files (*.pdf)|*.pdf|All File *.*|*.*";
    if (pattern == "*.drg") return "Drainage Files (*.drg)|*.drg|All File *.*|*.*";
    if (pattern == "*.tri") return "DTM Model Files (*.tri)|*.tri|All File *.*|*.*";
    if (pattern == "*.nst") return "KVR String Files (*.nst)|*.nst|All File *.*|*.*";
    if (pattern == "*.shp") return "KVR Shape Files (*.shp)|*.shp|All File *.*|*.*";
    if (pattern == "*.*") return "All File *.*|*.*";
    return pattern + "|" + pattern + "|All File *.*|*.*";
}

// The picture behind the widget is filled with the window's background colour, so a cleared
// preview blends into the form.
PreviewPicture::PreviewPicture(int width, int height, QWidget* parent) : QWidget(parent) {
    setFixedSize(width, height);
    picture_ = std::make_unique<kvr::plan::PictureBox>(width, height);
    picture_->setBackColor(bgrOf(palette().color(QPalette::Window)));
    picture_->Cls();
}

// The scale is reset so that the next drawing sets its own from the new file's extents.
void PreviewPicture::Cls() {
    picture_->resetScale();
    picture_->Cls();
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_->image());
}

FileOpenForm::FileOpenForm(QWidget* parent) : OlderFileForm(Kind::Open, parent) {
    setObjectName(QStringLiteral("FileOpenForm"));
    setWindowTitle(QStringLiteral("File Open"));
    BrowseButton = new QPushButton(QStringLiteral("Browse..."), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    PreviewFrame = new QGroupBox(QStringLiteral("Preview"), this);
    ObsPic = new PreviewPicture(220, 180, PreviewFrame);
    ObsPic->setObjectName(QStringLiteral("ObsPic"));
    Check1 = new QCheckBox(QStringLiteral("Show Points"), PreviewFrame);
    Check1->setObjectName(QStringLiteral("Check1"));
    TrackingFrame = new QGroupBox(QStringLiteral("Tracking Information"), this);
    ModifiedOn = new QLabel(QStringLiteral("Last modified on:"), TrackingFrame);
    ModifiedBy = new QLabel(QStringLiteral("Modified by:"), TrackingFrame);
    Description = new QLabel(TrackingFrame);
    Description->setWordWrap(true);
    // BrowseButton_Click tests whether the type list is visible, so with it hidden Browse builds
    // its filter from browseFilterFor.
    fileTypeLabel->hide();
    fileTypeList->hide();
    OKButton->setDefault(true);

    auto* preview = new QVBoxLayout(PreviewFrame);
    preview->addWidget(ObsPic);
    preview->addWidget(Check1);
    auto* tracking = new QVBoxLayout(TrackingFrame);
    tracking->addWidget(ModifiedOn);
    tracking->addWidget(ModifiedBy);
    tracking->addWidget(Description, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(FileName, 1, 0);
    grid->addWidget(FileBox, 2, 0, 3, 1);
    grid->addWidget(fileTypeLabel, 5, 0);
    grid->addWidget(fileTypeList, 6, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(CurrentDir, 1, 1);
    grid->addWidget(DirsBox, 2, 1, 3, 1);
    grid->addWidget(Label3, 5, 1);
    grid->addWidget(DriveBox, 6, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(BrowseButton);
    buttons->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(PreviewFrame);
    right->addWidget(TrackingFrame, 1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 2);
    top->addLayout(buttons);
    top->addLayout(right, 1);
    resize(700, 312);  // 10500 x 4680 twips

    connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButton_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    // Load: the preview colours, the preview off until the user ticks it.
    pointsColour_ = previewColour("GroundModel_Colour", 255);
    trianglesColour_ = previewColour("TriModel_Colour", 65280);
    Check1->setChecked(false);
    ObsPic->Cls();
    // ShowPreview returns at once while this is false, so it is set only after the picture and
    // colours are ready.
    previewEnabled_ = true;
}

void FileOpenForm::setModifiedOn(const std::string& text) { ModifiedOn->setText(QString::fromStdString(text)); }
void FileOpenForm::setModifiedBy(const std::string& text) { ModifiedBy->setText(QString::fromStdString(text)); }
void FileOpenForm::setDescription(const std::string& text) { Description->setText(QString::fromStdString(text)); }

// A name box left right after Browse takes the browsed branch once and clears the flag; any other
// time sets nav_ to 2.
void FileOpenForm::leftNameBox() {
    if (browsed_) {
        browsed_ = false;
        nav_ = 0;
    } else {
        nav_ = 2;
    }
}

// Clearing browsed_ here keeps a cancelled browse from sending the next leftNameBox down the
// browsed branch.
void FileOpenForm::CancelButton_Click() {
    OlderFileForm::CancelButton_Click();
    browsed_ = false;
}

void FileOpenForm::fileChosen() {
    const std::string name = FileBox->FileName();
    // The root folder is joined without a second slash: Path "/" and "a.tri" give "/a.tri", while
    // "/jobs" gives "/jobs/a.tri". The tracking information gets the path in its own case.
    const std::string path = FileBox->Path() == "/" ? "/" + name : FileBox->Path() + "/" + name;
    selectedPath_ = lowerCase(path);
    if (Check1->isChecked()) {
        ShowPreview();
    } else {
        ObsPic->Cls();
        lastPreview_ = 0;
    }
    FILEOPS::showFileTrackingInfo(*this, path);
}

void FileOpenForm::Check1_Click() {
    if (Check1->isChecked()) {
        ShowPreview();
    } else {
        ObsPic->Cls();
        lastPreview_ = 0;
    }
}

void FileOpenForm::SetPreviewScale() { LIB_DRAW::scaleToFit(ObsPic->picture(), minX_, maxX_, minY_, maxY_, 0); }

void FileOpenForm::ShowPreview() {
    if (!previewEnabled_) return;
    // The extents start inverted so that the first coordinate read replaces both bounds.
    minX_ = minY_ = 1e38;
    maxX_ = maxY_ = -1e38;
    lastPreview_ = 0;
    ObsPic->Cls();
    // The selected path is held in lower case; the file is found in any case.
    const auto file = kvr::files::findFile(selectedPath_);
    // With no selection or no file on disk, the cleared picture is left as it is.
    if (selectedPath_.empty() || !file) return;
    std::string triangles;
    // The extensions are matched anywhere in the path, not only at its end.
    const bool points = selectedPath_.find(".pdf") != std::string::npos || selectedPath_.find(".gpf") != std::string::npos;
    if (points) {
        // The last three characters are swapped, so "/jobs/site.pdf" looks for "/jobs/site.tri";
        // when that model exists it is drawn instead of the points.
        const std::string tri = selectedPath_.substr(0, selectedPath_.size() - 3) + "tri";
        if (kvr::files::findFile(tri))
            triangles = tri;
        else {
            FileDialogsOlder::KVRCoords coords;
            coords.openCoords(*file);
            coords.getCoordExtents(minX_, maxX_, minY_, maxY_);
            SetPreviewScale();
            coords.Visible = true;
            coords.DrawCoords(ObsPic->picture(), pointsColour_, !coords.Visible);
            // lastPreview_ records what was drawn: 1 for points, 2 for a model, 0 for nothing.
            lastPreview_ = coords.Visible ? 1 : 0;
        }
    } else if (selectedPath_.find(".tri") != std::string::npos) {
        triangles = selectedPath_;
    }
    if (!triangles.empty()) {
        FileDialogsOlder::KVRDTM model;
        model.InitDTM();
        model.LoadDTM(*kvr::files::findFile(triangles));
        model.getDTMExtents(minX_, maxX_, minY_, maxY_);
        SetPreviewScale();
        model.Visible = true;
        model.DrawDTM(ObsPic->picture(), trianglesColour_, !model.Visible);
        lastPreview_ = model.Visible ? 2 : 0;
    }
    ObsPic->Refresh();
}

// Builds the chooser's filter, starts it in the folder box's path and moves the form's boxes to
// the file chosen.
void FileOpenForm::BrowseButton_Click() {
    const std::string pattern = lowerCase(FileBox->Pattern());
    const size_t dot = pattern.find('.');
    // The extension is the text after the pattern's first dot, so "*.gpf" gives "gpf"; a pattern
    // without a dot gives an empty one.
    const std::string extension = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
    std::string filter;
    if (fileTypeList->isVisible()) {
        // With no current type the first item is used, and with an empty list the type is empty.
        const std::string type =
            fileTypeList->currentIndex() >= 0 ? fileTypeList->currentText().toStdString()
                                              : (fileTypeList->count() > 0 ? fileTypeList->itemText(0).toStdString() : "");
        filter = type + "|" + pattern;
        // The all-files pair is added only when the filter has no "*.*" yet.
        if (filter.find("*.*") == std::string::npos) filter += "|All File (*.*)|*.*";
    } else {
        filter = browseFilterFor(pattern);
    }
    std::string chosen;
    // An error from the chooser leaves chosen empty and is treated like a cancel; activateWindow
    // brings the form back to the front after the chooser.
    try {
        chosen = Lib_Browse::browseForFile(this, "", "Browse for File", filter, extension, DirsBox->Path());
        activateWindow();
    } catch (...) {
    }
    if (chosen.empty()) return;
    try {
        DriveBox->setDrive(chosen);
        // Splits at the last slash of either kind: "C:\jobs\a.gpf" gives folder "C:\jobs\" and
        // name "a.gpf"; with no slash, npos + 1 wraps to 0, so the folder is empty and the whole
        // text is the name.
        const size_t slash = chosen.find_last_of("/\\");
        DirsBox->setPath(chosen.substr(0, slash + 1));
        const std::string bare = chosen.substr(slash + 1);
        // MatchFixedString matches the whole name without regard to case; a file the file box does
        // not list leaves the selection unchanged.
        const auto items = FileBox->findItems(QString::fromStdString(bare), Qt::MatchFixedString);
        if (items.isEmpty()) return;
        // browsed_ is set only once the file is found, so the next leftNameBox takes the browsed
        // branch and sets nav_ to 0.
        browsed_ = true;
        FileBox->setCurrentItem(items.first());
        FileBox_Click();
        OKButton->setFocus();
        nav_ = 0;
    } catch (...) {
    }
}

}  // namespace OlderForms
