#include "QtFileOpenDialog.h"

#include <QFileDialog>
#include <QPointer>

#include "FileExistsDialog.h"
#include "PathLayer.h"

namespace kvr {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string qtFilterList(const std::string& filter) {
    // Descriptions already name their patterns in parentheses; a description
    // without any gets the pattern of its pair.
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = filter.find('|', start);
        fields.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::string out;
    for (size_t i = 0; i < fields.size(); i += 2) {
        std::string description = fields[i];
        std::string pattern = i + 1 < fields.size() ? fields[i + 1] : "*.*";
        for (char& c : pattern)
            if (c == ';') c = ' ';
        if (pattern == "*.*") pattern = "*";
        if (!out.empty()) out += ";;";
        const size_t open = description.find('(');
        out += open == std::string::npos ? description + " (" + pattern + ")" : description.substr(0, open) + "(" + pattern + ")";
    }
    return out.empty() ? "All Files (*)" : out;
}

QtFileOpenDialog::QtFileOpenDialog(QWidget* parent) : dialog_(std::make_unique<QFileDialog>(parent)) {
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    setSet_Mode_As_Save_File(false);
}

QtFileOpenDialog::~QtFileOpenDialog() = default;

void QtFileOpenDialog::setSet_Mode_As_Save_File(bool save) {
    save_ = save;
    dialog_->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog_->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog_->setLabelText(QFileDialog::Accept, save ? "Save" : "Open");
    dialog_->setWindowTitle(save ? "Save File" : "Open File");
}

void QtFileOpenDialog::setFileTypes(const std::string& filter) { dialog_->setNameFilter(q(qtFilterList(filter))); }

void QtFileOpenDialog::setFileName(const std::string& name) {
    const std::string slashed = path::toSlashes(name);
    const size_t last = slashed.rfind('/');
    if (last != std::string::npos) {
        setFilePath(slashed.substr(0, last + 1));
        dialog_->selectFile(q(slashed.substr(last + 1)));
    } else {
        dialog_->selectFile(q(name));
    }
}

std::string QtFileOpenDialog::FileName() const { return chosen_; }

void QtFileOpenDialog::setFilePath(const std::string& folder) {
    auto found = path::resolveExisting(folder);
    dialog_->setDirectory(found ? QString::fromStdString(found->string()) : q(path::toSlashes(folder)));
}

std::string QtFileOpenDialog::filePath() const { return dialog_->directory().absolutePath().toStdString(); }

void QtFileOpenDialog::setCaption(const std::string& caption) { dialog_->setWindowTitle(q(caption)); }
std::string QtFileOpenDialog::Caption() const { return dialog_->windowTitle().toStdString(); }

void QtFileOpenDialog::setTxtFileName(const std::string& text) { dialog_->selectFile(q(text)); }

void QtFileOpenDialog::showModal() {
    ok_ = dialog_->exec() == QDialog::Accepted && !dialog_->selectedFiles().isEmpty();
    chosen_ = ok_ ? dialog_->selectedFiles().front().toStdString() : std::string();
}

void registerQtFileDialogs(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    setFileOpenDialogMaker([owner] { return std::make_unique<QtFileOpenDialog>(owner.data()); });
    setFileExistsQuestionMaker([owner] { return std::make_unique<FileExistsDialog>(owner.data()); });
}

}  // namespace kvr
