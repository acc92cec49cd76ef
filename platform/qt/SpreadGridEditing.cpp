// The spreadsheet grid's in-place editors (drop-down lists, numbers, free
// text), pictures scaled to their cells, block selection and the right click.
#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <map>

#include "SpreadGrid.h"

namespace kvr::ui {

namespace {

// Must match the role under which the grid's item model hands out a picture cell's image; paint
// reads the picture under this role.
constexpr int PictureRole = Qt::UserRole + 42;  // as the grid's item model gives it

// Raises the counter for the scope and lowers it again on every exit, early returns included; on
// quiet_ it keeps code-driven selection from raising the grid's events.
struct Quiet {
    int& depth;
    explicit Quiet(int& d) : depth(d) { ++depth; }
    ~Quiet() { --depth; }
};

// The kind of a column's delegate: a fixed list, a number, free text, or a picture drawn to fit
// the cell.
enum class Editor { ComboList, Number, FreeText, ScaledPicture };

// One column's editor. Painting is the standard one but for scaled pictures.
class ColumnDelegate final : public QStyledItemDelegate {
public:
    // Parented to the grid, so the grid owns and deletes it; grid_ is only used to emit the grid's
    // signals.
    ColumnDelegate(SpreadGrid* grid, Editor kind) : QStyledItemDelegate(grid), grid_(grid), kind_(kind) {}
    // Items of a ComboList editor, filled by setComboColumn; empty for the other kinds.
    QStringList entries;

    // Picture columns get no editor (nullptr), so their cells are never edited in place; the final
    // fallback runs only if kind_ holds no listed enumerator.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        switch (kind_) {
        case Editor::ComboList: {
            auto* box = new QComboBox(parent);
            box->setEditable(false);
            box->addItems(entries);
            auto* self = const_cast<ColumnDelegate*>(this);
            // Only a user's pick marks the box; setModelData checks the mark, so a box closed by
            // focus loss or Escape writes nothing.
            QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [self, box](int) {
                box->setProperty("picked", true);
                emit self->commitData(box);
                emit self->closeEditor(box);
            });
            // Deferred to the next turn of the event loop so the list opens once the editor is
            // placed; the box as context drops the call if the box is deleted first.
            QTimer::singleShot(0, box, [box] { box->showPopup(); });
            return box;
        }
        case Editor::Number: {
            auto* edit = new QLineEdit(parent);
            auto* validator = new QDoubleValidator(edit);
            // The C locale makes the decimal point '.' whatever the user's locale, and standard
            // notation rejects exponents.
            validator->setLocale(QLocale::c());
            validator->setNotation(QDoubleValidator::StandardNotation);
            edit->setValidator(validator);
            edit->setAlignment(Qt::AlignRight);
            return edit;
        }
        case Editor::FreeText: return new QLineEdit(parent);
        case Editor::ScaledPicture: return nullptr;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The entry is matched without regard to letter case; a text in no entry gives
            // findText -1, so the first entry is shown.
            box->setCurrentIndex(std::max(0, box->findText(text, Qt::MatchFixedString)));
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Grid numbers count from 1, the view's indices from 0.
        const int col = index.column() + 1, row = index.row() + 1;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Only a pick is a choice; an editor closed otherwise changes nothing.
            if (box->currentIndex() < 0 || !box->property("picked").toBool()) return;
            // The mark is cleared so a later commit without a fresh pick writes nothing; picking
            // the same entry again still writes and emits ComboSelChange.
            box->setProperty("picked", false);
            model->setData(index, box->currentText(), Qt::EditRole);
            emit grid_->ComboSelChange(col, row);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const QString before = index.data(Qt::EditRole).toString();
            // A text the validator only takes as intermediate, such as a lone minus sign, leaves
            // the cell as it was; an empty text is written and empties the cell.
            if (kind_ == Editor::Number && !edit->hasAcceptableInput() && !edit->text().isEmpty()) return;
            model->setData(index, edit->text(), Qt::EditRole);
            // Change is emitted only when the text differs from the one before, after the model
            // holds the new text.
            if (edit->text() != before) emit grid_->Change(col, row);
        }
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Shown numbers align right like the editor's text.
        if (kind_ == Editor::Number) option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant picture = index.data(PictureRole);
        // Other kinds, and cells with no picture data, paint the standard way.
        if (kind_ != Editor::ScaledPicture || !picture.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QImage image = picture.value<QImage>();
        painter->save();
        painter->setClipRect(option.rect);
        const QVariant back = index.data(Qt::BackgroundRole);
        // The cell's own background brush, or the palette's base when it has none.
        painter->fillRect(option.rect, back.isValid() ? back.value<QBrush>() : option.palette.base());
        if (!image.isNull() && option.rect.width() > 2 && option.rect.height() > 2) {
            // Fitted inside a 1-pixel margin on each side, keeping the aspect: a 200x100 image in
            // a 52x42 cell fits 50x40 as 50x25, drawn at x+1, y+8.
            const QSize fitted = image.size().scaled(option.rect.size() - QSize(2, 2), Qt::KeepAspectRatio);
            const QRect target(option.rect.x() + (option.rect.width() - fitted.width()) / 2,
                               option.rect.y() + (option.rect.height() - fitted.height()) / 2, fitted.width(),
                               fitted.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, image);
        }
        // A translucent highlight over the picture shows selection without hiding it.
        if (option.state & QStyle::State_Selected) {
            QColor tint = option.palette.highlight().color();
            tint.setAlpha(70);
            painter->fillRect(option.rect, tint);
        }
        painter->restore();
    }

private:
    SpreadGrid* grid_;
    Editor kind_;
};

}  // namespace

