#include "PointMenuPopup.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include "thumbs.h"

namespace PointMenuPopup {

PointMenu::Ui ui(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    PointMenu::Ui result;
    result.choose = [parent](const std::vector<PointMenu::Entry>& items) {
        QMenu menu(parent);
        for (const auto& e : items) {
            QAction* a = menu.addAction(QString::fromStdString(e.text));
            a->setData(e.id);
            a->setEnabled(e.enabled);
            if (!e.statusTip.empty()) a->setStatusTip(QString::fromStdString(e.statusTip));
            if (e.separatorAfter) menu.addSeparator();
        }
        const QAction* chosen = menu.exec(QCursor::pos());
        return chosen ? chosen->data().toInt() : 0;
    };
    result.choosePicture = [parent](const std::string& folder) -> std::optional<std::string> {
        std::string file = thumbs::openPictureFileDialog(parent, "Choose a texture", folder, "All Files|*.*", false);
        if (file.empty()) return std::nullopt;
        return file;
    };
    return result;
}

}  // namespace PointMenuPopup
