// Every command of the main window on the sample job, as a user gives it:
// each enabled item of the menu bar, each enabled tool bar button and each
// button of the navigation panel is in one table together with the effect it
// must have (a mode, a window or box, the camera space, the picture, the
// models); a command without its effect fails, and so does an enabled
// command the table does not know. The pictures are read from the render
// window: the camera view, flying and walking with the keys, the preset
// views and Reset View are told apart by where the ground and the sky are.
#include <gtest/gtest.h>

#include <sstream>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QListWidget>
#include <QTest>
#include <QTreeView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "BoreholeCommands.h"
#include "BoreholeEditor.h"
#include "BoreholeTable.h"
#include "BrowseDialogs.h"
#include "ChangeLayer3D.h"
#include "DXDisplay.h"
#include "DxfPairReader.h"
#include "../dxf_import/DxfTestFiles.h"
#include "CadFeatureCodes.h"
#include "DirectXMod.h"
#include "DirectXModMain.h"
#include "DriveThroughDlg.h"
#include "EnvironmentSettings.h"
#include "DefaultFeatureAttributes.h"
#include "DefFeaturesDlg.h"
#include "GlobalSwitch.h"
#include "FeaturesEditor.h"
#include "FeaturesEditorCommand.h"
#include "ProgramSettings.h"
#include "frmAutocad_Linestyles.h"
#include "frmLineStyle_Manager.h"
#include "SpreadGrid.h"
#include "StyleManagerRows.h"
#include <QComboBox>
#include "FileOpenDialog.h"
#include "FileListWidget.h"
#include "KVR_VerticalMenu.h"
#include "frm_KVR_FileOpen.h"
#include "KVRModel.h"
#include "ModelGlobals.h"
#include "KVR_About.h"
#include "LayoutCheck.h"
#include "WindowPlacement.h"
#include "Lib_BrowseChoosers.h"
#include "SelectFeatureDlg.h"
#include "SpreadGrid.h"
#include "ModalDriver.h"
#include "ModelSaveServices.h"
#include "CadXmlCache.h"
#include "CadEntityData.h"
#include "PRESENT.h"
#include "ModelSettings.h"
#include "NavigationButtons.h"
#include "FeatureSymbols.h"
#include "EditorCommandTable.h"
#include "FeaturesDefinitionEditor.h"
#include "FontsDlg.h"
#include "MarginsDialogue.h"
#include "NTisShit.h"
#include "fPrintDialog.h"
#include "frmHistoryOptions.h"
#include "Multiselector.h"
#include "KvrGrid.h"
#include "RenderEngineMain.h"
#include "SymbolFile.h"
#include "RenderWindow.h"
#include "RenderWindowKeys.h"
#include "RequireGl.h"
#include "RtText.h"
#include "ScriptedFileDialog.h"
#include "SectionStrip.h"
#include "ShaderSettings.h"
#include "TestSupport.h"
#include "VolLayers.h"
#include "PdfCheck.h"
#include "PrinterObject.h"
#include "FILEOPS_Dialogs.h"
#include "HistoryFile.h"
#include "HistoryLookup.h"
#include "FileListWidget.h"
#include "HistoryNoteDialogs.h"
#include "SelectorDlg.h"
#include <QDateTimeEdit>
#include "frmHistoryArcive.h"
#include "frmSearchHistory.h"
#include "PrivateProfile.h"
#include "JobSettings.h"
#include "ProgramSettings.h"
#include "WindowWaits.h"
#include <QPrintDialog>
#include <QPrinter>

namespace {

namespace fs = std::filesystem;

fs::path samples() { return kvr::test::fixture("x").parent_path().parent_path().parent_path() / "samples"; }


// The screen colour of the sample's "render.ini" (0x403028): what shows where no model is.
bool sky(const QColor& c) {
    return std::abs(c.red() - 0x28) < 8 && std::abs(c.green() - 0x30) < 8 && std::abs(c.blue() - 0x40) < 8;
}

// How many pixels differ clearly between two pictures.
int changedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(p[x]) - qRed(q[x])) > 24 || std::abs(qGreen(p[x]) - qGreen(q[x])) > 24 ||
                std::abs(qBlue(p[x]) - qBlue(q[x])) > 24)
                ++n;
    }
    return n;
}

// What a command may change, taken before and after it.
struct State {
    InteractionMode mode;
    bool cameraSpace = false;
    int view = 0;
    int displays = 0;
    int models = 0;
    int boxes = 0;
    int fileDialogs = 0;
    QImage picture;
};

enum class Group { Modes, Flight, Presets, Panel, File, Settings };

struct Entry {
    std::string name;
    Group group;
    QObject* control;                        // the action or button
    std::function<void()> give;              // gives the command as the user does (empty: trigger or click)
    std::function<::testing::AssertionResult(const State& before, const State& after)> effect;
};

// Every window and dialog a test opens, checked once it is on the screen: it
// lies over the window it belongs to (its parent's window, else the main
// window), wholly inside the screen's available area, and its captions,
// headers and button texts have room and do not overlap.
class OpenedWindows : public QObject {
public:
    explicit OpenedWindows(QWidget* main) : main_(main) { qApp->installEventFilter(this); }
    ~OpenedWindows() override { qApp->removeEventFilter(this); }
    std::vector<std::string> faults;
    std::set<std::string> seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType() || busy_) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || w == main_ || !(w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return false;
        // Checked once the showing is over (the window may place and size
        // itself), before it reaches the screen and before a test closes it.
        busy_ = true;
        QCoreApplication::sendEvent(w, e);
        busy_ = false;
        check(w);
        return true;
    }

private:
    void check(QWidget* w) {
        const std::string name = w->metaObject()->className() + std::string(" \"") + w->windowTitle().toStdString() + "\"";
        seen.insert(name);
        QWidget* owner = kvr::windows::ownerOf(w);
        const QRect frame = w->frameGeometry();
        const QRect screen = w->screen()->availableGeometry();
        if (!screen.contains(frame))
            faults.push_back(name + " runs off the screen");
        // Over its owner: centred on it the first time it opens, unless the
        // screen's edge holds it back (a window shown again may stay where it was).
        const QRect o = owner ? owner->frameGeometry() : QRect();
        const bool firstTime = seenOnce_.insert(w).second;
        const bool atScreenEdge = frame.left() == screen.left() || frame.top() == screen.top() ||
                                  frame.right() == screen.right() || frame.bottom() == screen.bottom();
        if (owner && firstTime && !atScreenEdge && (frame.center() - o.center()).manhattanLength() > 4)
            faults.push_back(name + " does not open centred over its owner");
        if (owner && !o.contains(frame.center()) && !frame.contains(o.center()))
            faults.push_back(name + " does not lie over its owner");
        for (const std::string& f : kvr::test::layoutFaults(w)) faults.push_back(name + ": " + f);
    }
    QPointer<QWidget> main_;
    bool busy_ = false;
    std::set<QWidget*> seenOnce_;
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        fs::copy(samples(), tmp.path(), fs::copy_options::recursive);
        kvr::test::setSupportFolder((tmp / "support").string());
        w = std::make_unique<RenderEngineMain>();
        w->Form_Load();
        w->resize(1100, 800);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kvr::test::WindowSafetyNetMs));
        opened = std::make_unique<OpenedWindows>(w.get());
        kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
        kvr::test::ScriptedFileDialog::reset();
        gpf = (tmp / "job" / "Coord" / "site.gpf").string();
        ASSERT_EQ(w->file_Open(0, gpf), gpf);
        d = DirectXMod::currentDisplay();
        view = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
        ASSERT_NE(view, nullptr);
        // Large steps, so that one step of a held button shows.
        w->setMoveSpeed(10);
        w->setTurnSpeed(0.2f);
        start = picture();
    }
    void TearDown() override {
        if (opened) {
            QTest::qWait(1);
            for (const std::string& f : opened->faults) ADD_FAILURE() << f;
            opened.reset();
        }
        if (w) w->close();
        w.reset();
    }

    QImage picture() {
        if (DXDisplay* current = DirectXMod::display(1)) current->RenderDisplay();
        return view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    QColor at(const QImage& p, double fx, double fy) const {
        return p.pixelColor(int(fx * (p.width() - 1)), int(fy * (p.height() - 1)));
    }
    State state() {
        State s;
        s.mode = DirectXMod::CurrentMode;
        s.cameraSpace = w->cameraSpace();
        // The display opened at set-up, while it is still there (closing the
        // window deletes it).
        s.view = d && DirectXMod::display(1) == d ? d->view() : -1;
        s.displays = DirectXMod::DisplayCount;
        s.models = DirectXMod::display(1) ? DirectXMod::display(1)->numModels() : 0;
        s.boxes = int(kvr::test::ui().shown().size());
        s.fileDialogs = kvr::test::ScriptedFileDialog::shown;
        if (pictures && DirectXMod::display(1) && w->isVisible()) s.picture = picture();
        return s;
    }

    // ---- Effects ----
    static ::testing::AssertionResult modeIs(const State& after, InteractionMode m) {
        if (after.mode == m) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "mode (" << after.mode.kind << ", " << after.mode.value << ")";
    }
    static ::testing::AssertionResult pictureChanged(const State& before, const State& after, int least = 300) {
        const int n = changedPixels(before.picture, after.picture);
        if (n >= least) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "only " << n << " pixels changed";
    }
    // The camera view of a preset or a flight: ground in the middle, the sky along the top.
    ::testing::AssertionResult cameraPicture(const State& after) const {
        if (!after.cameraSpace || after.view != 1) return ::testing::AssertionFailure() << "not in the camera view";
        const QColor top = at(after.picture, 0.5, 0.02), middle = at(after.picture, 0.5, 0.5);
        if (!sky(top)) return ::testing::AssertionFailure() << "no sky at the top: " << top.name().toStdString();
        if (sky(middle)) return ::testing::AssertionFailure() << "no ground in the middle";
        return ::testing::AssertionSuccess();
    }

    std::vector<Entry> table();
    void run(Group group);
    // The pointer moved over the view with no button held, delivered at once.
    void hover(const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }

    kvr::test::TempDir tmp;
    std::unique_ptr<RenderEngineMain> w;
    std::unique_ptr<OpenedWindows> opened;
    std::string gpf;
    DXDisplay* d = nullptr;
    RenderWindow* view = nullptr;
    QImage start;
    bool pictures = false;  // whether the states of the commands run take the picture
    QImage viewBeforeSection;
};

// Holds a key on the render window, as a user does, until `done` holds (a
// minute at most, a safety net for a loaded machine), then lets go and waits
// until the flight stops. The program forgets held keys when it loses the
// focus to another window of the screen; the key is then pressed again.
bool holdKey(RenderWindow* target, Qt::Key key, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    QTest::keyPress(target, key);
    while (!done() && clock.elapsed() < 60000) {
        QTest::qWait(10);
        if (!done() && !target->logic().keys().flying()) {
            QTest::keyRelease(target, key);
            QTest::keyPress(target, key);
        }
    }
    const bool reached = done();
    QTest::keyRelease(target, key);
    const bool stopped = QTest::qWaitFor([target] { return !target->logic().keys().flying(); }, 60000);
    return reached && stopped;
}

