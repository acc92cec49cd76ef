#include "SectionStrip.h"

#include <QPainter>
#include <QResizeEvent>

#include "PictureBox.h"

SectionStrip::SectionStrip(QWidget* parent) : QFrame(parent) { setObjectName("SectionPic"); }

SectionStrip::~SectionStrip() = default;

kvr::plan::PictureBox& SectionStrip::picture() {
    const int w = std::max(1, width()), h = std::max(1, height());
    if (!picture_ || picture_->ClientWidth() != w || picture_->ClientHeight() != h) {
        picture_ = std::make_unique<kvr::plan::PictureBox>(w, h);
        picture_->setBackColor(0x000000);
        picture_->Cls();
    }
    return *picture_;
}

void SectionStrip::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (height() <= 0) return;
    kvr::plan::PictureBox& p = picture();
    if (redraw_) redraw_(p);
    update();
}

QString SectionStrip::hint() {
    return QStringLiteral("Click the start of the section in the 3D view, then its end.");
}

void SectionStrip::paintEvent(QPaintEvent*) {
    if (height() <= 0) return;
    QPainter painter(this);
    if (hasSection_ && !hasSection_()) {
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, hint());
        return;
    }
    painter.drawImage(0, 0, picture().image());
}
