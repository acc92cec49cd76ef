#include "RenderEngineMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "FILEOPS.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "MainWindowLink.h"
#include "ModelSaveServices.h"
#include "RenderWindow.h"
#include "SaveModelDialog.h"

namespace {

// What the display layer asks of the main window.
class MainLink final : public MainWindowLink {
public:
    explicit MainLink(RenderEngineMain* main) : main_(main) {}
    void clearModelList() override {
        if (main_) main_->clearModelList();
    }
    void populateModelList() override {
        if (main_) main_->populateModelList();
    }

private:
    QPointer<RenderEngineMain> main_;
};

// A render window closes through its own unload, which removes its display.
void closeRenderWindow(int n) {
    DisplayWindow* w = DirectXMod::window(n);
    if (auto* rw = dynamic_cast<RenderWindow*>(w)) {
        rw->logic().unload();
    } else {
        DirectXMod::deleteDisplay(n);
    }
    if (w) w->requestClose();
}

}  // namespace

RenderEngineMain::RenderEngineMain(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setWindowTitle(QString::fromUtf8(kvr::ui::ProgramTitle));
    setCentralWidget(mdi_);
    resize(1024, 768);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    const auto item = [&](int index, const QString& caption) {
        QAction* a = file->addAction(caption);
        connect(a, &QAction::triggered, this, [this, index] { MNU_File_Click(index); });
        MNU_File[size_t(index)] = a;
    };
    item(3, QStringLiteral("&Remove"));
    MNU_File[4] = file->addSeparator();
    item(5, QStringLiteral("Save"));
    item(6, QStringLiteral("Save As"));
    MNU_File[7] = file->addSeparator();
    item(8, QStringLiteral("Exit"));
    MNU_File[9] = file->addSeparator();
    MNU_Load_Boreholes = file->addAction(QStringLiteral("Load Boreholes"));
    MNU_Load_Boreholes->setEnabled(false);

    auto* side = new QDockWidget(this);
    side->setObjectName(QStringLiteral("SidePic"));
    side->setFeatures(QDockWidget::NoDockWidgetFeatures);
    side->setTitleBarWidget(new QWidget(side));
    auto* panel = new QWidget(side);
    auto* layout = new QVBoxLayout(panel);
    ModelList = new QComboBox(panel);
    layout->addWidget(ModelList);
    layout->addStretch();
    side->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, side);
    connect(ModelList, &QComboBox::activated, this, [](int index) { DirectXMod::CurrentModel = index + 1; });

    StatusBar1 = statusBar();

    DirectXMod::setMainWindow(std::make_shared<MainLink>(this));
    DirectXMod::setWindowFactory(RenderWindow::factoryFor(mdi_));
    FileMenuCommands::setWindowCloser(closeRenderWindow);
    ModelSaveServices::setSaveAsDialog([this](const std::string& proposed, const std::string& filter) {
        return SaveModelDialog::ask(this, proposed, filter);
    });
}

RenderEngineMain::~RenderEngineMain() {
    DirectXMod::setMainWindow(nullptr);
    DirectXMod::setWindowFactory(nullptr);
    FileMenuCommands::setWindowCloser(nullptr);
    ModelSaveServices::setSaveAsDialog(nullptr);
}

void RenderEngineMain::MNU_File_Click(int index) {
    switch (index) {
    case 3: {
        kvr::ui::HourglassCursor busy;
        FileMenuCommands::removeModel(*this);
        break;
    }
    case 5: FileMenuCommands::saveModel(false, *this); break;
    case 6: FileMenuCommands::saveModel(true, *this); break;
    case 8:
        // The same orderly close as the close box.
        close();
        break;
    default: break;
    }
    if (MNU_Load_Boreholes) MNU_Load_Boreholes->setEnabled(DirectXMod::DisplayCount > 0);
}

void RenderEngineMain::populateModelList() {
    ModelList->clear();
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d) return;
    for (int i = 1; i <= d->numModels(); ++i) {
        const auto model = d->ModelDetails(i);
        ModelList->addItem(QString::fromStdString(model ? FILEOPS::getFileNameOnly(model->modelname()) : std::string()));
    }
    if (d->numModels() > 0) ModelList->setCurrentIndex(DirectXMod::CurrentModel - 1);
}

void RenderEngineMain::clearModelList() { ModelList->clear(); }

void RenderEngineMain::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FileMenuCommands::closeMainWindow(texturePath);
        // Every other window is unloaded; nothing stops the close.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == this) continue;
            try {
                w->close();
            } catch (...) {
            }
        }
    }
    event->accept();
}