double distance(const SurveyVector& a, const SurveyVector& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

std::vector<Entry> EndToEnd::table() {
    using AR = ::testing::AssertionResult;
    std::vector<Entry> t;
    auto mode = [&](const std::string& name, Group g, QObject* c, InteractionMode m) {
        t.push_back({name, g, c, {}, [m](const State&, const State& a) { return modeIs(a, m); }});
    };
    NavigationButtons& nav = *w->navigationButtons();

    // ---- Modes: the mode, and for the triangle edit its dialog and a changed triangle ----
    mode("Display > 3D Orbit", Group::Modes, w->MNU_Display[2], {1, 2});
    mode("Display > Pan", Group::Modes, w->MNU_Display[3], {1, 3});
    mode("Display > Zoom Window", Group::Modes, w->MNU_Display[4], {1, 4});
    mode("Display > Zoom Realtime", Group::Modes, w->MNU_Display[5], {1, 5});
    mode("Display > Track", Group::Modes, w->MNU_Display[7], {1, 7});
    mode("Calc > Point to Point", Group::Modes, w->MNU_Calc[1], {2, 3});
    mode("Camera > Set Camera Position", Group::Modes, w->MNU_Camera[1], {3, 1});
    mode("Camera > Set Centre Of View", Group::Modes, w->MNU_Camera[2], {3, 2});
    mode("panel: Realtime Zoom", Group::Modes, nav.optZoomMode, {1, 5});
    mode("panel: 3D Orbit", Group::Modes, nav.optRotateMode, {1, 2});
    mode("panel: Pan", Group::Modes, nav.optMoveMode, {1, 3});
    mode("panel: Zoom Window", Group::Modes, nav.optZoomArea, {1, 4});
    mode("panel: Exit movement mode", Group::Modes, nav.optNoneMode, {1, 0});
    t.push_back({"panel: Invert up/down", Group::Modes, nav.pitchInvert, {},
                 [this](const State&, const State&) -> AR {
                     if (w->pitchInverted()) return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "not inverted";
                 }});
    auto changeSurface = [this](const State& before, const State& after) -> AR {
        if (auto r = modeIs(after, {4, 2}); !r) return r;
        if (!w->changeLayer3D() || !w->changeLayer3D()->isVisible()) return ::testing::AssertionFailure() << "no dialog";
        // A click on the ground moves the triangle under it to the surface chosen.
        ChangeLayer3D& dlg = *w->changeLayer3D();
        // The target is a surface that holds no triangle yet.
        const auto& surfaces = d->ModelDetails(1)->surfaces();
        size_t target = 200;
        while (surfaces[target].triangleCount > 0) ++target;
        // A colour of its own, unlike the surface the triangle leaves.
        d->ModelDetails(1)->setFilColour(int16_t(target), target % 2 ? 0xFFFF00 : 0xFF00FF);
        dlg.cmdSelectAll->click();
        dlg.LayerList->setCurrentIndex(int(target) - 1);
        const QImage was = picture();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        if (surfaces[target].triangleCount != 1)
            return ::testing::AssertionFailure() << "no triangle moved to surface " << target;
        if (auto r = pictureChanged(State{.picture = was}, State{.picture = picture()}, 1); !r) return r;
        dlg.cmdDone->click();
        return modeIs(state(), {0, 0});
    };
    t.push_back({"Edit > Triangles > Change Surface", Group::Modes, w->MNU_Edit_Triangle[2], {}, changeSurface});
    t.push_back({"TriangleBar: Change Surface", Group::Modes, w->TriangleBar->actions()[1], {}, changeSurface});
    // The cross-section tool: the strip opens; a click on the ground, a move
    // and a second click draw the section into the strip and its marker into
    // the view; a later click takes hold of the nearer end and moves it; the
    // command again closes the strip.
    auto crossSection = [this](QAction* a) {
        return [this, a] {
            if (DirectXMod::CurrentMode.value != 0) QTest::mouseClick(w->navigationButtons()->optNoneMode, Qt::LeftButton);
            viewBeforeSection = picture();
            a->trigger();
            QTest::qWait(50);
            const QPoint c = view->rect().center();
            const QPoint from(c.x() - view->width() / 5, c.y()), to(c.x() + view->width() / 5, c.y() + 20);
            QTest::mouseClick(view, Qt::LeftButton, {}, from);
            hover(to);
            QTest::mouseClick(view, Qt::LeftButton, {}, to);
        };
    };
    auto sectionDrawn = [this](const State&, const State&) -> AR {
        if (d->doingSections == 0 || w->SectionPic->height() == 0)
            return ::testing::AssertionFailure() << "the tool is not on";
        if (d->GotSectionPt1 == 0 || d->GotSectionPt2 == 0) return ::testing::AssertionFailure() << "no section";
        // The strip: the white grid and the coloured profile on black.
        auto counts = [this] {
            const QImage strip = w->SectionPic->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int white = 0, coloured = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x) {
                    const QRgb p = strip.pixel(x, y) & 0xFFFFFF;
                    white += p == 0xFFFFFF;
                    coloured += p != 0 && p != 0xFFFFFF;
                }
            return std::pair{white, coloured};
        };
        const auto [white, coloured] = counts();
        if (white < 50 || coloured < 50)
            return ::testing::AssertionFailure() << "strip: " << white << " grid and " << coloured << " profile pixels";
        if (auto r = pictureChanged(State{.picture = viewBeforeSection}, State{.picture = picture()}, 20); !r)
            return r << " (no marker)";
        // Taking hold of the start and moving it redraws the strip.
        const SurveyVector was = d->sectionStartSurvey();
        const QImage stripWas = w->SectionPic->grab().toImage();
        const QPoint c = view->rect().center();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(c.x() - view->width() / 5, c.y()));
        hover(QPoint(c.x() - view->width() / 10, c.y() - 40));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(c.x() - view->width() / 10, c.y() - 40));
        if (std::hypot(d->sectionStartSurvey().x - was.x, d->sectionStartSurvey().y - was.y) < 1)
            return ::testing::AssertionFailure() << "the start did not move";
        if (changedPixels(stripWas.convertToFormat(QImage::Format_RGB32),
                          w->SectionPic->grab().toImage().convertToFormat(QImage::Format_RGB32)) == 0)
            return ::testing::AssertionFailure() << "the strip was not redrawn";
        w->MNU_Tools[2]->trigger();
        if (d->doingSections != 0 || w->SectionPic->height() != 0)
            return ::testing::AssertionFailure() << "the command again left the tool on";
        return ::testing::AssertionSuccess();
    };
    t.push_back({"Tools > View Cross Section", Group::Modes, w->MNU_Tools[2], crossSection(w->MNU_Tools[2]),
                 sectionDrawn});
    t.push_back({"ToolsToolBar: Cross Sections", Group::Modes, w->ToolsToolBar->actions()[1],
                 crossSection(w->ToolsToolBar->actions()[1]), sectionDrawn});

    // ---- Camera: into camera space, flying, walking, the preset views, back out ----
    auto reset = [this](const State&, const State& after) -> AR {
        if (after.cameraSpace || after.view != 0) return ::testing::AssertionFailure() << "still in camera space";
        const int n = changedPixels(after.picture, start);
        if (n > 0) return ::testing::AssertionFailure() << n << " pixels differ from the start view";
        return ::testing::AssertionSuccess();
    };
    auto fly = [this](InteractionMode m) {
        return [this, m](const State& before, const State& after) -> AR {
            if (auto r = modeIs(after, m); !r) return r;
            if (!after.cameraSpace || after.view != 1) return ::testing::AssertionFailure() << "not in the camera view";
            if (!before.cameraSpace) {
                // Entering camera space shows the camera view: a picture of its own.
                if (auto r = cameraPicture(after); !r) return r;
                if (auto r = pictureChanged(before, after); !r) return r;
            }
            // The keys move the camera: Insert speeds it up, the arrow takes it forward.
            const QImage was = picture();
            double& flySpeed = view->logic().flySpeed;
            if (m.value == 2) {
                // A short walk from the middle of the model, looking level to the east.
                const D3DVECTOR o = d->modelOrigin();
                const double eyeLevel = d->ModelLevel(1, o.x, o.y) + d->ModelHeightAdjustment;
                d->setAbsoluteCameraPosition(SurveyVector{o.x, o.y, eyeLevel});
                d->setAbsoluteCameraDir(SurveyVector{o.x + 50, o.y, eyeLevel});
            }
            const double fast = flySpeed + 1;
            if (!holdKey(view, Qt::Key_Insert, [&] { return flySpeed >= fast; }))
                return ::testing::AssertionFailure() << "Insert left the speed at " << flySpeed;
            const SurveyVector from = d->cameraEyeSurvey();
            const double way = m.value == 1 ? 10 : 2;
            if (!holdKey(view, Qt::Key_Up, [&] { return distance(d->cameraEyeSurvey(), from) >= way; }))
                return ::testing::AssertionFailure() << "the Up key moved the camera "
                                                     << distance(d->cameraEyeSurvey(), from);
            const State moved = state();
            if (auto r = pictureChanged(State{.picture = was}, moved); !r) return r << " by the keys";
            if (m.value == 2) {
                // Walking: the eye a little above the ground, looking level: sky above
                // the middle of the view, the ground from about the middle down.
                int firstGround = -1;
                for (int y = 0; y < moved.picture.height() && firstGround < 0; ++y)
                    if (!sky(moved.picture.pixelColor(moved.picture.width() / 2, y))) firstGround = y;
                const double groundFrom = double(firstGround) / moved.picture.height();
                if (groundFrom < 0.4 || groundFrom > 0.6)
                    return ::testing::AssertionFailure() << "walking: the ground starts at " << groundFrom
                                                         << " of the height";
                const SurveyVector eye = d->cameraEyeSurvey();
                const double above = eye.z - d->ModelLevel(1, eye.x, eye.y);
                if (above <= 0 || above > 5) return ::testing::AssertionFailure() << "walking " << above << " above the ground";
            }
            return ::testing::AssertionSuccess();
        };
    };
    auto preset = [this](const State& before, const State& after) -> AR {
        if (auto r = cameraPicture(after); !r) return r;
        return pictureChanged(before, after);
    };
    t.push_back({"Display > Reset View (model space)", Group::Presets, w->MNU_Display[6],
                 [this] {
                     d->pan(25, 10, true);
                     w->MNU_Display[6]->trigger();
                 },
                 reset});
    t.push_back({"Display > Fly About", Group::Flight, w->MNU_Camera_Move[1], {}, fly({1, 1})});
    t.push_back({"Display > Walk About", Group::Flight, w->MNU_Camera_Move[2], {}, fly({1, 2})});
    for (int i = 1; i <= 4; ++i)
        t.push_back({"Display > Set Views > " + w->MNU_SetView[size_t(i)]->text().toStdString(), Group::Presets,
                     w->MNU_SetView[size_t(i)], {}, preset});
    for (int i = 1; i <= 4; ++i)
        t.push_back({"Camera > Set Views > " + w->MNU_Camera_Views[size_t(i)]->text().toStdString(), Group::Presets,
                     w->MNU_Camera_Views[size_t(i)],
                     [this, i] {
                         // Another view first, so that the preset has something to change.
                         w->MNU_Camera_Views[size_t(i % 4 + 1)]->trigger();
                         w->MNU_Camera_Views[size_t(i)]->trigger();
                     },
                     preset});
    t.push_back({"CamBar: Fly around model", Group::Flight, w->CamBar->actions()[0], {}, fly({1, 1})});
    t.push_back({"CamBar: Walk around model", Group::Flight, w->CamBar->actions()[1], {}, fly({1, 2})});
    mode("panel: Exit movement mode (flying)", Group::Flight, nav.optNoneMode, {1, 0});
    t.push_back({"panel: Reset View (camera space)", Group::Flight, nav.cmdZoomExtents, {}, reset});
    for (int b = 3; b <= 6; ++b)
        t.push_back({"CamBar: " + w->CamBar->actions()[b - 1]->text().toStdString(), Group::Presets,
                     w->CamBar->actions()[b - 1], {}, preset});
    t.push_back({"Display > Reset View (camera space)", Group::Presets, w->MNU_Display[6], {}, reset});

    // ---- Panel: each held button moves the view one step; Reset View brings back the start ----
    for (QToolButton* b : {nav.cmdMoveUp, nav.cmdMoveLeft, nav.cmdMoveDown, nav.cmdMoveRight, nav.cmdZoomIn,
                           nav.cmdZoomOut, nav.cmdTiltUp, nav.cmdTiltDown, nav.cmdPitchUp, nav.cmdPitchDown,
                           nav.cmdRotateLeft, nav.cmdRotateRight})
        t.push_back({"panel: " + b->toolTip().toStdString(), Group::Panel, b, {},
                     [](const State& before, const State& after) { return pictureChanged(before, after); }});
    t.push_back({"panel: Reset View", Group::Panel, nav.cmdZoomExtents, {}, reset});

    // ---- File and Help ----
    auto modelAdded = [](const State& before, const State& after) -> AR {
        if (after.models == before.models + 1 && after.fileDialogs == before.fileDialogs + 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "models " << before.models << " -> " << after.models;
    };
    t.push_back({"File > Open", Group::File, w->MNU_File[1], [this] {
                     kvr::test::ScriptedFileDialog::answers = {gpf};
                     w->MNU_File[1]->trigger();
                 },
                 modelAdded});
    t.push_back({"Toolbar1: Open model", Group::File, w->Toolbar1->actions()[0], [this] {
                     kvr::test::ScriptedFileDialog::answers = {gpf};
                     w->Toolbar1->actions()[0]->trigger();
                 },
                 modelAdded});
    const std::string bhf = (tmp / "job" / "Coord" / "site.bhf").string();
    t.push_back({"File > Load Boreholes", Group::File, w->MNU_Load_Boreholes, [this, bhf] {
                     kvr::test::ScriptedFileDialog::answers = {bhf};
                     w->MNU_Load_Boreholes->trigger();
                 },
                 [](const State&, const State& after) -> AR {
                     DXDisplay* current = DirectXMod::currentDisplay();
                     const auto model = current ? current->ModelDetails(current->numModels()) : nullptr;
                     if (boreholes::table().pointCount() == 6 && model && model->boreholesLoaded() &&
                         after.boxes == 0)
                         return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "rows " << boreholes::table().pointCount();
                 }});
    t.push_back({"Edit > Boreholes", Group::File, w->MNU_Edit_Boreholes, {}, [](const State&, const State&) -> AR {
                     BoreholeEditor* editor = BoreholeCommands::openEditor();
                     if (!editor || !editor->isVisible()) return ::testing::AssertionFailure() << "no editor";
                     const int entries = editor->BoreholeList->count();
                     editor->close();
                     if (entries == 6) return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << entries << " boreholes listed";
                 }});
    t.push_back({"File > Import > DXF", Group::File, w->MNU_Import[1], [this] {
                     kvr::test::ScriptedFileDialog::answers = {kvr::test::fixture("dxf/surface.dxf").string()};
                     w->MNU_Import[1]->trigger();
                     // The commands after it work on the sample model again.
                     DirectXMod::CurrentModel = 1;
                 },
                 modelAdded});
    for (int i = 2; i <= 4; ++i)
        t.push_back({"File > Import > " + w->MNU_Import[size_t(i)]->text().toStdString(), Group::File,
                     w->MNU_Import[size_t(i)], {},
                     [](const State& before, const State& after) -> AR {
                         // Cancelled in the file dialog: the dialog was the effect.
                         if (after.fileDialogs > before.fileDialogs || after.boxes > before.boxes)
                             return ::testing::AssertionSuccess();
                         return ::testing::AssertionFailure() << "no file dialog and no message";
                     }});
    const fs::path coord = tmp / "job" / "Coord";
    t.push_back({"File > Save", Group::File, w->MNU_File[5], [this, coord] {
                     fs::remove(coord / "site.tri");
                     w->MNU_File[5]->trigger();
                 },
                 [coord](const State&, const State&) -> AR {
                     // The triangles are written again, whatever the case of the extension.
                     for (const auto& f : fs::directory_iterator(coord))
                         if (kvr::rt::LCase(f.path().filename().string()) == "site.tri")
                             return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "the triangle file was not written";
                 }});
    t.push_back({"File > Save As", Group::File, w->MNU_File[6], [this, coord] {
                     ModelSaveServices::setSaveAsDialog(
                         [coord](const std::string&, const std::string&) { return std::optional((coord / "copy").string()); });
                     w->MNU_File[6]->trigger();
                 },
                 [coord](const State&, const State&) -> AR {
                     if (!fs::exists(coord / "copy.GPF")) return ::testing::AssertionFailure() << "copy.GPF not written";
                     // The model's CAD cache goes with it.
                     if (kvr::test::readBytes(coord / "copy.CAD") != kvr::test::readBytes(coord / "site.CAD"))
                         return ::testing::AssertionFailure() << "copy.CAD is not the model's cache";
                     return ::testing::AssertionSuccess();
                 }});
    // The sample's ground as a LandXML surface opens as a second model, without a message.
    t.push_back({"File > Import > LandXML TIN (the sample's surface)", Group::File, w->MNU_Import[4], [this] {
                     kvr::test::ScriptedFileDialog::answers = {(tmp / "job" / "Coord" / "site-surface.xml").string()};
                     w->MNU_Import[4]->trigger();
                 },
                 [modelAdded](const State& before, const State& after) -> AR {
                     if (after.boxes != before.boxes) return ::testing::AssertionFailure() << "a message was shown";
                     return modelAdded(before, after);
                 }});
    // The property grid of the selected model: its opacity typed in, brought within 0 to 10.
    t.push_back({"Property grid: Opacity", Group::File, w->fpProp, [this] {
                     DirectXMod::setCurrentDisplay(1);
                     DirectXMod::CurrentModel = 1;
                     w->populateModelList();
                     // The user leaves editing the Opacity cell with "25".
                     w->fpProp->model()->setData(w->fpProp->model()->index(2, 2), "25", Qt::EditRole);
                 },
                 [this](const State&, const State&) -> AR {
                     DXDisplay* d = DirectXMod::display(1);
                     if (!d || d->numModels() < 1) return ::testing::AssertionFailure() << "no model";
                     if (d->ModelDetails(1)->ModelAlpha() == 1.0f && w->fpProp->Text(3, 3) == "10")
                         return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "opacity " << d->ModelDetails(1)->ModelAlpha();
                 }});
    t.push_back({"File > New", Group::File, w->MNU_File[0], {}, [](const State& before, const State& after) -> AR {
                     if (after.displays == before.displays + 1) return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "no new display";
                 }});
    auto removed = [](const State& before, const State& after) -> AR {
        if (after.models < before.models || after.displays < before.displays) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing removed";
    };
    t.push_back({"File > Remove", Group::File, w->MNU_File[3], [this] {
                     DirectXMod::setCurrentDisplay(1);
                     DirectXMod::CurrentModel = 1;
                     w->MNU_File[3]->trigger();
                 },
                 removed});
    t.push_back({"Toolbar1: Remove model", Group::File, w->Toolbar1->actions()[1], [this] {
                     DirectXMod::setCurrentDisplay(1);
                     DirectXMod::CurrentModel = 1;
                     w->Toolbar1->actions()[1]->trigger();
                 },
                 removed});
    for (int i = 1; i <= 4; ++i)
        t.push_back({"File > Last File " + std::to_string(i), Group::File, w->MNU_LastFile[size_t(i)], {},
                     [](const State& before, const State& after) -> AR {
                         if (after.models > before.models || after.boxes > before.boxes || after.displays > before.displays)
                             return ::testing::AssertionSuccess();
                         return ::testing::AssertionFailure() << "the recent file was not opened";
                     }});
    t.push_back({"Help > About", Group::File, w->MNU_Help_About, [this] {
                     bool seen = false;
                     kvr::test::onModal<KVR_About>([&](KVR_About* about) {
                         seen = about->windowTitle() == w->windowTitle();
                         about->accept();
                     });
                     w->MNU_Help_About->trigger();
                     if (!seen) ADD_FAILURE() << "About did not show the window's caption";
                 },
                 [](const State&, const State&) { return ::testing::AssertionSuccess(); }});
    t.push_back({"Settings > Texture Path", Group::File, w->MNU_Texture, [this] {
                     fs::create_directory(tmp / "pictures");
                     kvr::test::onModal<FolderChooserDialog>([&](FolderChooserDialog* chooser) {
                         EXPECT_EQ(chooser->windowTitle(), "Browse for Texture Folder");
                         auto* box = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                         ASSERT_NE(box, nullptr);
                         box->setText(QString::fromStdString((tmp / "pictures").string()));
                         QTest::keyClick(box, Qt::Key_Return);
                     });
                     w->MNU_Texture->trigger();
                 },
                 [this](const State&, const State&) -> AR {
                     const std::string ini = kvr::test::readBytes(tmp / "support" / "render.ini");
                     if (ini.find("TexturePath=" + (tmp / "pictures").string()) != std::string::npos)
                         return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "the texture folder was not saved";
                 }});
    t.push_back({"Debug > Transparency Colour", Group::File, w->MNU_Debug_Items[0], [this] {
                     kvr::test::ui().queueInput("&HFF00FF");
                     w->MNU_Debug_Items[0]->trigger();
                 },
                 [](const State&, const State&) -> AR {
                     if (kvr::TransparencyColour == 0xFF00FF) return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "colour key " << kvr::TransparencyColour;
                 }});
    t.push_back({"File > Exit", Group::File, w->MNU_File[8], {}, [this](const State&, const State&) -> AR {
                     if (!w->isVisible() && DirectXMod::DisplayCount == 0) return ::testing::AssertionSuccess();
                     return ::testing::AssertionFailure() << "the window is still open";
                 }});

    // ---- Settings windows and shading: each changes the picture of the sample's model ----
    auto redrawn = [this](const std::function<AR()>& change) {
        return [this, change](const State&, const State&) -> AR {
            const QImage was = picture();
            if (auto r = change(); !r) return r;
            return pictureChanged(State{.picture = was}, State{.picture = picture()}, 1);
        };
    };
    auto environment = redrawn([this]() -> AR {
        EnvironmentSettings* e = w->environmentSettings();
        if (!e || !e->isVisible()) return ::testing::AssertionFailure() << "no environment window";
        e->AmbientSlider[0]->setValue(e->AmbientSlider[0]->value() > 128 ? 0 : 255);
        return ::testing::AssertionSuccess();
    });
    t.push_back({"Settings > Environment", Group::Settings, w->MNU_SETTINGS[0], {}, environment});
    t.push_back({"Toolbar2: Environment settings", Group::Settings, w->Toolbar2->actions()[0], {}, environment});
    auto modelWindow = redrawn([this]() -> AR {
        ModelSettings* m = w->modelSettings();
        if (!m || !m->isVisible()) return ::testing::AssertionFailure() << "no model window";
        m->renderOpt[m->renderOpt[1]->isChecked() ? 0 : 1]->click();
        return ::testing::AssertionSuccess();
    });
    t.push_back({"Settings > Selected Model", Group::Settings, w->MNU_SETTINGS[1], {}, modelWindow});
    t.push_back({"Toolbar2: Selected model settings", Group::Settings, w->Toolbar2->actions()[1], {}, modelWindow});
    auto surfaces = [this](QAction* a) {
        return [this, a] {
            kvr::test::onModal<VolLayers>([this](VolLayers* grid) {
                // The use of every surface with triangles is switched twice: hidden, then shown again.
                const auto& records = d->ModelDetails(1)->surfaces();
                for (int s = 1; s <= 255; ++s)
                    if (records[size_t(s)].triangleCount > 0) {
                        const QImage was = picture();
                        grid->Grid1_DblClick(s, 4);
                        EXPECT_GT(changedPixels(was, picture()), 0) << "surface " << s << " hidden";
                        grid->Grid1_DblClick(s, 4);
                    }
                grid->accept();
            });
            a->trigger();
        };
    };
    auto saved = [this](const State&, const State&) -> AR {
        // The model is saved when the grid closes.
        if (fs::exists(fs::path(gpf).replace_extension(".PRS")) || fs::exists(fs::path(gpf).replace_extension(".prs")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not saved";
    };
    t.push_back({"Settings > Surface", Group::Settings, w->MNU_SETTINGS[2], surfaces(w->MNU_SETTINGS[2]), saved});
    t.push_back({"Toolbar2: Selected model surface settings", Group::Settings, w->Toolbar2->actions()[2],
                 surfaces(w->Toolbar2->actions()[2]), saved});
    t.push_back({"Tools > Shading", Group::Settings, w->MNU_Tools_Shading, {}, redrawn([this]() -> AR {
                     ShaderSettings* sh = w->shaderSettings();
                     if (!sh || !sh->isVisible()) return ::testing::AssertionFailure() << "no shading window";
                     const auto model = d->ModelDetails(1);
                     sh->cmbFields->setCurrentIndex(3);  // z coord
                     sh->autoRange();
                     sh->ShadeButton->click();
                     if (d->ModelDetails(1) != model || model->shadingMode() != 3)
                         return ::testing::AssertionFailure() << "the model was not shaded in place";
                     return ::testing::AssertionSuccess();
                 })});
    t.push_back({"Settings > Features Editor", Group::Settings, w->MNU_Features_Editor, {},
                 [](const State&, const State&) -> AR {
                     FeaturesEditor* e = FeaturesEditorCommand::featEditor();
                     if (!e || !e->isVisible()) return ::testing::AssertionFailure() << "no features editor";
                     if (e->grids[1]->rowCount() < 4 || e->grids[0]->rowCount() < 5)
                         return ::testing::AssertionFailure() << "the grids are not filled";
                     e->close();
                     if (e->isVisible()) return ::testing::AssertionFailure() << "the editor did not close";
                     return ::testing::AssertionSuccess();
                 }});
    auto driveDialog = [this](const State&, const State&) -> AR {
        DriveThroughDlg* dt = w->driveThroughDlg();
        if (!dt || !dt->isVisible()) return ::testing::AssertionFailure() << "no drive-through dialog";
        if (dt->geometry().topLeft() != w->SidePic->mapTo(w.get(), QPoint(0, 0)) ||
            dt->width() != w->SidePic->width())
            return ::testing::AssertionFailure() << "not over the side panel";
        // It hides the property grid whole, also once the window grows taller.
        for (int taller : {0, 120}) {
            if (auto resized = kvr::test::resizeShown(w.get(), QSize(w->width(), w->height() + taller)); !resized)
                return resized;
            if (!dt->geometry().contains(QRect(w->fpProp->mapTo(w.get(), QPoint(0, 0)), w->fpProp->size())))
                return ::testing::AssertionFailure() << "the property grid shows below it";
        }
        dt->ExitButton->click();
        if (dt->isVisible()) return ::testing::AssertionFailure() << "Exit left it shown";
        return ::testing::AssertionSuccess();
    };
    t.push_back({"Tools > Drive Through", Group::Settings, w->MNU_Tools[1], {}, driveDialog});
    t.push_back({"ToolsToolBar: Drive Through", Group::Settings, w->ToolsToolBar->actions()[0], {}, driveDialog});
    return t;
}

void EndToEnd::run(Group group) {
    pictures = group == Group::Flight || group == Group::Presets || group == Group::Panel;
    for (const Entry& e : table()) {
        if (e.group != group) continue;
        auto* action = qobject_cast<QAction*>(e.control);
        auto* button = qobject_cast<QAbstractButton*>(e.control);
        // Hidden recent files cannot be chosen.
        if (action && !action->isVisible() && e.name.rfind("File > Last File", 0) == 0) continue;
        SCOPED_TRACE(e.name);
        // A disabled command cannot be chosen; it still has its status tip.
        if (action && !action->isEnabled()) {
            EXPECT_FALSE(action->statusTip().isEmpty()) << e.name;
            continue;
        }
        const State before = state();
        if (e.give)
            e.give();
        else if (action)
            action->trigger();
        else if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(2 * NavigationButtons::PeriodMs);
        const State after = state();
        EXPECT_TRUE(e.effect(before, after)) << e.name;
    }
}

// Every action reachable from the menu bar and the tool bars, each button of the navigation panel.
std::set<QObject*> enabledControls(RenderEngineMain& w) {
    std::set<QObject*> out;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu()) {
                walk(a->menu());  // a submenu only opens
                continue;
            }
            if (a->isEnabled()) out.insert(a);
        }
    };
    for (QAction* a : w.menuBar()->actions())
        if (a->menu()) walk(a->menu());
    for (QToolBar* bar : w.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->isEnabled() && !a->isSeparator()) out.insert(a);
    for (QAbstractButton* b : w.navigationButtons()->findChildren<QAbstractButton*>())
        if (b->isEnabled()) out.insert(b);
    return out;
}

}  // namespace

