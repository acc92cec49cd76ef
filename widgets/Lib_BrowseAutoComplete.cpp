#include "Lib_BrowseAutoComplete.h"

#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QStringListModel>

namespace Lib_Browse {

namespace {

// Completes a path from the entries of the folder typed so far: only that one
// folder is listed, at each change of the text, so a large folder elsewhere
// never slows the typing.
class PathCompleter : public QCompleter {
public:
    PathCompleter(QLineEdit* box, bool foldersOnly) : QCompleter(box), foldersOnly_(foldersOnly) {
        setModel(new QStringListModel(this));
        setCompletionMode(QCompleter::PopupCompletion);
        setCaseSensitivity(Qt::CaseInsensitive);
        QObject::connect(box, &QLineEdit::textEdited, this, [this](const QString& text) { refresh(text); });
    }

private:
    void refresh(const QString& text) {
        const int slash = text.lastIndexOf('/');
        const QString folder = slash < 0 ? QString() : text.left(slash + 1);
        if (folder != listed_) {
            listed_ = folder;
            QStringList paths;
            if (!folder.isEmpty()) {
                const QDir::Filters kinds = foldersOnly_ ? QDir::Dirs : QDir::Dirs | QDir::Files;
                for (const QString& name : QDir(folder).entryList(kinds | QDir::NoDotAndDotDot, QDir::Name))
                    paths << folder + name;
            }
            static_cast<QStringListModel*>(model())->setStringList(paths);
        }
        setCompletionPrefix(text);
    }
    bool foldersOnly_;
    QString listed_;
};

}  // namespace

int32_t enableAutoComplete(QLineEdit* box, int32_t options) {
    if (!box) return -1;
    const bool foldersOnly = (options & SHACF_FILESYS_DIRS) && !(options & SHACF_FILESYSTEM);
    box->setCompleter(new PathCompleter(box, foldersOnly));
    return 0;
}

}  // namespace Lib_Browse