// What the grid keeps for its editors and blocks.
class SpreadGridEditing final : public QObject {
public:
    // Parented to the grid, so it lives as long as the grid does.
    explicit SpreadGridEditing(SpreadGrid* grid) : QObject(grid), grid_(grid) {
        // A right click on a column header is one on row 0.
        grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
            // -1 when the point lies past the last section, in which case nothing is emitted.
            const int section = grid_->horizontalHeader()->logicalIndexAt(at);
            if (section < 0) return;
            // The position is mapped from header to grid coordinates, as mousePressEvent reports
            // it.
            const QPoint inGrid = grid_->mapFromGlobal(grid_->horizontalHeader()->mapToGlobal(at));
            emit grid_->RightClick(1, section + 1, 0, inGrid.x(), inGrid.y());
        });
    }

    // One delegate per column (numbered from 1): a different kind replaces the old one, which is
    // deleted later because the view may still be using it; asking again for the same kind returns
    // the existing one with its entries.
    ColumnDelegate* delegate(int col, Editor kind) {
        auto& slot = delegates_[col];
        if (slot && slot->property("kind").toInt() != static_cast<int>(kind)) {
            slot->deleteLater();
            slot = nullptr;
        }
        if (!slot) {
            slot = new ColumnDelegate(grid_, kind);
            slot->setProperty("kind", static_cast<int>(kind));
            grid_->setItemDelegateForColumn(col - 1, slot);
        }
        return slot;
    }
    // Looks up without creating, for const callers.
    ColumnDelegate* existing(int col) const {
        const auto it = delegates_.find(col);
        return it == delegates_.end() ? nullptr : it->second;
    }

    // The selection's blocks as rectangles of the grid's numbers.
    struct Block {
        // Grid numbers from 1; rows -1 and -1 mean the block spans every data row.
        int col1, row1, col2, row2;
    };
    // With 10 rows, a range over view rows 0..9 becomes rows 1..10 and is reported as -1..-1; a
    // grid of one row keeps 1..1.
    std::vector<Block> blocks() const {
        std::vector<Block> out;
        for (const QItemSelectionRange& range : grid_->selectionModel()->selection())
            out.push_back({range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1});
        for (Block& b : out)
            if (grid_->MaxRows() >= 2 && b.row1 == 1 && b.row2 == grid_->MaxRows()) b.row1 = b.row2 = -1;
        return out;
    }
    // The last range of the selection, or the active cell as a one-cell block when nothing is
    // selected.
    Block selectedBlock() const {
        const std::vector<Block> all = blocks();
        if (!all.empty()) return all.back();
        return {grid_->ActiveCol(), grid_->ActiveRow(), grid_->ActiveCol(), grid_->ActiveRow()};
    }

    // Set only by setBlockSelection.
    bool blockMode = false;

private:
    SpreadGrid* grid_;
    // Column number from 1 to its delegate; the grid, as parent, owns the delegates.
    std::map<int, ColumnDelegate*> delegates_;
};

// Made on first use; const callers cast away const so that they too may create it.
SpreadGridEditing& SpreadGrid::editing() {
    if (!editing_) editing_ = new SpreadGridEditing(this);
    return *editing_;
}

// Columns below 1 are ignored; the new entries replace any earlier list.
void SpreadGrid::setComboColumn(int col, const QStringList& entries) {
    if (col < 1) return;
    editing().delegate(col, Editor::ComboList)->entries = entries;
}

// Empty when the column has no delegate yet; creates nothing.
QStringList SpreadGrid::comboList(int col) const {
    const ColumnDelegate* d = editing_ ? editing_->existing(col) : nullptr;
    return d ? d->entries : QStringList();
}

void SpreadGrid::setNumberColumn(int col) {
    if (col >= 1) editing().delegate(col, Editor::Number);
}