TEST_F(EndToEnd, EveryEnabledCommandIsInTheTable) {
    std::map<QObject*, std::string> known;
    for (const Entry& e : table()) known[e.control] = e.name;
    auto check = [&](const char* where) {
        for (QObject* c : enabledControls(*w)) {
            std::string name = c->objectName().toStdString();
            if (auto* a = qobject_cast<QAction*>(c)) name = a->text().toStdString();
            if (auto* b = qobject_cast<QAbstractButton*>(c)) name = b->toolTip().toStdString() + " " + b->text().toStdString();
            EXPECT_TRUE(known.count(c)) << where << ": \"" << name << "\" is enabled but has no expected effect";
        }
    };
    check("model space");
    w->MNU_Camera_Move[1]->trigger();
    ASSERT_TRUE(w->cameraSpace());
    check("camera space");
}

TEST_F(EndToEnd, ModeCommands) { run(Group::Modes); }

TEST_F(EndToEnd, FlyingAndWalkingWithTheKeys) { run(Group::Flight); }

TEST_F(EndToEnd, PresetViewsAndResetView) { run(Group::Presets); }

TEST_F(EndToEnd, NavigationPanelSteps) { run(Group::Panel); }

TEST_F(EndToEnd, SettingsWindowsAndShading) {
    DirectXMod::CurrentModel = 1;
    run(Group::Settings);
}

TEST_F(EndToEnd, DriveThroughAlongTheSampleStreet) {
    w->MNU_Tools[1]->trigger();
    DriveThroughDlg* dt = w->driveThroughDlg();
    ASSERT_NE(dt, nullptr);
    kvr::test::ScriptedFileDialog::answers = {(tmp / "job" / "STREET" / "STREET.NST").string()};
    dt->MNU_Open->trigger();
    ASSERT_EQ(dt->StringName->text(), "STREET");
    EXPECT_EQ(dt->ChEndBox->text(), "140");
    dt->ChkLoop->setChecked(false);
    const auto driveFrom = [&](const char* from, const char* to) {
        dt->ChStartBox->setText(from);
        dt->ChEndBox->setText(to);
        dt->ChIntBox->setText("10");
        QTest::mouseClick(dt->StartButton, Qt::LeftButton);
        return picture();
    };
    QTest::qWait(2 * NavigationButtons::PeriodMs);
    const QImage west = driveFrom("0", "30");
    EXPECT_EQ(dt->ChainageLabel->text(), "Chainage: 10.000");
    const QImage east = driveFrom("100", "130");
    EXPECT_EQ(dt->ChainageLabel->text(), "Chainage: 110.000");
    EXPECT_GT(changedPixels(west, east), 1000);
    // A looping run goes on until Stop, pressed while it lets events run.
    dt->ChkLoop->setChecked(true);
    QTimer::singleShot(300, dt, [dt] { QTest::mouseClick(dt->StopButton, Qt::LeftButton); });
    driveFrom("0", "140");
    EXPECT_FALSE(dt->StopButton->isEnabled());
    dt->ExitButton->click();
    EXPECT_FALSE(dt->isVisible());
    EXPECT_EQ(d->ShowTextInRenderWindow, 0);
    EXPECT_EQ(changedPixels(picture(), start), 0);
}

