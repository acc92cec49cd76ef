#pragma once
// The program's main window: a multiple-document window whose children are the
// 3D displays.
#include <QMainWindow>

class QMdiArea;

class RenderEngineMain : public QMainWindow {
    Q_OBJECT
public:
    explicit RenderEngineMain(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return mdi_; }

private:
    QMdiArea* mdi_;
};
