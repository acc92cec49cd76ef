#pragma once
// A vertical menu of groups, one shown open at a time, each a column of
// entries with a caption and a picture: the folder groups of the file
// dialog. Each group has a caption button; the open group's entries lie
// below its button, the buttons of the later groups below them. Groups and entries count from 1; CurrentGroup 0 means none.
// Selecting a group or an entry from code raises nothing; a click on an
// entry raises entryClicked; the context menu key or a right click raises
// entryContext over an entry and menuContext elsewhere on the menu.
#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kvr::ui {

class KVR_VerticalMenu : public QWidget {
    Q_OBJECT
public:
    explicit KVR_VerticalMenu(QWidget* parent = nullptr);

    int GroupCount() const;
    // Adds a group at the end; returns its number.
    int AddGroup(const QString& caption);
    QString GroupCaption(int group) const;

    int EntryCount(int group) const;
    // Grows or shrinks the group to `count` entries (new ones empty).
    void setEntryCount(int group, int count);
    QString EntryCaption(int group, int entry) const;
    void setEntryCaption(int group, int entry, const QString& caption);
    void setEntryPicture(int group, int entry, const QIcon& picture, const QString& key = QString());
    // The key the entry's picture was set with.
    QString EntryPictureKey(int group, int entry) const;

    int CurrentGroup() const;
    void setCurrentGroup(int group);
    // Redraws the menu after a change of size or contents.
    void Refresh();

    // The entries list of a group (for tests and for status tips).
    QListWidget* groupList(int group) const;
    // The caption button of a group.
    QPushButton* groupButton(int group) const;

signals:
    void entryClicked(int group, int entry);
    // The user opened another group.
    void groupClicked(int group);
    void entryContext(int group, int entry);
    void menuContext();

private:
    void arrange();

    QVBoxLayout* layout_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<QPushButton*> buttons_;
    std::vector<QListWidget*> lists_;
    int current_ = 0;
};

}  // namespace kvr::ui