TEST_F(EndToEnd, FileAndHelpCommands) {
    run(Group::File);
    EXPECT_EQ(kvr::test::ScriptedFileDialog::answers.size(), 0u);
}

// Every file of a folder and below it, with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& f : fs::recursive_directory_iterator(folder))
        if (f.is_regular_file()) out[fs::relative(f.path(), folder).string()] = kvr::test::readBytes(f.path());
    return out;
}

// Open, File > Save, close: the job folder is byte for byte as it was.
TEST_F(EndToEnd, SavingTheSampleWithoutAnEditLeavesTheJobFolderAsItWas) {
    const auto before = filesUnder(tmp / "job");
    w->MNU_File[5]->trigger();
    w->close();
    w.reset();
    const auto after = filesUnder(tmp / "job");
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " changed:\n" << it->second;
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// The sample's CAD cache: a save of the model leaves it as it is while the
// program's CAD tables are not the model's; once they are (as the CAD
// conversion sets them), File > Save writes them to it, and it reads back
// the same tables.
TEST_F(EndToEnd, TheSamplesCadCacheIsKeptOrWrittenWithTheModel) {
    const fs::path cache = tmp / "job" / "Coord" / "site.CAD";
    const std::string before = kvr::test::readBytes(cache);
    ASSERT_FALSE(before.empty());
    const std::shared_ptr<KVRModel> m = d->ModelDetails(1);
    // Another model's tables: not written into this model's cache.
    Lib_DWGImport::CadEntityTable.emplace();
    Lib_CADLayers::CAD_Layer_Data other;
    other.Add_Entity("9", "LINE", "", "OTHER", 1, 0, 1, 0, 0, 0, 0, false);
    Lib_DWGImport::CadEntityTable->addFirst("LINE9", other);
    Lib_DWGImport::CadTablesModel = (tmp / "elsewhere.gpf").string();
    w->MNU_File[5]->trigger();
    EXPECT_EQ(kvr::test::readBytes(cache), before);

    // The model's own tables, one style fewer and one block more.
    Lib_DWGImport::Read_CAD_Cache(cache.string(), Lib_DWGImport::CadBlockTable, Lib_DWGImport::CadLinetypeTable,
                                  Lib_DWGImport::CadEntityTable);
    ASSERT_TRUE(Lib_DWGImport::CadEntityTable->remove("HATCH160"));
    DWG_Block_Module& added = Lib_DWGImport::CadBlockTable->add("MARKER");
    added.setEntity_Name("MARKER");
    Mod_DWG point;
    point.KeyType = "POINT";
    point.setHandle("M1");
    point.p_X1 = 531205, point.p_Y1 = 181405, point.p_Z1 = 12.25;
    added.Entities.addFirst("M1", point);
    Lib_DWGImport::CadTablesModel = m->modelname();
    w->MNU_File[5]->trigger();
    const std::string after = kvr::test::readBytes(cache);
    EXPECT_NE(after, before);
    std::optional<Lib_DWGImport::BlockTable> blocks;
    std::optional<Lib_DWGImport::LinetypeTable> linetypes;
    std::optional<Lib_CADLayers::EntityTable> styles;
    Lib_DWGImport::Read_CAD_Cache(cache.string(), blocks, linetypes, styles);
    EXPECT_EQ(*styles, *Lib_DWGImport::CadEntityTable);
    EXPECT_EQ(styles->find("HATCH160"), nullptr);
    ASSERT_EQ(blocks->size(), 3u);
    EXPECT_EQ(blocks->find("MARKER")->Entities.find("M1")->p_Z1, 12.25);
    pugi::xml_document doc;
    ASSERT_TRUE(Lib_DWGImport::Build_CAD_Document(doc, &*blocks, &*linetypes, &*styles));
    EXPECT_EQ(Lib_DWGImport::Cache_Document_Bytes(doc), after) << "what was read writes the same bytes";

    // The model's CAD data removed: its cache goes with the next save.
    Lib_DWGImport::CadEntityTable.reset();
    w->MNU_File[5]->trigger();
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// The sample's CAD layers: opening makes them the current layer table,
// and File > Save writes them back as they were read.
TEST_F(EndToEnd, TheSamplesLayersOpenSaveAndReadBackTheSame) {
    const std::string prs = (tmp / "job" / "Coord" / "site.prs").string();
    PRESENT::PresentationData before;
    ASSERT_TRUE(PRESENT::ReadPresentationFile(prs, before));
    ASSERT_TRUE(before.layers);
    std::vector<std::string> names;
    for (const auto& [key, layer] : before.layers->items()) names.push_back(layer.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Kerbs", "Trees, hedges", "Services"}));
    ASSERT_NE(before.layers->find("TREESHEDGES"), nullptr);
    EXPECT_EQ(before.layers->find("TREESHEDGES")->Decription, "Planting, both sides");
    ASSERT_TRUE(Lib_CADLayers::CadLayerTable);
    EXPECT_EQ(*Lib_CADLayers::CadLayerTable, *before.layers);
    w->MNU_File[5]->trigger();
    PRESENT::PresentationData after;
    ASSERT_TRUE(PRESENT::ReadPresentationFile(prs, after));
    EXPECT_EQ(after.layers, before.layers);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// File > Import > DXF: the 3D faces, the polyface with a negative index and
// the polygon mesh with M ≠ N of a small drawing, and its binary twin, open as
// the same model on surface 1; a drawing without faces says so by name.
TEST_F(EndToEnd, DxfImportOpensTheDrawingAndItsBinaryTwinAsTheSameModel) {
    const std::string text = kvr::test::fixture("dxf/surface.dxf").string();
    ASSERT_TRUE(w->MNU_Import[1]->isEnabled()) << "the DXF import is registered at start-up";
    const std::string bytes = kvr::test::readBytes(text);
    kvr::dxf::DxfPairReader reader(bytes);
    kvr::test::DxfPairs pairs;
    while (reader.next()) pairs.push_back({reader.code(), std::string(reader.trimmed())});
    const std::string twin = (tmp / "twin.dxf").string();
    kvr::test::writeBytes(twin, kvr::test::binaryDxf(pairs));

    std::vector<std::vector<std::string>> models;
    for (const std::string& file : {text, twin}) {
        SCOPED_TRACE(file);
        const int before = d->numModels();
        kvr::test::ScriptedFileDialog::answers = {file};
        w->MNU_Import[1]->trigger();
        ASSERT_EQ(d->numModels(), before + 1);
        const std::shared_ptr<KVRModel> m = d->ModelDetails(before + 1);
        EXPECT_EQ(m->pointCount(), 24);
        ASSERT_EQ(m->triangleCount(), 10);
        std::vector<std::string> triangles;
        int lowered = 0;
        for (int32_t t = 1; t <= m->triangleCount(); ++t) {
            EXPECT_EQ(m->triangleSurfaces()[t], 1);
            if (m->triangleFlags()[t] == 0) ++lowered;
            std::string s;
            for (int k = 1; k <= 3; ++k) {
                const int32_t p = m->triangleVertices()(t, k);
                s += std::to_string(m->pointX()[p]) + "," + std::to_string(m->pointY()[p]) + "," +
                     std::to_string(m->pointZ()[p]) + " ";
            }
            triangles.push_back(s);
        }
        EXPECT_EQ(lowered, 1) << "the face with a negative index";
        models.push_back(triangles);
    }
    EXPECT_EQ(models[0], models[1]);
    EXPECT_TRUE(kvr::test::ui().shown().empty());

    // Drawings as other programs write them open whole, a binary one also
    // under the extension ".dxfb".
    const std::string dxfb = (tmp / "binary.dxfb").string();
    kvr::test::writeBytes(dxfb, kvr::test::readBytes(kvr::test::fixture("dxf/binary_r2000.dxf")));
    for (const auto& [name, count] : std::vector<std::pair<std::string, int32_t>>{
             {kvr::test::fixture("dxf/binary_r2000.dxf").string(), 2}, {dxfb, 2},
             {kvr::test::fixture("dxf/after_eof.dxf").string(), 1},
             {kvr::test::fixture("dxf/smoothed_mesh.dxf").string(), 4},
             {kvr::test::fixture("dxf/polyface_point_edge.dxf").string(), 2}}) {
        SCOPED_TRACE(name);
        const int before = d->numModels();
        kvr::test::ScriptedFileDialog::answers = {name};
        w->MNU_Import[1]->trigger();
        ASSERT_EQ(d->numModels(), before + 1);
        EXPECT_EQ(d->ModelDetails(before + 1)->triangleCount(), count);
    }
    {
        // A survey's faces marked invisible are no ground.
        const int before = d->numModels();
        kvr::test::ScriptedFileDialog::answers = {kvr::test::fixture("landxml/hidden_faces.xml").string()};
        w->MNU_Import[4]->trigger();
        ASSERT_EQ(d->numModels(), before + 1);
        EXPECT_EQ(d->ModelDetails(before + 1)->triangleCount(), 2);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());

    const int before = d->numModels();
    const std::string lines = kvr::test::fixture("dxf/lines.dxf").string();
    kvr::test::ScriptedFileDialog::answers = {lines};
    w->MNU_Import[1]->trigger();
    EXPECT_EQ(d->numModels(), before);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "DXF Import");
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("lines.dxf"), std::string::npos);
}

// Settings > Features Editor on the sample: a width edited in place is saved,
// and the editor opened again shows it.
TEST_F(EndToEnd, FeaturesEditorEditsSavesAndReopens) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    const std::string file = e->doc().featuresFileName;
    ASSERT_TRUE(fs::exists(file));
    QTableWidget* points = e->grids[1];
    e->gridsTab->setCurrentIndex(1);
    points->setFocus();
    points->setCurrentCell(0, 4);
    const std::string code = points->item(0, 0)->text().toStdString();
    const std::string before = kvr::test::readBytes(file);
    QTest::keyClick(points, Qt::Key_7);
    ASSERT_TRUE(e->EditBox[1]->isVisible());
    QTest::keyClick(e->EditBox[1], Qt::Key_Return);
    EXPECT_EQ(points->item(0, 4)->text().toStdString(), "7");
    EXPECT_TRUE(e->doc().dataChanged);
    e->MNU_File_Save->trigger();
    EXPECT_FALSE(e->doc().dataChanged);
    // Only the edited code's line changed.
    {
        std::istringstream was(before), now(kvr::test::readBytes(file));
        std::vector<std::string> changed;
        std::string a, b;
        size_t lines = 0;
        while (std::getline(was, a)) {
            ++lines;
            if (!std::getline(now, b)) break;
            if (a != b) changed.push_back(b);
        }
        EXPECT_FALSE(std::getline(now, b));
        ASSERT_EQ(changed.size(), 1u) << lines;
        EXPECT_EQ(changed[0].rfind(code + "=", 0), 0u) << changed[0];
    }
    e->MNU_File_Close->trigger();
    EXPECT_FALSE(e->isVisible());

    w->MNU_Features_Editor->trigger();
    ASSERT_TRUE(e->isVisible());
    const auto at = e->indexOf(code);
    ASSERT_EQ(at.isPoint, 1);
    EXPECT_FLOAT_EQ(e->doc().pointDefs[size_t(at.number)].Thickness, 7.0f);
    e->close();
}

// File > Import AutoCAD Linetypes in the features editor on the sample: two
// linetypes of the sample's .lin file saved into kvrline.dat of the program
// folder appear under the CAD heading of the style lists; grid edits stay.
TEST_F(EndToEnd, FeaturesEditorImportsLinetypes) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    ASSERT_TRUE(e->MNU_File_ImportLinetypes->isEnabled());
    e->grids[0]->item(0, 1)->setText("edited");
    const std::string lin = (tmp / "job" / "Coord" / "site.lin").string();
    const std::string target = kvr::ProgramFolder + "kvrline.dat";
    kvr::test::onModal<frmAutocad_Linestyles>([&](frmAutocad_Linestyles* d) {
        const size_t said = kvr::test::ui().shown().size();
        d->FillList(lin);
        ASSERT_EQ(d->Lines_ListView->topLevelItemCount(), 3);  // the text-style linetype is left out
        // and the user is told which and why.
        ASSERT_EQ(kvr::test::ui().shown().size(), said + 1);
        EXPECT_EQ(kvr::test::ui().shown().back().text,
                  "The linetype GASMAIN is not offered: it draws texts or shapes along the line, which a line style "
                  "cannot hold.");
        // A header click sorts the list by that column, again reverses it;
        // the clicked header shows "Up" or "Down".
        auto firstName = [d] { return d->Lines_ListView->topLevelItem(0)->text(0); };
        auto icon = [d](int c) { return d->Lines_ListView->headerItem()->data(c, Qt::UserRole).toString(); };
        const QString ascendingFirst = firstName();
        EXPECT_EQ(icon(0), "Up");
        d->Lines_ListView->header()->sectionClicked(0);
        EXPECT_EQ(icon(0), "Down");
        EXPECT_NE(firstName(), ascendingFirst);
        d->Lines_ListView->header()->sectionClicked(1);
        EXPECT_EQ(icon(0), "");
        EXPECT_EQ(icon(1), "Up");
        d->Lines_ListView->header()->sectionClicked(0);
        EXPECT_EQ(firstName(), ascendingFirst);
        d->Lines_ListView->topLevelItem(0)->setCheckState(0, Qt::Checked);
        d->Lines_ListView->topLevelItem(1)->setCheckState(0, Qt::Checked);
        d->Add_LineStyles->click();
        kvr::test::ui().queueAnswer(kvr::ui::vbYes);
        kvr::test::ScriptedFileDialog::answers = {target};
        d->CancelButton->click();
    });
    e->MNU_File_ImportLinetypes->trigger();
    std::vector<std::string> listed;
    for (int i = 0; i < e->codeList[0]->count(); ++i) listed.push_back(e->codeList[0]->itemText(i).toStdString());
    const auto at = std::find(listed.begin(), listed.end(), " ==== CAD LineStyles ==== ");
    ASSERT_NE(at, listed.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, listed.end()), (std::vector<std::string>{"-HEDGE", "-KERB"}));
    EXPECT_EQ(e->grids[0]->item(0, 1)->text().toStdString(), "edited");
    ASSERT_TRUE(fs::exists(target));
    // ".6" of the .lin file is written as 0.6, not with a single's binary noise.
    const std::string written = kvr::test::readBytes(target);
    EXPECT_NE(written.find("0,0,0.6,0\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("00000"), std::string::npos) << written;
}

// Edit > Attributes of the editor, and "Properties" of a coded point in 3D:
// the attributes dialog's new size reaches the display's features and the
// features file.
TEST_F(EndToEnd, FeatureAttributesFromTheEditorAndFromThePointMenu) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    const std::string file = e->doc().featuresFileName;
    e->gridsTab->setCurrentIndex(1);
    e->grids[1]->setCurrentCell(0, 0);
    const std::string code = e->grids[1]->item(0, 0)->text().toStdString();
    kvr::test::onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* d) {
        d->DefaultSize[0]->setText("2.5");
        d->OKButton->click();
    });
    e->MNU_Edit_Attributes->trigger();
    const auto at = e->indexOf(code);
    EXPECT_FLOAT_EQ(e->doc().pointDefs[size_t(at.number)].SizeX, 2.5f);
    EXPECT_TRUE(e->doc().dataChanged);
    // Edit > Find Feature selects the code typed.
    e->gridsTab->setCurrentIndex(0);
    kvr::test::ui().queueInput(code);
    e->MNU_Edit_Find->trigger();
    EXPECT_EQ(e->gridsTab->currentIndex(), 1);
    EXPECT_EQ(e->grids[1]->currentRow(), 0);
    e->doc().dataChanged = false;
    e->close();
    kvr::test::ui().reset();

    // The point menu's Properties: a hidden editor, saved after OK.
    const auto before = fs::last_write_time(file);
    kvr::test::onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* d) {
        d->DefaultSize[0]->setText("3.5");
        d->OKButton->click();
    });
    FeaturesEditorCommand::showProperties(*w, code);
    QApplication::processEvents();
    FeaturesEditor reread;
    reread.setLoadRequest({file, {}});
    reread.Form_Activate();
    const auto saved = reread.indexOf(code);
    ASSERT_EQ(saved.isPoint, 1);
    EXPECT_FLOAT_EQ(reread.doc().pointDefs[size_t(saved.number)].SizeX, 3.5f);
    EXPECT_NE(fs::last_write_time(file), before);
    // A code without definition opens nothing (an unqueued dialog would hang the test).
    FeaturesEditorCommand::showProperties(*w, "NO SUCH CODE");
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// File > Print in the features editor on the sample, the print dialog
// answered with a PDF file: every code with its symbol, colour and layer.
TEST_F(EndToEnd, FeaturesEditorPrintsTheCodesReport) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    ASSERT_TRUE(e->MNU_File_Print->isEnabled());
    const fs::path pdf = tmp / "codes.pdf";
    // The dialog shows the printer's file and takes it on OK.
    kvr::ui::Printer().qprinter().setOutputFormat(QPrinter::PdfFormat);
    kvr::ui::Printer().qprinter().setOutputFileName(QString::fromStdString(pdf.string()));
    kvr::test::onModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
    e->MNU_File_Print->trigger();
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = kvr::test::pdfText(pdf);
    for (const char* s : {"KVR Feature Codes", "Page: 1", "FE#", "TK#", "Break Line", "HE", "-DASH", "Hedges", "XS",
                          ".CROSS", "Control", "BX", ".BOX", "16711680", "Blue", "MH", "Drainage", "Point"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
    // The default footer of the margins dialog: the text and the boxed letters.
    EXPECT_NE(text.find("Report compiled using"), std::string::npos) << text;
    // The cross is drawn in red, the box in blue.
    const QImage page = kvr::test::pdfPage(pdf, 72);
    EXPECT_FALSE(kvr::test::boundingBoxOf(page, kvr::test::isRed).isEmpty());
    EXPECT_FALSE(kvr::test::boundingBoxOf(page, kvr::test::isBlue).isEmpty());
    EXPECT_TRUE(e->isEnabled());
    e->close();
}

// Every enabled entry of the features editor's menus and every enabled button
// of the editor, used on the sample as a user would, with the answers a user
// gives; an enabled entry without an expected effect fails.
TEST_F(EndToEnd, EveryEnabledEntryOfTheFeaturesEditor) {
    using kvr::test::onModal;
    using kvr::test::ui;
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    QTableWidget* lines = e->grids[0];
    QTableWidget* points = e->grids[1];
    auto show = [e](int tab, int row) {
        e->gridsTab->setCurrentIndex(tab);
        e->grids[size_t(tab)]->setCurrentCell(row, 1);
    };
    auto cellText = [](QTableWidget* g, int row, int col) {
        return g->item(row, col) ? g->item(row, col)->text().toStdString() : std::string();
    };
    auto enabledEntries = [e] {
        std::set<QObject*> out;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) continue;
                if (a->menu()) walk(a->menu());
                else if (a->isEnabled() && a->isVisible()) out.insert(a);
            }
        };
        for (QAction* a : e->menuBar()->actions())
            if (a->menu()) walk(a->menu());
        for (QToolButton* b : e->findChildren<QToolButton*>())
            if (b->isEnabled() && b->isVisibleTo(e) && !qobject_cast<QTabBar*>(b->parentWidget())) out.insert(b);
        return out;
    };
    std::set<QObject*> enabled = enabledEntries();
    e->gridsTab->setCurrentIndex(0);
    for (QObject* c : enabledEntries()) enabled.insert(c);

    struct Entry {
        QObject* control;
        std::function<void()> before;
        std::function<void()> check;
    };
    bool shown = false;
    auto closed = [&shown](auto* d) {
        shown = true;
        d->CancelButton->click();
    };
    int count = 0;
    std::vector<Entry> entries;
    auto add = [&](QObject* c, std::function<void()> before, std::function<void()> check) {
        entries.push_back({c, std::move(before), std::move(check)});
    };
    add(e->MNU_Edit_InsertDelete[0], [&] { show(1, 0), count = points->rowCount(), ui().queueInput("E2E1"); },
        [&] { EXPECT_EQ(cellText(points, count, 0), "E2E1"); });
    add(e->AddReference, [&] { show(0, 0), count = lines->rowCount(), ui().queueInput("E2E2"); },
        [&] { EXPECT_EQ(cellText(lines, count, 0), "E2E2"); });
    add(e->MNU_Edit_InsertDelete[1],
        [&] { show(1, points->rowCount() - 1), count = points->rowCount(), ui().queueAnswer(kvr::ui::vbYes); },
        [&] { EXPECT_EQ(points->rowCount(), count - 1); });
    add(e->DeleteReference,
        [&] { show(0, lines->rowCount() - 1), count = lines->rowCount(), ui().queueAnswer(kvr::ui::vbYes); },
        [&] { EXPECT_EQ(lines->rowCount(), count - 1); });
    add(e->MNU_Edit_Find, [&] { show(0, 0), ui().queueInput(cellText(points, 1, 0)); },
        [&] {
            EXPECT_EQ(e->gridsTab->currentIndex(), 1);
            EXPECT_EQ(points->currentRow(), 1);
        });
    for (QObject* c : {static_cast<QObject*>(e->MNU_Edit_Attributes), static_cast<QObject*>(e->DefaultAttributes)})
        add(c, [&] { show(1, 0), shown = false, onModal<DefaultFeatureAttributes>(closed); },
            [&] { EXPECT_TRUE(shown); });
    add(e->MNU_Edit_DefaultFeatures, [&] { shown = false, onModal<DefFeaturesDlg>(closed); },
        [&] { EXPECT_TRUE(shown); });
    add(e->GlobalButton, [&] { show(0, 0), shown = false, onModal<GlobalSwitch>(closed); },
        [&] { EXPECT_TRUE(shown); });
    const QList<QAction*> kinds = e->MNU_Line->menu()->actions();
    for (int i = 3; i >= 0; --i) {
        add(kinds[i], [&] { show(0, 0); }, [&, i] { EXPECT_EQ(cellText(lines, 0, 5), features_editor::breakKindNames[size_t(i)]); });
        add(e->kindButtons[size_t(i)], [&] { show(0, 1); },
            [&, i] { EXPECT_EQ(cellText(lines, 1, 5), features_editor::breakKindNames[size_t(i)]); });
    }
    const bool saving = kvr::SaveSettings;
    add(e->MNU_Settings_SaveSettings, [] {}, [&] { EXPECT_NE(kvr::SaveSettings, saving); });
    for (int i = 2; i >= 0; --i)
        add(e->MNU_Settings_Sort[size_t(i)], [&] { show(1, 0); },
            [&, i] { EXPECT_TRUE(e->MNU_Settings_Sort[size_t(i)]->isChecked()); });
    add(e->MNU_Window_SwitchPanes, [&] { show(1, 0); }, [&] { EXPECT_EQ(e->gridsTab->currentIndex(), 0); });
    QAction* about = e->menuBar()->actions().back()->menu()->actions().back();
    add(about, [] {}, [] { EXPECT_EQ(ui().shown().back().title, "About Features Editor"); });
    add(e->MNU_File_ImportLinetypes, [&] { shown = false, onModal<frmAutocad_Linestyles>(closed); },
        [&] { EXPECT_TRUE(shown); });
    add(e->MNU_Edit_DefineByPicture, [&] { show(1, 0), shown = false, onModal<SelectFeatureDlg>(closed); },
        [&] { EXPECT_TRUE(shown); });
    // The manager, and its New and Edit, which open the symbol editor.
    int editorShown = 0;
    add(e->MNU_LineStylesManager,
        [&] {
            shown = false, editorShown = 0;
            onModal<frmLineStyle_Manager>([&](frmLineStyle_Manager* m) {
                shown = true;
                EXPECT_TRUE(m->mnuNew->isEnabled());
                EXPECT_TRUE(m->mnuEdit->isEnabled());
                auto closeEditor = [&](symbol_editor::FeaturesDefinitionEditor* ed) {
                    ++editorShown;
                    ed->tableChanged = ed->fileModified = false;
                    ed->reject();
                };
                ui().queueInput(std::nullopt);  // New asks for the new symbol's name: cancelled
                onModal<symbol_editor::FeaturesDefinitionEditor>(closeEditor);
                m->mnuNew->trigger();
                m->search(".cross", 2);
                onModal<symbol_editor::FeaturesDefinitionEditor>([&](symbol_editor::FeaturesDefinitionEditor* ed) {
                    EXPECT_EQ(ed->FeatureList->currentText().toStdString(), "CROSS");
                    closeEditor(ed);
                });
                m->mnuEdit->trigger();
                m->btnCancel->click();
            });
        },
        [&] {
            EXPECT_TRUE(shown);
            EXPECT_EQ(editorShown, 2);
        });
    add(e->MNU_Settings_Fonts, [&] { shown = false, onModal<kvr::printing::FontsDlg>(closed); },
        [&] { EXPECT_TRUE(shown); });
    add(e->MNU_Settings_Margins, [&] { shown = false, onModal<kvr::printing::MarginsDialogue>(closed); },
        [&] { EXPECT_TRUE(shown); });
    add(e->MNU_File_Print, [&] { shown = false, onModal<QPrintDialog>([&shown](QPrintDialog* d) { shown = true, d->reject(); }); },
        [&] { EXPECT_TRUE(shown); });
    add(e->MNU_File_PrintSetup,
        [&] {
            shown = false, onModal<kvr::printing::NTisShit>([&shown](kvr::printing::NTisShit* d) {
                shown = true, d->CancelButton_Click();
            });
        },
        [&] { EXPECT_TRUE(shown); });
    add(e->MNU_File_SaveAs, [&] { count = kvr::test::ScriptedFileDialog::shown; },
        [&] { EXPECT_EQ(kvr::test::ScriptedFileDialog::shown, count + 1); });
    add(e->MNU_File_Save, [] {}, [&] { EXPECT_FALSE(e->doc().dataChanged); });
    add(e->MNU_File_Close, [] {}, [&] { EXPECT_FALSE(e->isVisible()); });

    std::set<QObject*> known;
    for (const Entry& entry : entries) known.insert(entry.control);
    for (QObject* c : enabled) {
        std::string name = c->objectName().toStdString();
        if (auto* a = qobject_cast<QAction*>(c)) name = a->text().toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(c)) name = b->text().toStdString();
        EXPECT_TRUE(known.count(c)) << "\"" << name << "\" is enabled but has no expected effect";
    }
    for (const Entry& entry : entries) {
        SCOPED_TRACE(qobject_cast<QAction*>(entry.control)
                         ? qobject_cast<QAction*>(entry.control)->text().toStdString()
                         : qobject_cast<QAbstractButton*>(entry.control)->text().toStdString());
        entry.before();
        if (auto* a = qobject_cast<QAction*>(entry.control)) a->trigger();
        else qobject_cast<QAbstractButton*>(entry.control)->click();
        entry.check();
        EXPECT_EQ(ui().pendingAnswers(), 0u);
    }
}

