#pragma once
// A window without OpenGL for the recording device: a client size and a
// minimised flag that a test sets.
#include "D3DWindow.h"

class FakeWindow : public D3DWindow {
public:
    explicit FakeWindow(QSize size = QSize(640, 480)) : size_(size) {}
    void setClientSize(QSize size) { size_ = size; }
    void setMinimised(bool minimised) { minimised_ = minimised; }
    int presentedFrames() const { return presented_; }

    QSize clientSize() const override { return minimised_ ? QSize(0, 0) : size_; }
    bool isMinimised() const override { return minimised_; }
    void framePresented() override { ++presented_; }

private:
    QSize size_;
    bool minimised_ = false;
    int presented_ = 0;
};
