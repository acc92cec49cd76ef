#pragma once
// A picture box as the raster procedures use one (the hidden boxes that hold
// a turned picture, the box a picture is measured in): a picture that it
// owns (a null picture is none), automatic sizing to the picture, a border,
// a scale mode (twips or pixels) and its sizes: the outer size in twips,
// the inner (scale) size in its scale mode. Windows that show one draw its
// picture; the procedures only read and set it.
#include <QImage>
#include <cmath>

namespace raster {

class RasterPictureBox {
public:
    enum ScaleMode { Twips = 1, Pixels = 3 };

    explicit RasterPictureBox(int clientWidth = 0, int clientHeight = 0, int border = 0, double twipsPerPixel = 15)
        : clientWidth_(clientWidth), clientHeight_(clientHeight), border_(border), tpp_(twipsPerPixel) {}

    const QImage& Picture() const { return picture_; }
    // Takes the picture; with automatic sizing the inside becomes its size.
    void setPicture(QImage picture) {
        picture_ = std::move(picture);
        if (autoSize_ && !picture_.isNull()) clientWidth_ = picture_.width(), clientHeight_ = picture_.height();
    }
    void clearPicture() { picture_ = QImage(); }

    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on) {
        autoSize_ = on;
        if (on) setPicture(picture_);
    }
    int ScaleMode() const { return scaleMode_; }
    void setScaleMode(int mode) { scaleMode_ = mode == Pixels ? Pixels : Twips; }

    // The outer size in twips, border included.
    double Width() const { return (clientWidth_ + 2 * border_) * tpp_; }
    double Height() const { return (clientHeight_ + 2 * border_) * tpp_; }
    void setWidth(double twips) { clientWidth_ = std::max(0, int(std::lround(twips / tpp_)) - 2 * border_); }
    void setHeight(double twips) { clientHeight_ = std::max(0, int(std::lround(twips / tpp_)) - 2 * border_); }
    // The inside in the scale mode.
    double ScaleWidth() const { return scaleMode_ == Pixels ? clientWidth_ : clientWidth_ * tpp_; }
    double ScaleHeight() const { return scaleMode_ == Pixels ? clientHeight_ : clientHeight_ * tpp_; }
    // A length in one scale mode given in another.
    double convert(double value, int from, int to) const {
        if (from == to) return value;
        return from == Pixels ? value * tpp_ : value / tpp_;
    }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    double TwipsPerPixel() const { return tpp_; }

    // Shows the picture again (a window draws it; here it is counted).
    void Refresh() { ++refreshes_; }
    int refreshes() const { return refreshes_; }

private:
    QImage picture_;
    bool autoSize_ = false;
    int scaleMode_ = Twips;
    int clientWidth_, clientHeight_, border_;
    double tpp_;
    int refreshes_ = 0;
};

}  // namespace raster