namespace {

// Right-clicks the view on a point coded `code` and chooses "Properties" in
// its menu, as a user does; `answer` then works the attributes dialog. The
// sample's tree points lie in the lower middle of the view: a few places are
// tried until one gives the code's menu. False when none did.
bool propertiesFromThePointMenu(RenderWindow* view, const std::string& code,
                                const std::function<void(DefaultFeatureAttributes*)>& answer) {
    std::vector<QPointF> places{{0.187, 0.597}, {0.437, 0.637}};
    for (double y = 0.57; y < 0.67; y += 0.012)
        for (double x = 0.06; x < 0.95; x += 0.0625) places.push_back({x, y});
    for (const QPointF& at : places) {
        bool chosen = false;
        QTimer::singleShot(30, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            const QList<QAction*> items = menu->actions();
            for (int i = 0; i + 1 < items.size(); ++i)
                if (items[i]->text().startsWith(QString::fromStdString(code + "/")) &&
                    items[i + 1]->text() == "Properties") {
                    chosen = true;
                    kvr::test::onModal<DefaultFeatureAttributes>(answer);
                    menu->setActiveAction(items[i + 1]);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        QTest::mouseClick(view, Qt::RightButton, {},
                          QPoint(int(at.x() * view->width()), int(at.y() * view->height())));
        QApplication::processEvents();
        if (chosen) return true;
    }
    return false;
}

}  // namespace

// "Properties" of a tree point's right-click menu: a new size reaches the
// features file the model uses.
TEST_F(EndToEnd, PropertiesFromTheRightClickMenuSaveTheNewSize) {
    std::string file;
    ASSERT_TRUE(propertiesFromThePointMenu(view, "TR", [&](DefaultFeatureAttributes* dialog) {
        if (auto* editor = qobject_cast<FeaturesEditor*>(dialog->parentWidget())) file = editor->doc().featuresFileName;
        dialog->DefaultSize[0]->setText("6");
        dialog->OKButton->click();
    }));
    QApplication::processEvents();
    ASSERT_FALSE(file.empty());
    FeaturesEditor reread;
    reread.setLoadRequest({file, {}});
    reread.Form_Activate();
    const auto tree = reread.indexOf("TR");
    ASSERT_EQ(tree.isPoint, 1);
    EXPECT_FLOAT_EQ(reread.doc().pointDefs[size_t(tree.number)].SizeX, 6.0f);
}

// A render window closing while the attributes dialog of the point menu's
// "Properties" is open ends the dialog as Cancel would: nothing is saved and
// the hidden editor goes with it.
TEST_F(EndToEnd, AClosingRenderWindowClosesTheAttributesDialog) {
    std::string file, bytes;
    bool closedView = false;
    ASSERT_TRUE(propertiesFromThePointMenu(view, "TR", [&](DefaultFeatureAttributes* dialog) {
        if (auto* editor = qobject_cast<FeaturesEditor*>(dialog->parentWidget())) file = editor->doc().featuresFileName;
        bytes = kvr::test::readBytes(file);
        dialog->DefaultSize[0]->setText("9");
        view->subWindow()->close();
        EXPECT_FALSE(dialog->isVisible());
        closedView = true;
    }));
    EXPECT_TRUE(closedView);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DirectXMod::DisplayCount, 0);
    EXPECT_TRUE(w->findChildren<FeaturesEditor*>().empty());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(kvr::test::readBytes(file), bytes);
}

// The features editor's texture picture, style buttons, Line menu and
// break-line toolbar on the sample: a picture from outside the texture folder
// is imported for a point code and reaches the display's definitions with the
// rotated style; a line code's kind follows the Line menu and the toolbar;
// the style preview and Define by Picture take the picker's choice.
TEST_F(EndToEnd, FeaturesEditorTexturesStylesAndBreakLineKinds) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    e->gridsTab->setCurrentIndex(1);
    const int mh = e->indexOf("MH").number - 1;
    ASSERT_GE(mh, 0);
    e->grids[1]->setCurrentCell(mh, 0);
    QImage brick(8, 8, QImage::Format_RGB32);
    brick.fill(qRgb(160, 40, 20));
    const std::string outside = (tmp / "brick.bmp").string();
    ASSERT_TRUE(brick.save(QString::fromStdString(outside), "BMP"));
    Lib_Browse::setFileChooser([&](const Lib_Browse::FileChooserRequest&) { return outside; });
    kvr::test::ui().queueAnswer(kvr::ui::vbYes);
    QTest::mouseClick(e->TexPic, Qt::LeftButton);
    const fs::path imported = fs::path(e->doc().texturePath) / "brick.bmp";
    EXPECT_TRUE(fs::exists(imported));
    EXPECT_TRUE(fs::equivalent(e->doc().pointDefs[size_t(mh) + 1].Texture, imported));
    QTest::mouseClick(e->optRotated, Qt::LeftButton);
    bool reached = false;
    for (int i = 1; i <= FeatFile::PointFeatureDefCount; ++i) {
        const auto& d = FeatFile::PointFeatureDefs[size_t(i)];
        if (d.Code.value() != "MH") continue;
        reached = d.Style == 1 && fs::path(d.Texture).filename() == "brick.bmp";
    }
    EXPECT_TRUE(reached);

