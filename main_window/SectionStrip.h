#pragma once
// The section strip along the bottom of the main window: a picture that the
// sections of the current display are drawn into (black, so that the white
// grid and the models' colours show), shown as drawn. It is 0 high while the
// cross-section tool is off. A change of size makes the picture anew at the
// new size and draws the sections into it again.
#include <QFrame>
#include <functional>
#include <memory>

namespace kvr::plan {
class PictureBox;
}

class SectionStrip : public QFrame {
public:
    explicit SectionStrip(QWidget* parent);
    ~SectionStrip() override;

    // The picture, of the strip's size (at least one pixel each way).
    kvr::plan::PictureBox& picture();
    // What draws the sections again into a picture made anew.
    void setRedraw(std::function<void(kvr::plan::PictureBox&)> redraw) { redraw_ = std::move(redraw); }
    // Whether the current display has a section to show; until it has, the
    // strip says how to take one instead of showing an empty black picture.
    void setHasSection(std::function<bool()> has) { hasSection_ = std::move(has); }
    static QString hint();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<kvr::plan::PictureBox> picture_;
    std::function<void(kvr::plan::PictureBox&)> redraw_;
    std::function<bool()> hasSection_;
};
