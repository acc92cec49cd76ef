// kvr3d: starts the program with its command line.
#include <QApplication>

#include "QtInteraction.h"
#include "RenderEngineMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kvr3d");
    kvr::ui::QtInteraction interaction;
    kvr::ui::setInteraction(&interaction);

    RenderEngineMain mainWindow;
    mainWindow.show();
    const int rc = QApplication::exec();
    kvr::ui::setInteraction(nullptr);
    return rc;
}