    e->gridsTab->setCurrentIndex(0);
    e->grids[0]->setCurrentCell(0, 0);
    ASSERT_TRUE(e->MNU_Line->isEnabled());
    e->MNU_Line_Break[1]->trigger();
    EXPECT_EQ(e->grids[0]->item(0, 5)->text().toStdString(), "Break Line");
    EXPECT_TRUE(e->kindButtons[1]->isChecked());
    e->kindButtons[2]->click();
    EXPECT_EQ(e->grids[0]->item(0, 5)->text().toStdString(), "Boundary L");
    EXPECT_TRUE(e->MNU_Line_Break[2]->isChecked());
    EXPECT_FALSE(e->MNU_Line_Break[1]->isChecked());

    // The style preview opens the picker on the sample's symbols: a click and
    // Edit > Define by Picture write the picked plan feature.
    e->gridsTab->setCurrentIndex(1);
    e->grids[1]->setCurrentCell(mh, 0);
    kvr::test::onModal<SelectFeatureDlg>([](SelectFeatureDlg* d) {
        d->search(".box", 2);
        d->OKButton->click();
    });
    QTest::mouseClick(e->PointPic, Qt::LeftButton);
    EXPECT_EQ(e->grids[1]->item(mh, 1)->text().toStdString(), ".BOX");
    kvr::test::onModal<SelectFeatureDlg>([](SelectFeatureDlg* d) {
        // The last number is the second extra point, ".Ellipse".
        d->setChosen_Feature(d->fpSpread1->MaxRows());
        d->OKButton->click();
    });
    ASSERT_TRUE(e->MNU_Edit_DefineByPicture->isEnabled());
    e->MNU_Edit_DefineByPicture->trigger();
    EXPECT_EQ(e->grids[1]->item(mh, 1)->text().toStdString(), ".CIRCLE");
    e->doc().dataChanged = false;
    e->close();
}

// The features editor's texture preview on the sample: the tree code's
// picture comes through the program's picture loader, crown above trunk.
TEST_F(EndToEnd, FeaturesEditorShowsTheSampleTexture) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    e->gridsTab->setCurrentIndex(1);
    const int tr = e->indexOf("TR").number - 1;
    ASSERT_GE(tr, 0);
    e->grids[1]->setCurrentCell(tr, 0);
    const QImage shown = e->TexPic->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(QColor(shown.pixel(16, 12)), QColor(40, 140, 40));
    EXPECT_EQ(QColor(shown.pixel(16, 28)), QColor(100, 70, 40));
    EXPECT_EQ(QColor(shown.pixel(1, 1)), QColor(255, 255, 255));
    e->close();
}

// Edit > Features Definitions and Linestyles Manager in the features editor
// on the sample: the sample's symbols listed, the used point styles gathered
// from the model's features (the sample's codes name the built-in shapes, no
// "." symbol, so none is shown), Cancel and OK; deleting a symbol rewrites the
// symbol file with the file's own definitions only and the editor's lists
// follow after OK, its grids kept.
TEST_F(EndToEnd, FeaturesEditorStylesManager) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    ASSERT_TRUE(e->MNU_LineStylesManager->isEnabled());
    e->grids[0]->item(0, 1)->setText("edited");
    std::vector<std::string> shown, gathered;
    kvr::test::onModal<frmLineStyle_Manager>([&](frmLineStyle_Manager* m) {
        EXPECT_EQ(m->fpSpread1->MaxRows(), 10);  // five built-ins and the sample's three symbols and two line styles
        m->cboShow->setCurrentIndex(features_editor::UsedPointStyles);
        for (int r = 1; r <= m->fpSpread1->MaxRows(); ++r)
            if (!m->fpSpread1->RowHiddenAt(r)) shown.push_back(m->fpSpread1->Text(1, r).toStdString());
        gathered = m->usedPointStyles;
        m->btnCancel->click();
    });
    e->MNU_LineStylesManager->trigger();
    EXPECT_TRUE(shown.empty());
    EXPECT_NE(std::find(gathered.begin(), gathered.end(), "C"), gathered.end());
    const std::string symbols = e->doc().featDataFileName;
    const std::string before = kvr::test::readBytes(symbols);
    kvr::test::onModal<frmLineStyle_Manager>([&](frmLineStyle_Manager* m) {
        ASSERT_GT(m->search(".box", 2), 0);
        kvr::test::ui().queueAnswer(kvr::ui::vbYes);
        m->mnuDelete->trigger();
        EXPECT_EQ(m->fpSpread1->MaxRows(), 9);
        m->btnOK->click();
    });
    e->MNU_LineStylesManager->trigger();
    const std::string after = kvr::test::readBytes(symbols);
    EXPECT_EQ(after.find("BOX"), std::string::npos);
    EXPECT_EQ(after.find("SOLID"), std::string::npos);
    EXPECT_EQ(after.substr(0, 9), before.substr(0, 9));  // ".CROSS" still first
    bool boxListed = false;
    for (int i = 0; i < e->codeList[1]->count(); ++i) boxListed |= e->codeList[1]->itemText(i) == ".BOX";
    EXPECT_FALSE(boxListed);
    EXPECT_EQ(e->grids[0]->item(0, 1)->text().toStdString(), "edited");
}

// The symbol editor on the sample's symbol file, reached as a user reaches
// it: Settings > Features Editor, Edit > "Features Definitions and
// Linestyles Manager", the box symbol's row, Edit. A stroke is edited in the
// table and saved; the file reads back with the change, through the
// editor's reader and the program-wide one.
TEST_F(EndToEnd, SymbolEditorEditsAStrokeOfTheSampleAndSaves) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    const std::string symbols = e->doc().featDataFileName;
    bool edited = false;
    kvr::test::onModal<frmLineStyle_Manager>([&](frmLineStyle_Manager* m) {
        ASSERT_GT(m->search(".box", 2), 0);
        kvr::test::onModal<symbol_editor::FeaturesDefinitionEditor>([&](symbol_editor::FeaturesDefinitionEditor* ed) {
            EXPECT_EQ(ed->FeatureList->currentText().toStdString(), "BOX");
            EXPECT_EQ(ed->numbersGrid->Rows(), 5);
            QTableWidgetItem* cell = ed->numbersGrid->item(0, 0);
            ASSERT_NE(cell, nullptr);
            cell->setText("-0.75");  // typed into the first stroke's Start X
            EXPECT_TRUE(ed->tableChanged);
            ed->MNU_File_Save->trigger();
            EXPECT_FALSE(ed->fileModified);
            ed->MNU_File_Close->trigger();
            edited = !ed->isVisible();
        });
        m->mnuEdit->trigger();
        m->btnOK->click();
    });
    e->MNU_LineStylesManager->trigger();
    EXPECT_TRUE(edited);
    symbol_editor::EditorDocument back;
    ASSERT_EQ(symbol_editor::parseSymbolFile(kvr::test::readBytes(symbols), back).error, 0);
    const int box = back.findEntry("BOX");
    ASSERT_GE(box, 0);
    EXPECT_EQ(back.strokesOf(box)[0].x1, -0.75);
    EXPECT_EQ(back.strokesOf(box).size(), 4u);
    EXPECT_EQ(back.entryCount(), 5);
    FeatFile::FeatureSymbolTables t;
    FeatFile::ReadFeatDataFile(symbols, t);
    const int k = t.find(".BOX");
    ASSERT_GT(k, 0);
    EXPECT_EQ(t.FeatureDefLines[size_t(t.firstRow(k))][0], -0.75f);
}

// Zoom Window takes two clicks. A first corner taken before the view was
// reset, or before another mode was chosen, is forgotten: the next click is
// a first corner again and zooms nothing.
TEST_F(EndToEnd, ZoomWindowForgetsItsFirstCornerWhenTheViewIsResetOrTheModeLeft) {
    const QPoint c = view->rect().center();
    const std::vector<std::pair<const char*, std::function<void()>>> leaves = {
        {"Reset View", [this] { QTest::mouseClick(w->navigationButtons()->cmdZoomExtents, Qt::LeftButton); }},
        {"Pan and back", [this] {
             QTest::mouseClick(w->navigationButtons()->optMoveMode, Qt::LeftButton);
             QTest::mouseClick(w->navigationButtons()->optZoomArea, Qt::LeftButton);
         }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        QTest::mouseClick(w->navigationButtons()->optZoomArea, Qt::LeftButton);
        ASSERT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 4}));
        QTest::mouseClick(view, Qt::LeftButton, {}, c - QPoint(100, 80));
        leave();
        ASSERT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 4}));
        const QImage before = picture();
        QTest::mouseClick(view, Qt::LeftButton, {}, c + QPoint(60, 40));
        EXPECT_TRUE(view->logic().zoomBoxStarted);
        EXPECT_EQ(changedPixels(before, picture()), 0);
        QTest::mouseClick(w->navigationButtons()->optNoneMode, Qt::LeftButton);
        EXPECT_FALSE(view->logic().zoomBoxStarted);
    }
}

// The camera bar shows with the camera view and goes with it, giving its
// room back to the other tool bars.
TEST_F(EndToEnd, TheCameraBarGoesWithTheCameraView) {
    // Every tool bar's buttons in sight, none pushed behind an overflow chevron.
    auto allButtonsShow = [this](const char* when) {
        SCOPED_TRACE(when);
        QTest::qWait(20);
        for (QToolBar* bar : w->findChildren<QToolBar*>()) {
            if (!bar->isVisible()) continue;
            for (QAction* a : bar->actions()) {
                QWidget* b = bar->widgetForAction(a);
                if (!b || a->isSeparator() || !a->isVisible()) continue;
                EXPECT_TRUE(b->isVisible()) << bar->objectName().toStdString() << ": " << a->text().toStdString();
            }
        }
    };
    EXPECT_FALSE(w->CamBar->isVisible());
    w->resize(1280, 800);
    allButtonsShow("at the start");
    w->MNU_Camera_Move[1]->trigger();
    ASSERT_TRUE(w->cameraSpace());
    EXPECT_TRUE(w->CamBar->isVisible());
    w->MNU_Display[6]->trigger();  // Reset View: back to the model view
    ASSERT_FALSE(w->cameraSpace());
    EXPECT_FALSE(w->CamBar->isVisible());
    allButtonsShow("back in the model view");
}

