// kvr3d: starts the program with its command line. The arguments are joined
// with "," into the one command-line text the start-up splits, so
// "kvr3d QUORVEL,a.gpf,b.gpf" and "kvr3d QUORVEL a.gpf b.gpf" mean the same.
//
// With KVR_SCREENSHOT set to a file name, the program saves a picture of the
// screen to that PNG file once start-up has settled (after
// KVR_SCREENSHOT_DELAY_MS milliseconds, 2000 by default, and not before the
// models named on the command line are open: at once when they are opened
// after that time) and ends: the run
// script uses it to show what the program drew on a machine with no display.
// When a message box is open at that moment, nobody can answer it: the
// picture (box included) is saved, the box's title and text are printed as
// the reason, and the program ends at once.
#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "AtomicWrite.h"
#include "CommandLine.h"
#include "DirectXModMain.h"
#include "QtInteraction.h"
#include "RenderEngineMain.h"

namespace {

class Host : public DirectXMod::StartupHost {
public:
    explicit Host(RenderEngineMain& window) : window_(window) {}
    void showMainWindow() override {
        window_.Form_Load();
        // Maximised at start; without a window manager the size is set here.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window_.setGeometry(screen->availableGeometry());
        window_.showMaximized();
        QCoreApplication::processEvents();
    }
    std::string file_Open(int16_t lastFileNum, const std::string& fileName) override {
        return window_.file_Open(lastFileNum, fileName);
    }

private:
    RenderEngineMain& window_;
};

// Set once the start-up (the command line's models included) has finished.
bool startupFinished = false;
// The picture's time has come while start-up was still running: it is taken
// as soon as start-up ends.
bool screenshotDue = false;
bool screenshotTaken = false;

void takeScreenshot(RenderEngineMain& window, const QString& target);

QString screenshotTarget() {
    const char* file = std::getenv("KVR_SCREENSHOT");
    return file && *file ? QString::fromLocal8Bit(file) : QString();
}

void scheduleScreenshot(RenderEngineMain& window, int delay) {
    const QString target = screenshotTarget();
    if (target.isEmpty()) return;
    QTimer::singleShot(delay, &window, [&window, target] {
        if (screenshotTaken) return;
        // A model still loading is waited for; a box nobody can answer is not.
        if (!startupFinished && !QApplication::activeModalWidget()) {
            screenshotDue = true;
            scheduleScreenshot(window, 200);
            return;
        }
        takeScreenshot(window, target);
    });
}

// At the end of start-up: a picture already due is taken once the window's
// pending paints are done.
void screenshotAfterStartup(RenderEngineMain& window) {
    const QString target = screenshotTarget();
    if (!screenshotDue || target.isEmpty()) return;
    QTimer::singleShot(0, &window, [&window, target] {
        if (screenshotTaken) return;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!screenshotTaken) takeScreenshot(window, target);
    });
}

void takeScreenshot(RenderEngineMain& window, const QString& target) {
    screenshotTaken = true;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Encoded in memory, then written as every file of the program is.
    QByteArray png;
    QBuffer buffer(&png);
    // The fast end of the encoder's range: the same pixels in a larger file.
    constexpr int FastPng = 80;
    const bool encoded = screen && buffer.open(QIODevice::WriteOnly) && screen->grabWindow(0).save(&buffer, "PNG", FastPng);
    const bool saved = encoded && kvr::io::replaceFileContents(target.toStdString(),
                                                               std::string_view(png.constData(), size_t(png.size()))) == 0;
    std::fprintf(saved ? stdout : stderr, saved ? "Screenshot saved to %s\n" : "Could not save %s\n",
                 target.toLocal8Bit().constData());
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A box waits for an answer inside start-up: its loop would not end.
        QString text = modal->windowTitle();
        if (const auto* box = qobject_cast<QMessageBox*>(modal)) text += ": " + box->text();
        std::fprintf(stderr, "Ending with a box open: %s\n", text.toLocal8Bit().constData());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(saved ? 3 : 1);
    }
    window.close();
    QCoreApplication::exit(saved ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kvr3d");
    kvr::ui::QtInteraction interaction;
    kvr::ui::setInteraction(&interaction);

    int rc = 0;
    {
        RenderEngineMain mainWindow;
        Host host(mainWindow);
        const char* delayText = std::getenv("KVR_SCREENSHOT_DELAY_MS");
        scheduleScreenshot(mainWindow, delayText && *delayText ? std::atoi(delayText) : 2000);
        DirectXMod::Main(DirectXMod::joinArguments(argc, argv), host);
        startupFinished = true;
        screenshotAfterStartup(mainWindow);
        rc = QApplication::exec();
    }
    kvr::ui::setInteraction(nullptr);
    return rc;
}