void SpreadGrid::setFreeTextColumn(int col) {
    if (col >= 1) editing().delegate(col, Editor::FreeText);
}

// Turning it off clears the column's delegate in the view whatever its kind, so default painting
// and editing return; the repaint shows the change at once.
void SpreadGrid::setPictureScaledColumn(int col, bool scaled) {
    if (col < 1) return;
    if (scaled) {
        editing().delegate(col, Editor::ScaledPicture);
    } else if (editing_ && editing_->existing(col)) {
        setItemDelegateForColumn(col - 1, nullptr);
    }
    viewport()->update();
}

// On: single cells in any number of blocks; off: one whole row at a time.
void SpreadGrid::setBlockSelection(bool on) {
    editing().blockMode = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// False until the editing state exists, without creating it.
bool SpreadGrid::blockSelection() const { return editing_ && editing_->blockMode; }

// Each of these recomputes the block from the current selection on every call.
int SpreadGrid::SelBlockCol() const { return const_cast<SpreadGrid*>(this)->editing().selectedBlock().col1; }
int SpreadGrid::SelBlockRow() const { return const_cast<SpreadGrid*>(this)->editing().selectedBlock().row1; }
int SpreadGrid::SelBlockCol2() const { return const_cast<SpreadGrid*>(this)->editing().selectedBlock().col2; }
int SpreadGrid::SelBlockRow2() const { return const_cast<SpreadGrid*>(this)->editing().selectedBlock().row2; }

bool SpreadGrid::IsBlockSelected() const { return selectionModel()->hasSelection(); }

// Counts the selection's ranges, the same count blocks() returns.
int SpreadGrid::SelectionCount() const { return static_cast<int>(selectionModel()->selection().size()); }

// Index from 0; an index out of range returns false and leaves the outputs untouched.
bool SpreadGrid::GetSelection(int index, int& col1, int& row1, int& col2, int& row2) const {
    const auto all = const_cast<SpreadGrid*>(this)->editing().blocks();
    if (index < 0 || index >= static_cast<int>(all.size())) return false;
    const auto& b = all[static_cast<size_t>(index)];
    col1 = b.col1;
    row1 = b.row1;
    col2 = b.col2;
    row2 = b.row2;
    return true;
}

// -1 in either corner's row (or column) selects every row (or column); corners may come in any
// order, so (5, 3) to (2, 1) selects columns 2..5, rows 1..3; add keeps the earlier blocks.
void SpreadGrid::selectBlock(int col1, int row1, int col2, int row2, bool add) {
    Quiet q(quiet_);
    if (row1 == -1 || row2 == -1) {
        row1 = 1;
        row2 = MaxRows();
    }
    if (col1 == -1 || col2 == -1) {
        col1 = 1;
        col2 = MaxCols();
    }
    // std::max(1, ...) keeps the clamp's upper bound from falling below 1 on an empty grid, which
    // is then handled just below.
    col1 = std::clamp(col1, 1, std::max(1, MaxCols()));
    col2 = std::clamp(col2, 1, std::max(1, MaxCols()));
    row1 = std::clamp(row1, 1, std::max(1, MaxRows()));
    row2 = std::clamp(row2, 1, std::max(1, MaxRows()));
    if (MaxRows() < 1 || MaxCols() < 1) {
        clearSelection();
        return;
    }
    const QItemSelection block(model()->index(std::min(row1, row2) - 1, std::min(col1, col2) - 1),
                               model()->index(std::max(row1, row2) - 1, std::max(col1, col2) - 1));
    selectionModel()->select(block, add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
}

QColor SpreadGrid::SelBackColor() const { return palette().color(QPalette::Active, QPalette::Highlight); }

// Both the active and inactive groups are set, so the colour stays when the grid loses focus.
void SpreadGrid::setSelBackColor(const QColor& colour) {
    QPalette p = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, QPalette::Highlight, colour);
    setPalette(p);
    viewport()->update();
}

// Cells outside the data range are ignored.
void SpreadGrid::showCellCentred(int col, int row) {
    if (col < 1 || col > MaxCols() || row < 1 || row > MaxRows()) return;
    scrollTo(model()->index(row - 1, col - 1), QAbstractItemView::PositionAtCenter);
}

void SpreadGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A right click leaves the selection and the active cell as they are.
    event->accept();
    const QModelIndex at = indexAt(event->position().toPoint());
    // A click outside every cell raises nothing.
    if (!at.isValid()) return;
    const QPoint inGrid = mapFromGlobal(event->globalPosition().toPoint());
    emit RightClick(1, at.column() + 1, at.row() + 1, inGrid.x(), inGrid.y());
}

}  // namespace kvr::ui