// Every control that is greyed out, in the model view and in the camera view,
// pressed as a user presses it: neither the view nor the models change.
TEST_F(EndToEnd, EveryDisabledControlDoesNothing) {
    auto disabled = [this] {
        std::vector<QWidget*> out;
        for (QAbstractButton* b : w->navigationButtons()->findChildren<QAbstractButton*>())
            if (!b->isEnabled() && b->isVisible()) out.push_back(b);
        for (QToolBar* bar : w->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (QWidget* b = bar->widgetForAction(a); b && !a->isEnabled() && b->isVisible()) out.push_back(b);
        return out;
    };
    auto disabledActions = [this] {
        std::vector<QAction*> out;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu()) walk(a->menu());
                else if (!a->isSeparator() && !a->isEnabled()) out.push_back(a);
            }
        };
        for (QAction* a : w->menuBar()->actions())
            if (a->menu()) walk(a->menu());
        return out;
    };
    w->setMoveSpeed(10);
    for (const bool camera : {false, true}) {
        SCOPED_TRACE(camera ? "camera view" : "model view");
        if (camera) {
            w->MNU_Camera_Move[1]->trigger();
            ASSERT_TRUE(w->cameraSpace());
        }
        const QImage before = picture();
        const CameraState camBefore = d->camera();
        const int models = d->numModels();
        const std::vector<QWidget*> controls = disabled();
        if (camera) EXPECT_GE(controls.size(), 12u);  // the hold-to-move buttons at least
        for (QWidget* b : controls) {
            QTest::mousePress(b, Qt::LeftButton);
            QTest::qWait(3 * NavigationButtons::PeriodMs);
            QTest::mouseRelease(b, Qt::LeftButton);
            QTest::mouseClick(b, Qt::RightButton);
        }
        for (QAction* a : disabledActions()) a->trigger();
        QTest::qWait(2 * NavigationButtons::PeriodMs);
        EXPECT_EQ(changedPixels(before, picture()), 0);
        EXPECT_EQ(d->numModels(), models);
        const CameraState& now = d->camera();
        EXPECT_EQ(now.XPosition, camBefore.XPosition);
        EXPECT_EQ(now.YPosition, camBefore.YPosition);
        EXPECT_EQ(now.ZPosition, camBefore.ZPosition);
        EXPECT_EQ(std::memcmp(&now.cameraEye, &camBefore.cameraEye, sizeof now.cameraEye), 0);
        EXPECT_EQ(std::memcmp(&now.rotationMatrix, &camBefore.rotationMatrix, sizeof now.rotationMatrix), 0);
    }
}

// A job opened as "kvr3d KVR,<job folder>" does loads its activity history:
// the sample job's History.bin and the file names of its settings file, and
// the last change of a file is looked up in it. A job holding only the
// version 12 Tracking.bin asks whether to convert it.
// A model whose points carry "CAD_" codes (tests/fixtures/cad/cad_codes.gpf),
// with its CAD cache beside it (the sample drawing's) read into the
// program's CAD tables: its feature build resolves the codes through
// CheckCADFeat over those tables. A block code of a block tied to a point
// definition becomes that definition's item; codes the tables do not
// resolve are looked up as any other; nothing is shown.
TEST_F(EndToEnd, AModelWithCadCodesBuildsItsFeaturesThroughTheCadTables) {
    int tree = 0;
    for (int i = 1; i <= FeatFile::PointFeatureDefCount && !tree; ++i)
        if (FeatFile::PointFeatureDefs[size_t(i)].Code.value() == "TR") tree = i;
    ASSERT_GT(tree, 0);
    const fs::path coord = tmp / "job" / "Coord";
    fs::copy_file(kvr::test::fixture("cad/cad_codes.gpf"), coord / "kerbs.gpf");
    fs::copy_file(coord / "site.CAD", coord / "kerbs.CAD");
    Lib_DWGImport::Read_CAD_Cache((coord / "kerbs.CAD").string(), Lib_DWGImport::CadBlockTable,
                                  Lib_DWGImport::CadLinetypeTable, Lib_DWGImport::CadEntityTable);
    ASSERT_TRUE(Lib_DWGImport::CadBlockTable && Lib_DWGImport::CadBlockTable->find("KERBPAIR"));
    // The cache keeps no definition numbers: the block is tied to the tree
    // definition here, KERBSET stays untied.
    Lib_DWGImport::CadBlockTable->find("KERBPAIR")->Index = int16_t(tree);
    const std::string model = (coord / "kerbs.gpf").string();
    ASSERT_EQ(w->file_Open(0, model), model);
    DXDisplay* shown = DirectXMod::currentDisplay();
    ASSERT_NE(shown, nullptr);
    const auto opened = shown->ModelDetails(shown->numModels());
    ASSERT_TRUE(opened);
    const feature_Render::FeatureItemTables& items = opened->featureItems;
    std::map<std::string, int> bySuffix;
    for (int i = 1; i <= items.PointFeatureItemCount; ++i)
        if (items.PointFeatureItems[i].DefIndex == tree) ++bySuffix[items.PointFeatureItems[i].Suffix];
    // Codes are read in capitals ("CAD_KerbPair_2A" in the file).
    EXPECT_EQ(bySuffix["CAD_KERBPAIR_2A"], 1) << "the block code, through the cache's block table";
    EXPECT_EQ(bySuffix["CAD_KERBSET_1A"], 0) << "a block tied to no definition";
    EXPECT_EQ(bySuffix[""], 1) << "the tree coded TR";
    EXPECT_EQ(FeatFile::PointFeatureDefs[size_t(tree)].CadBlockFlag, -1);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    Lib_DWGImport::CadBlockTable.reset();
    Lib_DWGImport::CadLinetypeTable.reset();
    Lib_DWGImport::CadEntityTable.reset();
}

TEST_F(EndToEnd, OpeningAJobLoadsItsHistory) {
    const fs::path job = tmp / "job";
    // "kvr.ini" names the job folder of the contract, as scripts/run sets it.
    ASSERT_TRUE(kvr::ini::WritePrivateProfileString("jobs", "KVRSITE", job.string(), (tmp / "support" / "kvr.ini").string()));
    kvr::openCommandLineJob(job.string());
    EXPECT_EQ(kvr::ContractName, "KVRSITE");
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    EXPECT_EQ(Lib_History::HistoryEventCount, 12);
    EXPECT_EQ(Lib_History::HistoryFileCount, 4);
    EXPECT_EQ(Lib_History::HistoryUserCount, 2);
    EXPECT_EQ(Lib_History::HistoryEvents[0].EventGroup, 16);
    EXPECT_EQ(Lib_History::HistoryUserNames[1], "office on cad-01");
    EXPECT_EQ(FILEOPS::getFileTrackingInfo("site.gpf"), "12 Nov 2026,Site Surveyor,Trees and lamp posts added");
    EXPECT_EQ(FILEOPS::getFileTrackingInfo("STREET.NST"), "06 Nov 2026,Office,Street centre line for the drive-through");
    EXPECT_EQ(FILEOPS::getFileTrackingInfo("te.gpf"), "");

    // A job of the older version: one entry "Load File" of a coordinate file.
    const fs::path old = tmp / "oldjob";
    fs::create_directories(old);
    kvr::test::writeBytes(old / "oldjob.ini", "[settings]\r\nscale factor=1\r\n");
    std::string tracking = std::string("KVR Binary File 1   \0\0\0\0\0\0", 26) + "LEAD";
    const std::string file = "C:\\Old\\Coord\\Site.gpf", user = "Ann";
    tracking += char(file.size()) + std::string(1, '\0') + file + char(user.size()) + std::string(1, '\0') + user;
    tracking += std::string("\0\0\0\0\0\xC0\xE6\x40", 8);  // 46592
    tracking += std::string("\x01\0", 2) + std::string(40, '\0') + std::string(2, '\0');
    kvr::test::writeBytes(old / "Tracking.bin", tracking);
    kvr::test::ui().queueAnswer(kvr::ui::vbYes);
    kvr::openCommandLineJob(old.string());
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Convert History File");
    EXPECT_EQ(kvr::test::ui().shown()[0].text,
              "Convert Version 12 History File to Version 2011 ?\r\nSelecting No Will Start a New 2011 History File");
    EXPECT_EQ(Lib_History::HistoryEventCount, 1);
    EXPECT_EQ(Lib_History::HistoryEvents[0].EventGroup, 11);
    EXPECT_EQ(Lib_History::HistoryEvents[0].FileKind, 1);
    EXPECT_EQ(Lib_History::HistoryEvents[0].Details, "0,0,0,0,0,0,0,0,");
    EXPECT_TRUE(fs::exists(old / "History.bin"));
    EXPECT_EQ(kvr::test::readBytes(old / "Tracking.bin"), tracking);
    // Opened again, the job reads its new History.bin and asks nothing.
    kvr::openCommandLineJob(old.string());
    EXPECT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(Lib_History::HistoryEventCount, 1);
}

TEST_F(EndToEnd, TheFileDialogOpensTheSampleThroughCoordinateDirectoryAndItsRecentFolder) {
    using kvr::file_dialogs::frm_KVR_FileOpen;
    // The sample job opened, as scripts/run opens it.
    const fs::path job = tmp / "job";
    ASSERT_TRUE(kvr::ini::WritePrivateProfileString("jobs", "KVRSITE", job.string(), (tmp / "support" / "kvr.ini").string()));
    kvr::openCommandLineJob(job.string());
    ASSERT_EQ(kvr::CoordFolderName, "Coord");
    kvr::file_dialogs::registerFileDialogs(w.get());
    const std::string coord = fs::path(gpf).parent_path().string();
    auto click = [](frm_KVR_FileOpen* dialog, int group, int entry) {
        dialog->VerticalMenu1->setCurrentGroup(group);
        QApplication::processEvents();
        QListWidget* list = dialog->VerticalMenu1->groupList(group);
        ASSERT_GE(list->count(), entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(entry - 1)).center());
    };
    auto pickSite = [](frm_KVR_FileOpen* dialog) {
        ASSERT_TRUE(dialog->FileView1->selectByName("site.gpf")) << dialog->FileView1->Path();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    };
    int before = d->numModels();
    std::string shown;
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) {
        dialog->FileView1->setPath("/");
        click(dialog, 2, 2);  // "Coordinate Directory"
        shown = dialog->FileView1->Path();
        pickSite(dialog);
    });
    w->MNU_File[1]->trigger();
    EXPECT_TRUE(fs::equivalent(shown, coord)) << shown;
    ASSERT_EQ(d->numModels(), before + 1);
    // The folder is now the first recent folder.
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) {
        EXPECT_EQ(dialog->VerticalMenu1->EntryCaption(3, 1).toStdString(), "job/Coord");
        dialog->FileView1->setPath("/");
        click(dialog, 3, 1);
        shown = dialog->FileView1->Path();
        pickSite(dialog);
    });
    w->MNU_File[1]->trigger();
    EXPECT_TRUE(fs::equivalent(shown, coord)) << shown;
    ASSERT_EQ(d->numModels(), before + 2);
    // The sample's shortcut from the office share, taken by a click, leads
    // to the coordinates beside it.
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) {
        dialog->FileView1->setPath((job / "Shared").string());
        QTreeView* list = dialog->FileView1->detailsView();
        QApplication::processEvents();
        const QModelIndex first = list->model()->index(0, 0);
        ASSERT_EQ(first.data().toString(), "site.gpf.lnk");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        shown = dialog->FileView1->Path();
        EXPECT_EQ(dialog->txtFileName->text(), "site.gpf");
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    w->MNU_File[1]->trigger();
    EXPECT_TRUE(fs::equivalent(shown, coord)) << shown;
    ASSERT_EQ(d->numModels(), before + 3);
}

TEST_F(EndToEnd, FileOpenShowsTheJobsHistorySortsItShowsAnEventAndTakesANote) {
    using kvr::file_dialogs::frm_KVR_FileOpen;
    const fs::path job = tmp / "job";
    ASSERT_TRUE(kvr::ini::WritePrivateProfileString("jobs", "KVRSITE", job.string(), (tmp / "support" / "kvr.ini").string()));
    kvr::openCommandLineJob(job.string());
    ASSERT_EQ(Lib_History::HistoryEventCount, 12);
    kvr::OperatorName = "Site Surveyor";
    kvr::file_dialogs::registerFileDialogs(w.get());
    bool seen = false;
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) {
        kvr::ui::SpreadGrid& grid = *dialog->ListHistory;
        // The job's coordinate folder, and a click on site.gpf there: its events.
        dialog->txtFileName->setFocus();
        dialog->txtFileName->clear();
        QTest::keyClicks(dialog->txtFileName, QString::fromStdString((job / "Coord").string()));
        QTest::keyClick(dialog->txtFileName, Qt::Key_Return);
        ASSERT_TRUE(dialog->FileView1->selectByName("site.gpf"));
        grid.setSheet(1);
        EXPECT_EQ(grid.MaxRows(), 9);
        EXPECT_EQ(grid.Text(1, 1), "site.gpf");
        EXPECT_EQ(grid.Text(2, 1), "13/11/2026");  // newest first
        EXPECT_EQ(grid.Text(6, 1), "Shifted by Eastings 0.250 Northing -0.100 Level 0.000");
        auto* header = grid.horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
        EXPECT_EQ(grid.Text(2, 1), "02/11/2026");  // Date and Time ascending
        kvr::test::onModal<Lib_History::frmEventDialog>([&](Lib_History::frmEventDialog* event) {
            EXPECT_EQ(event->Frame1->title(), "Event Details - Project-Create New");
            event->OKButton->click();
        });
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(0, 0)).center());
        dialog->txtFileName->setText("site.gpf");
        kvr::test::onModal<Lib_History::frm_AddNoteDialog>([](Lib_History::frm_AddNoteDialog* note) {
            note->t_Notes->setPlainText("Levels handed to the designer");
            note->OKButton->click();
        });
        QAction* notes = nullptr;
        for (QAction* a : dialog->HistoryToolbar->actions())
            if (a->objectName() == "notes") notes = a;
        ASSERT_TRUE(notes && notes->isEnabled());
        notes->trigger();
        grid.setSheet(2);
        bool listed = false;
        for (int r = 1; r <= grid.MaxRows(); ++r) listed |= grid.Text(6, r) == "Levels handed to the designer";
        EXPECT_TRUE(listed);
        seen = true;
        QTest::keyClick(dialog->txtFileName, Qt::Key_Escape);
    });
    w->MNU_File[1]->trigger();
    EXPECT_TRUE(seen);
    EXPECT_NE(kvr::test::readBytes(job / "History.bin").find("Levels handed to the designer"), std::string::npos);
}

