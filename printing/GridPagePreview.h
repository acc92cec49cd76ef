#pragma once
// The page preview of the print grid: one page at a time as it will print
// on the program's printer (paper and orientation), with buttons to page
// through. Pages are laid out and drawn only when shown, so a long report
// opens as fast as one page draws.
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace kvr::grid {
class SpreadModel;
class SpreadPaginator;
}  // namespace kvr::grid

namespace kvr::printing {

class GridPagePreview : public QWidget {
    Q_OBJECT
public:
    explicit GridPagePreview(QWidget* parent = nullptr);
    ~GridPagePreview() override;

    // Shows the grid's pages from now on (its current state at each paint).
    void setGrid(const kvr::grid::SpreadModel* grid);
    // The grid changed: the pages are laid out again when next shown.
    void invalidate();
    int page() const { return page_; }
    void setPage(int page);
    // The number of pages (lays them out).
    int pageCount();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pageRect() const;
    void ensureLayout();
    void updateLabel();

    const kvr::grid::SpreadModel* grid_ = nullptr;
    std::unique_ptr<kvr::grid::SpreadPaginator> paginator_;
    int pages_ = 0;
    int page_ = 1;
    bool dirty_ = true;
    QToolButton* prev_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* canvas_ = nullptr;
};

}  // namespace kvr::printing
