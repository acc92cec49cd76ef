// kvr3d: starts the program with its command line.
#include <QApplication>

#include "ModelTriangulation.h"
#include "QtInteraction.h"
#include "RenderEngineMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kvr3d");
    kvr::ui::QtInteraction interaction;
    kvr::ui::setInteraction(&interaction);
    // A model opened without a triangle file gets a triangulated surface.
    RenderEngine::installModelTriangulation();

    RenderEngineMain mainWindow;
    mainWindow.show();
    const int rc = QApplication::exec();
    kvr::ui::setInteraction(nullptr);
    return rc;
}
