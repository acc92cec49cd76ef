#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QWidget>

namespace kvr::test {

namespace {

std::string nameOf(const QWidget* w) {
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty()) name += " " + w->objectName().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(w)) name += " \"" + l->text().toStdString() + "\"";
    if (auto* g = qobject_cast<const QGroupBox*>(w)) name += " \"" + g->title().toStdString() + "\"";
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) name += " \"" + b->text().toStdString() + "\"";
    return name;
}

std::string rectText(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x " +
           std::to_string(r.height()) + ")";
}

// A text and where it is drawn, in the root's coordinates.
struct Placed {
    const QWidget* owner;
    QRect rect;
};

// Where a plain-text label draws its text within its contents.
QRect labelTextRect(const QLabel* l) {
    int flags = int(l->alignment());
    if (l->wordWrap()) flags |= Qt::TextWordWrap;
    if (l->buddy()) flags |= Qt::TextShowMnemonic;
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    return l->fontMetrics().boundingRect(area, flags, l->text());
}

QRect groupTitleRect(const QGroupBox* g) {
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = g->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!g->title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
}

// The width a button needs to show its caption whole: the text, and for a
// check box or option button its indicator and the gap before the text;
// a push or tool button its frame's margins. Buttons that show only a
// picture need none.
int buttonTextWidth(const QAbstractButton* b) {
    QString text = b->text();
    if (text.isEmpty()) return 0;
    if (auto* tool = qobject_cast<const QToolButton*>(b); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                                                            !tool->icon().isNull())
        return 0;
    text.remove(QRegularExpression("&(?!&)"));
    int need = 0;
    for (const QString& line : text.split('\n')) need = std::max(need, b->fontMetrics().horizontalAdvance(line));
    const QStyle* st = b->style();
    if (qobject_cast<const QCheckBox*>(b))
        need += st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    else if (qobject_cast<const QRadioButton*>(b))
        need += st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    else
        need += 2 * st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 + 2;
    return need;
}

}  // namespace

std::vector<std::string> layoutFaults(const QWidget* root) {
    std::vector<std::string> faults;
    std::vector<Placed> texts, buttons;
    const auto inRoot = [root](const QWidget* w, const QRect& r) {
        return QRect(w->mapTo(root, r.topLeft()), r.size());
    };

    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow()) continue;
        // Every control lies within the widget it sits in.
        if (const QWidget* parent = w->parentWidget(); parent && !parent->rect().contains(w->geometry()))
            faults.push_back(nameOf(w) + " at " + rectText(w->geometry()) + " runs out of " + nameOf(parent) +
                             " " + rectText(parent->rect()));

        if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty()) continue;
            QRect text;
            if (l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
                text = QRect(l->contentsRect().topLeft(), l->sizeHint());
            } else {
                text = labelTextRect(l);
            }
            const QRect area = l->contentsRect();
            if (text.width() > area.width() || text.height() > area.height())
                faults.push_back(nameOf(l) + " needs " + std::to_string(text.width()) + " x " +
                                 std::to_string(text.height()) + " pixels but has " + std::to_string(area.width()) +
                                 " x " + std::to_string(area.height()));
            texts.push_back({l, inRoot(l, text.intersected(area))});
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (!g->title().isEmpty()) texts.push_back({g, inRoot(g, groupTitleRect(g))});
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            buttons.push_back({b, inRoot(b, b->rect())});
            if (const int need = buttonTextWidth(b); need > b->width())
                faults.push_back(nameOf(b) + " needs " + std::to_string(need) + " pixels across for its text but has " +
                                 std::to_string(b->width()));
        } else if (auto* h = qobject_cast<const QHeaderView*>(w)) {
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s) || h->sectionSize(s) == 0) continue;
                const QString text = h->model()->headerData(s, h->orientation(), Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                const QFontMetrics fm(h->font());
                int need = 0;
                for (const QString& line : text.split('\n')) need = std::max(need, fm.horizontalAdvance(line));
                need += 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
                const int room = h->orientation() == Qt::Horizontal ? h->sectionSize(s) : h->width();
                if (need > room)
                    faults.push_back(nameOf(h) + " header \"" + text.toStdString() + "\" needs " +
                                     std::to_string(need) + " pixels but has " + std::to_string(room));
            }
        }
    }

    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].rect.intersects(texts[j].rect))
                faults.push_back(nameOf(texts[i].owner) + " " + rectText(texts[i].rect) + " overlaps " +
                                 nameOf(texts[j].owner) + " " + rectText(texts[j].rect));
        for (const Placed& b : buttons)
            if (texts[i].rect.intersects(b.rect))
                faults.push_back(nameOf(texts[i].owner) + " " + rectText(texts[i].rect) + " lies under " +
                                 nameOf(b.owner) + " " + rectText(b.rect));
    }
    return faults;
}

}  // namespace kvr::test
