#include "SaveModelDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace SaveModelDialog {

QString dialogFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';')) {
            patterns << p.toLower();
            if (p.toUpper() != p.toLower()) patterns << p.toUpper();
        }
        out << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;");
}

std::optional<std::string> ask(QWidget* owner, const std::string& proposedName, const std::string& filter) {
    const QFileInfo proposed(QString::fromStdString(proposedName));
    QFileDialog dialog(owner, QStringLiteral("Save As"), proposed.absolutePath(), dialogFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!proposedName.empty()) dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace SaveModelDialog
