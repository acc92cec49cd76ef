#include "SaveModelDialog.h"

#include "FileFilter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace SaveModelDialog {

std::optional<std::string> ask(QWidget* owner, const std::string& proposedName, const std::string& filter) {
    const QFileInfo proposed(QString::fromStdString(proposedName));
    QFileDialog dialog(owner, QStringLiteral("Save As"), proposed.absolutePath(), kvr::ui::qtFileFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!proposedName.empty()) dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace SaveModelDialog
