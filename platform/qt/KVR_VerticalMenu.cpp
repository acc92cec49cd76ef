#include "KVR_VerticalMenu.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kvr::ui {

KVR_VerticalMenu::KVR_VerticalMenu(QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    stack_ = new QStackedWidget(this);
    stack_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout_->addWidget(stack_, 1);
}

int KVR_VerticalMenu::GroupCount() const { return static_cast<int>(lists_.size()); }

int KVR_VerticalMenu::AddGroup(const QString& caption) {
    const int group = static_cast<int>(lists_.size()) + 1;
    auto* button = new QPushButton(caption, this);
    button->setCheckable(true);
    connect(button, &QPushButton::clicked, this, [this, group] {
        setCurrentGroup(group);
        arrange();  // a click on the open group keeps it open
        emit groupClicked(group);
    });
    auto* list = new QListWidget(stack_);
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setMovement(QListView::Static);
    list->setWrapping(false);
    list->setIconSize(QSize(32, 32));
    list->setWordWrap(true);
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(list, &QListWidget::itemClicked, this, [this, list, group](QListWidgetItem* item) {
        emit entryClicked(group, list->row(item) + 1);
    });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, group](const QPoint& at) {
        if (QListWidgetItem* item = list->itemAt(at)) emit entryContext(group, list->row(item) + 1);
        else emit menuContext();
    });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this] { emit menuContext(); });
    buttons_.push_back(button);
    lists_.push_back(list);
    stack_->addWidget(list);
    if (current_ == 0) current_ = group;
    arrange();
    return group;
}

void KVR_VerticalMenu::arrange() {
    // The buttons up to the open group, its entries, then the other buttons.
    while (layout_->count() > 0) layout_->takeAt(0);
    for (int g = 1; g <= GroupCount(); ++g) {
        layout_->addWidget(buttons_[size_t(g - 1)]);
        buttons_[size_t(g - 1)]->setChecked(g == current_);
        if (g == current_) layout_->addWidget(stack_, 1);
    }
    if (current_ >= 1) stack_->setCurrentIndex(current_ - 1);
}

QString KVR_VerticalMenu::GroupCaption(int group) const {
    const QPushButton* b = groupButton(group);
    return b ? b->text() : QString();
}

QPushButton* KVR_VerticalMenu::groupButton(int group) const {
    return group >= 1 && group <= GroupCount() ? buttons_[size_t(group - 1)] : nullptr;
}

QListWidget* KVR_VerticalMenu::groupList(int group) const {
    return group >= 1 && group <= GroupCount() ? lists_[size_t(group - 1)] : nullptr;
}

int KVR_VerticalMenu::EntryCount(int group) const {
    const QListWidget* list = groupList(group);
    return list ? list->count() : 0;
}

void KVR_VerticalMenu::setEntryCount(int group, int count) {
    QListWidget* list = groupList(group);
    if (!list) return;
    while (list->count() > count) delete list->takeItem(list->count() - 1);
    while (list->count() < count) list->addItem(QString());
}

QString KVR_VerticalMenu::EntryCaption(int group, int entry) const {
    const QListWidget* list = groupList(group);
    return list && entry >= 1 && entry <= list->count() ? list->item(entry - 1)->text() : QString();
}

void KVR_VerticalMenu::setEntryCaption(int group, int entry, const QString& caption) {
    QListWidget* list = groupList(group);
    if (list && entry >= 1 && entry <= list->count()) list->item(entry - 1)->setText(caption);
}

void KVR_VerticalMenu::setEntryPicture(int group, int entry, const QIcon& picture, const QString& key) {
    QListWidget* list = groupList(group);
    if (!list || entry < 1 || entry > list->count()) return;
    list->item(entry - 1)->setIcon(picture);
    list->item(entry - 1)->setData(Qt::UserRole, key);
}

QString KVR_VerticalMenu::EntryPictureKey(int group, int entry) const {
    const QListWidget* list = groupList(group);
    return list && entry >= 1 && entry <= list->count() ? list->item(entry - 1)->data(Qt::UserRole).toString()
                                                        : QString();
}

int KVR_VerticalMenu::CurrentGroup() const { return current_; }

void KVR_VerticalMenu::setCurrentGroup(int group) {
    if (group < 1 || group > GroupCount() || group == current_) return;
    current_ = group;
    arrange();
}

void KVR_VerticalMenu::Refresh() {
    for (QListWidget* list : lists_) list->doItemsLayout();
    update();
}

}  // namespace kvr::ui
