#include "RenderEngineMain.h"

#include <QMdiArea>

#include "Interaction.h"

RenderEngineMain::RenderEngineMain(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setWindowTitle(QString::fromUtf8(kvr::ui::ProgramTitle));
    setCentralWidget(mdi_);
    resize(1024, 768);
}