// The history pane's tools in File > Open on the sample job: Search lists
// the notes on the Results sheet; Archive imports tracking.inf from its
// toolbar and moves the events before 6 November into the archive; Undo
// Archive merges the archive back.
TEST_F(EndToEnd, FileOpenSearchesArchivesAndRestoresTheJobsHistory) {
    using kvr::file_dialogs::frm_KVR_FileOpen;
    const fs::path job = tmp / "job";
    ASSERT_TRUE(kvr::ini::WritePrivateProfileString("jobs", "KVRSITE", job.string(), (tmp / "support" / "kvr.ini").string()));
    kvr::openCommandLineJob(job.string());
    ASSERT_EQ(Lib_History::HistoryEventCount, 12);
    kvr::file_dialogs::registerFileDialogs(w.get());
    bool seen = false;
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) {
        kvr::ui::SpreadGrid& grid = *dialog->ListHistory;
        auto button = [&](const char* key) -> QAction* {
            for (QAction* a : dialog->HistoryToolbar->actions())
                if (a->objectName() == key) return a;
            return nullptr;
        };
        auto dated = [&](int sheet) {
            grid.setSheet(sheet);
            int n = 0;
            for (int r = 1; r <= grid.MaxRows(); ++r) n += !grid.Text(2, r).isEmpty();
            return n;
        };
        // The program registers the list printing service: Print is enabled.
        ASSERT_TRUE(button("print") && button("print")->isEnabled());
        // The job's coordinate folder, and site.gpf there: its events.
        dialog->txtFileName->setFocus();
        dialog->txtFileName->clear();
        QTest::keyClicks(dialog->txtFileName, QString::fromStdString((job / "Coord").string()));
        QTest::keyClick(dialog->txtFileName, Qt::Key_Return);
        ASSERT_TRUE(dialog->FileView1->selectByName("site.gpf"));
        const int listed = dated(1);
        ASSERT_GT(listed, 0);

        kvr::test::onModal<Lib_History::frmSearchHistory>([](Lib_History::frmSearchHistory* d) {
            d->setSearchChk(Lib_History::SearchEventDetails, true);
            d->SearchForBox[Lib_History::SearchEventDetails]->setText("kerb");
            d->OK_Button->click();
        });
        button("search")->trigger();
        EXPECT_EQ(grid.ActiveSheet(), 3);
        ASSERT_EQ(dated(3), 1);
        EXPECT_EQ(grid.Text(6, 1), "Kerb levels checked against the design: within 10 mm");

        kvr::test::ui().queueAnswer(kvr::ui::vbNo);  // keep tracking.inf
        kvr::test::onModal<Lib_History::frmHistoryArcive>([](Lib_History::frmHistoryArcive* d) {
            ASSERT_TRUE(d->importButton->isEnabled());
            d->importButton->trigger();
            d->DTPicker1->setDate(QDate(2026, 11, 6));
            d->DTPicker2->setTime(QTime(0, 0, 0));
            d->OKButton->click();
        });
        button("archive")->trigger();
        // The five events of 2 to 5 November and the two imported notes of
        // October moved; a blank lead record heads the kept ones.
        EXPECT_EQ(Lib_History::HistoryEventCount, 12 + 2 - 7 + 1);
        const int kept = dated(1);
        EXPECT_LT(kept, listed);

        kvr::test::onModal<SelectorDlg>([](SelectorDlg* d) {
            ASSERT_TRUE(d->ItemList->currentItem());
            EXPECT_EQ(d->ItemList->currentItem()->text(), "history_backup.bin");
            d->OKButton->click();
        });
        button("undoarchive")->trigger();
        EXPECT_GT(dated(1), kept);
        seen = true;
        QTest::keyClick(dialog->txtFileName, Qt::Key_Escape);
    });
    w->MNU_File[1]->trigger();
    EXPECT_TRUE(seen);
    // Every event is back, with the archive's older ones and the imported notes.
    EXPECT_EQ(Lib_History::HistoryEventCount, 12 + 2 + 2 + 1);
    const std::string bytes = kvr::test::readBytes(job / "History.bin");
    for (const char* text : {"Survey brief received from the client", "Site walked with the client",
                             "Ground shots, road sections", "Kerb levels checked"})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;
}

// The history pane's other toolbar commands in File > Open on the sample
// job: Undo Archive enabled by the job's archive file, Refresh, History
// Options, Display Options, Printer Settings and Print each run.
TEST_F(EndToEnd, FileOpenRunsEveryHistoryToolbarCommand) {
    using kvr::file_dialogs::frm_KVR_FileOpen;
    const fs::path job = tmp / "job";
    ASSERT_TRUE(kvr::ini::WritePrivateProfileString("jobs", "KVRSITE", job.string(), (tmp / "support" / "kvr.ini").string()));
    kvr::openCommandLineJob(job.string());
    kvr::file_dialogs::registerFileDialogs(w.get());
    ASSERT_TRUE(fs::exists(job / "History_Backup.bin"));
    std::set<std::string> ran;
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) {
        auto button = [&](const char* key) -> QAction* {
            for (QAction* a : dialog->HistoryToolbar->actions())
                if (a->objectName() == key) return a;
            return nullptr;
        };
        for (const char* key : {"print", "settings", "refresh", "archive", "undoarchive", "options", "dispopt", "search",
                                "notes"})
            EXPECT_TRUE(button(key) && button(key)->isEnabled()) << key;
        const int events = Lib_History::HistoryEventCount;
        button("refresh")->trigger();
        EXPECT_EQ(Lib_History::HistoryEventCount, events);
        ran.insert("refresh");
        kvr::test::onModal<Lib_History::frmHistoryOptions>([&](Lib_History::frmHistoryOptions* d) {
            ran.insert("options");
            d->CancelButton->click();
        });
        button("options")->trigger();
        kvr::test::onModal<Multiselector>([&](Multiselector* d) {
            ran.insert("dispopt");
            d->CancelButton->click();
        });
        button("dispopt")->trigger();
        kvr::test::onModal<kvr::printing::NTisShit>([&](kvr::printing::NTisShit* d) {
            ran.insert("settings");
            d->CancelButton_Click();
        });
        button("settings")->trigger();
        // The history report: the shown sheet in the print dialog, printed to PDF.
        const fs::path pdf = tmp / "history.pdf";
        kvr::ui::Printer().qprinter().setOutputFormat(QPrinter::PdfFormat);
        kvr::ui::Printer().qprinter().setOutputFileName(QString::fromStdString(pdf.string()));
        kvr::test::onModal<kvr::printing::fPrintDialog>([&](kvr::printing::fPrintDialog* d) {
            ran.insert("print");
            d->OKButton->click();
        });
        // The history of site.gpf in the job's coordinate folder.
        dialog->txtFileName->setFocus();
        dialog->txtFileName->clear();
        QTest::keyClicks(dialog->txtFileName, QString::fromStdString((job / "Coord").string()));
        QTest::keyClick(dialog->txtFileName, Qt::Key_Return);
        ASSERT_TRUE(dialog->FileView1->selectByName("site.gpf"));
        kvr::ui::SpreadGrid& grid = *dialog->ListHistory;
        grid.setSheet(grid.ActiveSheet());
        const std::string user = grid.Text(4, 1).toStdString();
        const std::string event = grid.Text(5, 1).toStdString();
        ASSERT_FALSE(event.empty());
        button("print")->trigger();
        ASSERT_TRUE(fs::exists(pdf));
        const std::string report = kvr::test::pdfText(pdf);
        EXPECT_NE(report.find("History Report"), std::string::npos) << report;
        EXPECT_NE(report.find(event), std::string::npos) << report;
        EXPECT_NE(report.find(user), std::string::npos) << report;
        // Without the archive file, Undo Archive is disabled after the next click.
        fs::rename(job / "History_Backup.bin", job / "kept.bin");
        button("refresh")->trigger();
        EXPECT_FALSE(button("undoarchive")->isEnabled());
        fs::rename(job / "kept.bin", job / "History_Backup.bin");
        QTest::keyClick(dialog->txtFileName, Qt::Key_Escape);
    });
    w->MNU_File[1]->trigger();
    EXPECT_EQ(ran, (std::set<std::string>{"refresh", "options", "dispopt", "settings", "print"}));
}

// File > Open and File > Import > DXF through the program's own file dialog,
// as a user answers it: a name typed into its name box and Enter open the
// model; Escape opens nothing.
TEST_F(EndToEnd, OpenAndImportGoThroughTheProgramsFileDialog) {
    using kvr::file_dialogs::frm_KVR_FileOpen;
    kvr::file_dialogs::registerFileDialogs(w.get());
    auto typeAndEnter = [](frm_KVR_FileOpen* dialog, const std::string& text) {
        dialog->txtFileName->setFocus();
        dialog->txtFileName->clear();
        QTest::keyClicks(dialog->txtFileName, QString::fromStdString(text));
        QTest::keyClick(dialog->txtFileName, Qt::Key_Return);
    };
    const fs::path coord = fs::path(gpf).parent_path();
    int before = d->numModels();
    // The full path first; the dialog then starts in the model's folder,
    // where its name alone is enough.
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) { typeAndEnter(dialog, gpf); });
    w->MNU_File[1]->trigger();
    ASSERT_EQ(d->numModels(), before + 1);
    std::string shownFolder;
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* dialog) {
        shownFolder = dialog->filePath();
        typeAndEnter(dialog, "SITE.GPF");
    });
    w->MNU_File[1]->trigger();
    EXPECT_TRUE(fs::equivalent(shownFolder, coord)) << shownFolder;
    ASSERT_EQ(d->numModels(), before + 2);

    before = d->numModels();
    kvr::test::onModal<frm_KVR_FileOpen>(
        [&](frm_KVR_FileOpen* dialog) { typeAndEnter(dialog, kvr::test::fixture("dxf/surface.dxf").string()); });
    w->MNU_Import[1]->trigger();
    ASSERT_EQ(d->numModels(), before + 1);
    EXPECT_EQ(d->ModelDetails(before + 1)->triangleCount(), 10);

    before = d->numModels();
    kvr::test::onModal<frm_KVR_FileOpen>(
        [](frm_KVR_FileOpen* dialog) { QTest::keyClick(dialog->txtFileName, Qt::Key_Escape); });
    w->MNU_File[1]->trigger();
    EXPECT_EQ(d->numModels(), before);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// The symbol editor's tool bar and every enabled item of its File, Edit and
// Settings menus, triggered one by one on the sample's symbol file, each with
// its expected effect; an enabled entry without one fails the test.
TEST_F(EndToEnd, SymbolEditorToolsAndCommandsOnTheSample) {
    w->MNU_Features_Editor->trigger();
    FeaturesEditor* e = FeaturesEditorCommand::featEditor();
    ASSERT_TRUE(e && e->isVisible());
    const std::string symbols = e->doc().featDataFileName;
    EXPECT_EQ(fs::path(symbols).filename().string(), "FEATDATA.DAT");
    int ran = 0;
    kvr::test::onModal<frmLineStyle_Manager>([&](frmLineStyle_Manager* m) {
        ASSERT_GT(m->search(".cross", 2), 0);
        kvr::test::onModal<symbol_editor::FeaturesDefinitionEditor>([&](symbol_editor::FeaturesDefinitionEditor* ed) {
            EXPECT_EQ(ed->FeatureList->currentText().toStdString(), "CROSS");
            std::set<QAction*> enabled;
            for (QAction* a : ed->Toolbar1->actions())
                if (a->isEnabled()) enabled.insert(a);
            for (QAction* top : ed->menuBar->actions()) {
                const QString menu = top->text();
                if (menu != "&File" && menu != "&Edit" && menu != "&Settings") continue;
                for (QAction* a : top->menu()->actions())
                    if (!a->isSeparator() && a->isEnabled()) enabled.insert(a);
            }
            struct Entry {
                QAction* action;
                std::function<void()> before, check;
            };
            std::vector<Entry> entries;
            auto add = [&](QAction* a, std::function<void()> before, std::function<void()> check) {
                entries.push_back({a, std::move(before), std::move(check)});
            };
            symbol_editor::test::EditorCommandTable table;
            table.e = ed;
            table.dxf = kvr::test::fixture("symbol_editor/blocks.dxf").string();
            const std::string other = (fs::path(symbols).parent_path() / "OTHER.DAT").string();
            kvr::test::writeBytes(other, "\".MERGED\"\r\n1\r\n0,0,1,1\r\n");
            table.fill(add);
            table.fillPrinting(add);
            table.fillFileAndTools(add, other);
            // Settings > Fonts and Margins: the report fonts and margins dialogs.
            bool shown = false;
            add(ed->MNU_Settings_Fonts,
                [&] {
                    shown = false;
                    kvr::test::onModal<kvr::printing::FontsDlg>([&](kvr::printing::FontsDlg* f) {
                        shown = true;
                        f->CancelButton->click();
                    });
                },
                [&] { EXPECT_TRUE(shown); });
            add(ed->MNU_Settings_Margins,
                [&] {
                    shown = false;
                    kvr::test::onModal<kvr::printing::MarginsDialogue>([&](kvr::printing::MarginsDialogue* m) {
                        shown = true;
                        m->CancelButton->click();
                    });
                },
                [&] { EXPECT_TRUE(shown); });
            std::set<QAction*> known;
            for (const Entry& entry : entries) known.insert(entry.action);
            for (QAction* a : enabled)
                EXPECT_TRUE(known.count(a)) << "\"" << a->text().toStdString() << "\" has no expected effect";
            for (const Entry& entry : entries) {
                SCOPED_TRACE(entry.action->text().toStdString());
                entry.before();
                entry.action->trigger();
                entry.check();
                EXPECT_EQ(kvr::test::ui().pendingAnswers(), 0u);
                ++ran;
            }
            kvr::SaveSettings = false;
        });
        m->mnuEdit->trigger();
        m->btnCancel->click();
    });
    e->MNU_LineStylesManager->trigger();
    EXPECT_GT(ran, 30);
}
