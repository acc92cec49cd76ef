/*
 * Builds the file open and save dialog in Qt and binds it to a FileDialogCore, which holds the
 * logic and a Controls record of what each control should show. Widget signals and the file list's
 * events call into the core, and sync then copies Controls back onto the widgets, with syncing_
 * set so the widgets' own change signals do not write back. The core reaches the window through
 * hooks set in the constructor: closing, reading the place, layout, history, folder picking and a
 * popup menu. A history pane, when an installer is registered, gets hooks to the grid, the history
 * buttons and the typed name. registerFileDialogs hands out makers for this dialog and for the
 * file-exists question.
 */
#include "frm_KVR_FileOpen.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <tuple>
#include <utility>

#include "DialogState.h"
#include "FileExistsDialog.h"
#include "FileListWidget.h"
#include "FunctionKeyFilter.h"
#include "GlobalState.h"
#include "KVR_VerticalMenu.h"
#include "JobSettings.h"
#include "Lib_BrowseAutoComplete.h"
#include "Lib_BrowseChoosers.h"
#include "RtText.h"
#include "SpreadGrid.h"
#include "TwipsGeometry.h"
#include "WindowPlacement.h"
#include "lib_GraphicLoad.h"

namespace kvr::file_dialogs {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Function-local statics, made on first use, so they exist whatever the order of static
// initialisation; both are empty until set.
HistoryPaneFiller& paneFiller() {
    static HistoryPaneFiller filler;
    return filler;
}
HistoryPaneInstaller& paneInstaller() {
    static HistoryPaneInstaller installer;
    return installer;
}
// Registers a reset that empties both hooks; the flag exists only so the call runs during static
// initialisation.
[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    paneFiller() = nullptr;
    paneInstaller() = nullptr;
});

// One of the pictures the program carries, as an icon; none when missing.
QIcon carriedPicture(const std::string& name) {
    // Looks the picture up among the carried resources of kind "custom". The icon is empty when
    // either the data or the decoded picture is missing.
    const auto bytes = lib_GraphicLoad::resourceData(name, "custom");
    if (!bytes) return {};
    const auto picture = lib_GraphicLoad::pictureFromBytes(*bytes, name + ".png");
    return picture ? QIcon(QPixmap::fromImage(*picture)) : QIcon();
}

// The picture of a folder-menu entry by its key.
QIcon menuPicture(const std::string& key) {
    // The keys are those of the core's menu entries; any other key gets a plain folder icon.
    QStyle* st = QApplication::style();
    if (key == "Desktop") return st->standardIcon(QStyle::SP_DesktopIcon);
    if (key == "My Computer") return st->standardIcon(QStyle::SP_ComputerIcon);
    if (key == "My Documents") return st->standardIcon(QStyle::SP_DirHomeIcon);
    if (key == "Recent") return st->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (key == "Start") return st->standardIcon(QStyle::SP_DirOpenIcon);
    return st->standardIcon(QStyle::SP_DirIcon);
}

void place(QWidget* w, const TwipRect& r) { twips::place(w, r.left, r.top, r.width, r.height); }

// Selects the whole text of the Notes box when it gets the focus.
class SelectAllOnFocus final : public QObject {
public:
    using QObject::QObject;
    // The selection is queued to run after the focus event has been handled, and the event is
    // never consumed, so the box still takes the focus normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QPlainTextEdit*>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
};

}  // namespace

// Both setters return the hook they replace, so a caller can put it back.
HistoryPaneFiller setHistoryPaneFiller(HistoryPaneFiller filler) { return std::exchange(paneFiller(), std::move(filler)); }
HistoryPaneInstaller setHistoryPaneInstaller(HistoryPaneInstaller installer) {
    return std::exchange(paneInstaller(), std::move(installer));
}

frm_KVR_FileOpen::frm_KVR_FileOpen(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_KVR_FileOpen");
    // The controls are made first because the core is built on the file list, and the callbacks
    // below wrap what the list holds once the core exists.
    buildControls();
    core_ = std::make_unique<FileDialogCore>(*FileView1);
    // The list's events run the logic, and the controls follow.
    auto& v = *FileView1;
    // Each list callback keeps the handler it had at this point as f and runs it before sync, so
    // the core acts first and the widgets then show its result. This wrapping must therefore
    // follow the core's construction.
    v.onDoubleClick = [this, f = v.onDoubleClick] { f(), sync(); };
    v.onKey = [this, f = v.onKey](int key, int shift) { f(key, shift), sync(); };
    v.onSelectionChange = [this, f = v.onSelectionChange](const FileViewItem& item, bool on) { f(item, on), sync(); };
    v.onFolderChanged = [this, f = v.onFolderChanged] { f(), sync(); };
    v.onEntryEvent = [this, f = v.onEntryEvent](FileViewItem& entry) { f(entry), sync(); };
    v.onContextCommand = [this, f = v.onContextCommand](const std::optional<FileViewItem>& entry,
                                                        const std::string& caption) { f(entry, caption), sync(); };
    core_->onHide = [this] {
        // When the core asks to hide, the modal loop ends, accepted only when OK was pressed;
        // nothing happens while the window is not shown.
        if (isVisible()) done(core_->OK_Pressed() ? QDialog::Accepted : QDialog::Rejected);
    };
    core_->readPlace = [this](Controls& c) {
        // The frame position in twips; width and height are the client size plus the frame, which
        // placeWindow subtracts again.
        const QRect frame = frameGeometry();
        c.left = int(frame.left() * twips::perPixelX());
        c.top = int(frame.top() * twips::perPixelY());
        c.width = int(twips::widthOf(this) + twips::FrameWidth);
        c.height = int(twips::heightOf(this) + twips::FrameHeight);
    };
    core_->processEvents = [] { QCoreApplication::processEvents(); };
    core_->layout = [this] { Form_Resize(); };
    core_->showHistory = [this](const std::string& h) {
        if (paneFiller()) paneFiller()(h, *ListHistory);
    };
    core_->clearHistory = [this] { ListHistory->setMaxRows(0); };
    core_->pickFolder = [this](const std::string& title, const std::string& start) {
        return Lib_Browse::browseForFolder(this, title, start);
    };
    // Numbers the entries from 1 in the order given, separators ("-") included, and answers 0 when
    // the menu is dismissed; e.g. {"Open", "-", "Delete"} with Delete chosen gives 3.
    core_->popupMenu = [this](const std::vector<std::string>& entries) {
        QMenu menu(this);
        std::vector<QAction*> actions;
        for (const std::string& e : entries) actions.push_back(e == "-" ? menu.addSeparator() : menu.addAction(q(e)));
        QAction* chosen = menu.exec(QCursor::pos());
        for (size_t i = 0; i < actions.size(); ++i)
            if (chosen && actions[i] == chosen) return int(i) + 1;
        return 0;
    };
    // Takes the host form's icon when there is a host form.
    if (HostForm) setWindowIcon(HostForm->windowIcon());
    historyPane_.dialog = this;
    historyPane_.grid = ListHistory;
    // Looks a history button up by its key among the history toolbar's actions; null when none has
    // that key.
    historyPane_.button = [this](const QString& key) -> QAction* {
        for (QAction* a : HistoryToolbar->actions())
            if (a->objectName() == key) return a;
        return nullptr;
    };
    // The folder shown plus the typed name with one "/" between them, e.g. "/jobs/a" and "x.gpf"
    // give "/jobs/a/x.gpf".
    historyPane_.namedFile = [this] {
        std::string folder = core_->filePath();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder + txtFileName->text().toStdString();
    };
    // Every occurrence of the job folder is cut from the lowercased path, e.g. job "/Jobs/A" and
    // path "/jobs/a/plans" give "/plans". The empty test prevents an endless loop, because an
    // empty text is found at 0 every time.
    historyPane_.showFolderHistory = [this](const std::string& path) {
        std::string h = rt::LCase(path);
        const std::string job = rt::LCase(JobFolder);
        for (size_t at; !job.empty() && (at = h.find(job)) != std::string::npos;) h.erase(at, job.size());
        core_->ShowFolderHistory(h);
    };
    historyPane_.showAgain = [this] { core_->ShowFolderHistory(core_->lastHistorySelection()); };
    historyPane_.saveMode = [this] { return core_->Set_Mode_As_Save_File(); };
    historyPane_.openNamed = [this](const std::string& name) {
        txtFileName->setText(q(name));
        run([this] { core_->acceptClicked(); });
    };
    // The installer is called only after every hook above is set, so the pane can use them at
    // once.
    if (paneInstaller()) paneInstaller()(historyPane_);
    // The core loads before placeWindow, which reads the size and place held in Controls.
    run([this] { core_->load(); });
    placeWindow();
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
    Lib_Browse::enableAutoComplete(txtFileName, Lib_Browse::SHACF_FILESYS_DIRS);
}

frm_KVR_FileOpen::~frm_KVR_FileOpen() {
    // The core unloads before the pane, while the controls still exist.
    core_->unload();
    if (historyPane_.unload) historyPane_.unload();
}

void frm_KVR_FileOpen::buildControls() {
    setSizeGripEnabled(true);
    VerticalMenu1 = new ui::KVR_VerticalMenu(this);
    VerticalMenu1->setObjectName("VerticalMenu1");
    // The groups are made in this order, and sync addresses them as 1 to 4.
    for (const char* group : {"Windows", "KVR", "Recent Folders", "Custom"}) VerticalMenu1->AddGroup(group);
    // Choosing a group only records it; no run and no sync follow.
    connect(VerticalMenu1, &ui::KVR_VerticalMenu::groupClicked, this,
            [this](int group) { core_->controls().selectedGroup = group; });
    connect(VerticalMenu1, &ui::KVR_VerticalMenu::entryClicked, this,
            [this](int group, int entry) { run([&] { core_->menuEntryClicked(group, entry); }); });
    connect(VerticalMenu1, &ui::KVR_VerticalMenu::entryContext, this,
            [this](int group, int entry) { run([&] { core_->menuEntryContext(group, entry); }); });
    connect(VerticalMenu1, &ui::KVR_VerticalMenu::menuContext, this, [this] { run([&] { core_->menuContext(); }); });

    HistoryFramePic = new QWidget(this);
    Toolbar1 = new QToolBar(HistoryFramePic);
    Toolbar1->setIconSize(QSize(16, 16));
    QStyle* st = style();
    // A toolbar button whose object name is its key; toolButton and the core find buttons by that
    // key.
    auto button = [&](const QString& key, const QString& tip, QStyle::StandardPixmap icon) {
        QAction* a = Toolbar1->addAction(st->standardIcon(icon), tip);
        a->setObjectName(key);
        a->setToolTip(tip);
        return a;
    };
    // Back has its own handler, while the other buttons pass their key to Toolbar1_ButtonClick.
    QAction* back = button("Back", "Go To Last Folder Visited", QStyle::SP_ArrowBack);
    back->setStatusTip("Goes back to the folder shown before");
    connect(back, &QAction::triggered, this, [this] { run([this] { core_->backClicked(); }); });
    auto click = [this](QAction* a) {
        connect(a, &QAction::triggered, this,
                [this, a] { run([&] { core_->Toolbar1_ButtonClick(a->objectName().toStdString()); }); });
    };
    click(button("Up One Level", "Up One Level", QStyle::SP_FileDialogToParent));
    Toolbar1->addSeparator();
    // The five view buttons are exclusive, with details checked at first; sync later checks the
    // one for the core's view mode.
    auto* viewGroup = new QActionGroup(Toolbar1);
    viewGroup->setExclusive(true);
    const std::pair<const char*, QStyle::StandardPixmap> views[] = {
        {"View Large Icons", QStyle::SP_FileDialogContentsView},
        {"View Small Icons", QStyle::SP_FileDialogListView},
        {"View List", QStyle::SP_FileDialogListView},
        {"View Details", QStyle::SP_FileDialogDetailedView},
        {"Thumbnails", QStyle::SP_FileDialogInfoView}};
    for (const auto& [key, icon] : views) {
        QAction* a = button(key, key, icon);
        a->setCheckable(true);
        a->setChecked(QString(key) == "View Details");
        viewGroup->addAction(a);
        click(a);
    }
    Toolbar1->addSeparator();
    QAction* customize = button("Customize", "Customize", QStyle::SP_DirLinkIcon);
    auto* customizeMenu = new QMenu(this);
    customizeMenu->setObjectName("CustomizeMenu");
    // Seventeen entries named "Customize1" to "Customize17"; sync takes the number after the nine
    // letters of "Customize" to pick each caption, e.g. "Customize12" gives 12.
    for (int i = 1; i <= 17; ++i) {
        QAction* entry = customizeMenu->addAction(QString("Custom %1").arg(i));
        entry->setObjectName(QString("Customize%1").arg(i));
        connect(entry, &QAction::triggered, this, [this, entry] {
            run([&] { core_->Toolbar1_ButtonMenuClick(entry->objectName().toStdString()); });
        });
    }
    customize->setMenu(customizeMenu);
    // A split button: a click on its face triggers the action, and the arrow opens the menu.
    if (auto* tb = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(customize)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    click(customize);
    Toolbar1->addSeparator();
    click(button("NewDir", "New Folder", QStyle::SP_FileDialogNewFolder));
    // Named so that sync can show or hide this separator together with the thumbnail button.
    QAction* sepx = Toolbar1->addSeparator();
    sepx->setObjectName("sepx");
    QAction* showImage = button("showimage", "Show Thumbnail", QStyle::SP_FileDialogInfoView);
    showImage->setCheckable(true);
    click(showImage);

    FileView1 = new FileListWidget(HistoryFramePic);
    FileView1->setObjectName("FileView1");
    backgroundCheck = new QCheckBox("Move current model to background", HistoryFramePic);
    backgroundCheck->setObjectName("backgroundCheck");
    // Writes to Controls only on a user change, not while sync sets the box.
    connect(backgroundCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_) core_->controls().backgroundChecked = on;
    });
    Picture1 = new QLabel(HistoryFramePic);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::HighlightedText);

    HistoryFrame = new QGroupBox("History", HistoryFramePic);
    HistoryToolbar = new QToolBar(HistoryFrame);
    HistoryToolbar->setIconSize(QSize(16, 16));
    // Each button with a picture of its own (tools/make_resources.py).
    const std::tuple<const char*, const char*, const char*, const char*> history[] = {
        {"print", "Print", "prints the history shown", "history_print"},
        {"settings", "Printer Settings", "sets up the printer", "history_printsettings"},
        {"refresh", "Refresh History", "reads the job's history again", "history_refresh"},
        {"archive", "Archive History", "moves old events into an archive", "history_safe"},
        {"undoarchive", "Undo Archive", "restores the history from its archive", "history_undosafe"},
        {"options", "History Options", "chooses the events recorded and shown", "history_gear"},
        {"dispopt", "Display Options", "chooses the columns shown", "history_spanner"},
        {"search", "Search History", "searches the job's history", "history_search"},
        {"notes", "Add Notes", "adds a note to the history of the selected file", "history_notes"}};
    // Each history button starts disabled, with its key as object name; the history pane finds it
    // through historyPane_.button.
    for (const auto& [key, tip, what, picture] : history) {
        QAction* a = HistoryToolbar->addAction(carriedPicture(picture), tip);
        a->setToolTip(tip);
        a->setObjectName(key);
        a->setEnabled(false);
        a->setStatusTip(QString("Comes with the history pane: ") + what);
    }
    Label3 = new QLabel("Notes:", HistoryFrame);
    Description = new QPlainTextEdit(HistoryFrame);
    Description->setObjectName("Description");
    Description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Description_GotFocus: the whole text is selected, so typing replaces it.
    Description->installEventFilter(new SelectAllOnFocus(Description));
    connect(Description, &QPlainTextEdit::textChanged, this, [this] {
        if (!syncing_) core_->controls().description = Description->toPlainText().toStdString();
    });
    ListHistoryPic = new QWidget(HistoryFrame);
    ListHistory = new ui::SpreadGrid(ListHistoryPic);
    ListHistory->setObjectName("ListHistory");
    // Columns are numbered from 1, and row 0 holds the headers; the seventh, "Hidden", exists but
    // is not shown.
    ListHistory->setMaxCols(7);
    const char* columns[7] = {"File", "Date", "Time", "User", "Event", "Detail", "Hidden"};
    const double widths[7] = {12, 8, 8, 8, 12, 14, 18};
    for (int col = 1; col <= 7; ++col) {
        ListHistory->setText(col, 0, columns[col - 1]);
        ListHistory->setColWidth(col, widths[col - 1]);
    }
    ListHistory->setColHidden(7, true);

    FileTypePic = new QWidget(this);
    Label1 = new QLabel("File &Name", FileTypePic);
    txtFileName = new QLineEdit(FileTypePic);
    txtFileName->setObjectName("txtFileName");
    Label1->setBuddy(txtFileName);
    // Typing reaches the core only when sync is not writing the same text.
    connect(txtFileName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!syncing_) run([&] { core_->nameChanged(text.toStdString()); });
    });
    Label2 = new QLabel("File &Type", FileTypePic);
    cboFileTypes = new QComboBox(FileTypePic);
    cboFileTypes->setObjectName("cboFileTypes");
    Label2->setBuddy(cboFileTypes);
    connect(cboFileTypes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!syncing_) run([&] { core_->typeChosen(index); });
    });
    Command1 = new QPushButton("Open", FileTypePic);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    // Disabled until sync applies the core's acceptEnabled.
    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, [this] { run([this] { core_->acceptClicked(); }); });
    CancelButton = new QPushButton("Cancel", FileTypePic);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, [this] { run([this] { core_->cancelClicked(); }); });
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
}

// Searches Toolbar1 only, and returns null for a key that none of its actions bears.
QAction* frm_KVR_FileOpen::toolButton(const QString& key) const {
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

void frm_KVR_FileOpen::sync() {
    // Each widget is written only when it differs from Controls, so a box keeps its cursor and the
    // type list is not rebuilt needlessly. syncing_ stays set throughout, so change signals caused
    // by these writes are not sent back to the core.
    syncing_ = true;
    const Controls& c = core_->controls();
    setWindowTitle(q(c.caption));
    if (txtFileName->text() != q(c.nameText)) txtFileName->setText(q(c.nameText));
    QStringList types;
    for (const auto& t : c.types) types << q(t);
    QStringList shown;
    for (int i = 0; i < cboFileTypes->count(); ++i) shown << cboFileTypes->itemText(i);
    if (shown != types) {
        cboFileTypes->clear();
        cboFileTypes->addItems(types);
    }
    if (cboFileTypes->currentIndex() != c.typeIndex) cboFileTypes->setCurrentIndex(c.typeIndex);
    Command1->setText(q(c.acceptCaption));
    Command1->setEnabled(c.acceptEnabled);
    StatusBar1->showMessage(q(c.statusText));
    if (QAction* back = toolButton("Back")) back->setEnabled(c.backEnabled);
    backgroundCheck->setVisible(c.backgroundVisible);
    backgroundCheck->setChecked(c.backgroundChecked);
    if (Description->toPlainText() != q(c.description)) Description->setPlainText(q(c.description));
    if (QAction* s = toolButton("showimage")) {
        s->setVisible(c.showImageVisible);
        s->setChecked(c.showImagePressed);
    }
    if (QAction* s = toolButton("sepx")) s->setVisible(c.showImageVisible);
    Picture1->setVisible(c.previewVisible);
    if (VerticalMenu1->CurrentGroup() != c.selectedGroup) VerticalMenu1->setCurrentGroup(c.selectedGroup);
    bool menuChanged = false;
    // The menu groups use indexes 1 to 4 of menuGroups, matching the groups made in buildControls.
    // An entry is rewritten when its caption or picture key differs, and Refresh runs once, only
    // if anything changed.
    for (int g = 1; g <= 4; ++g) {
        const auto& entries = c.menuGroups[size_t(g)];
        if (VerticalMenu1->EntryCount(g) != int(entries.size())) {
            VerticalMenu1->setEntryCount(g, int(entries.size()));
            menuChanged = true;
        }
        for (int e = 1; e <= int(entries.size()); ++e) {
            const MenuEntry& m = entries[size_t(e - 1)];
            if (VerticalMenu1->EntryCaption(g, e) == q(m.caption) && VerticalMenu1->EntryPictureKey(g, e) == q(m.picture))
                continue;
            VerticalMenu1->setEntryCaption(g, e, q(m.caption));
            VerticalMenu1->setEntryPicture(g, e, menuPicture(m.picture), q(m.picture));
            menuChanged = true;
        }
    }
    if (menuChanged) VerticalMenu1->Refresh();
    VerticalMenu1->setToolTip(q(c.menuToolTip));
    if (QAction* customize = toolButton("Customize"))
        for (QAction* entry : customize->menu()->actions())
            entry->setText(q(c.customizeTexts[size_t(entry->objectName().mid(9).toInt())]));
    // Modes 0 to 4 map to ViewButtonKeys; the button of the current mode is checked and the others
    // are cleared.
    for (int mode = 0; mode < 5; ++mode)
        if (QAction* a = toolButton(ViewButtonKeys[mode])) a->setChecked(mode == c.viewMode);
    // The preview picture is copied only when the core's revision number moves on, not on every
    // sync.
    if (c.previewRevision != shownPreview_) {
        shownPreview_ = c.previewRevision;
        Picture1->setPixmap(QPixmap::fromImage(core_->Picture1()));
    }
    syncing_ = false;
}

void frm_KVR_FileOpen::placeWindow() {
    const Controls& c = core_->controls();
    // The size comes from Controls, or the designed size when none is stored. It is in twips
    // including the frame, which the resize removes, and is at least one pixel each way.
    const double w = c.width.value_or(FileDialogCore::DesignedWidth);
    const double h = c.height.value_or(FileDialogCore::DesignedHeight);
    resize(std::max(1, twips::toPixelsX(w - twips::FrameWidth)), std::max(1, twips::toPixelsY(h - twips::FrameHeight)));
    // A position is applied when either coordinate has a value, even a zero; a missing coordinate
    // then counts as 0.
    if (c.left || c.top) {
        // A place of its own: kept, but brought onto a screen when it lies
        // off every one (the window placing clamps it at the show).
        move(twips::toPixelsX(c.left.value_or(0)), twips::toPixelsY(c.top.value_or(0)));
        // The screen under the window's centre, else the parent's screen, else the primary one;
        // windows::placed fits the rectangle into that screen's available area.
        QScreen* screen = QGuiApplication::screenAt(QRect(pos(), size()).center());
        if (!screen) screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) move(windows::placed(QRect(pos(), size()), QRect(), screen->availableGeometry(), false).topLeft());
        setProperty("kvrPlacedOnce", true);
    }
}

void frm_KVR_FileOpen::Form_Resize() {
    // Nothing is laid out while the window is minimised.
    if (isMinimized()) return;
    // The status bar's height in twips, so layOut can leave room for it.
    const int s = int(StatusBar1->sizeHint().height() * twips::perPixelY());
    // The menu is hidden while it moves, and shown and refreshed at the end.
    VerticalMenu1->hide();
    // The preview takes room only when the thumbnail button is both shown and pressed; core_ may
    // still be null here.
    layOut(layout_, int(twips::widthOf(this)), int(twips::heightOf(this)), s,
           core_ && core_->controls().showImagePressed && core_->controls().showImageVisible);
    place(VerticalMenu1, layout_.VerticalMenu1);
    place(HistoryFramePic, layout_.HistoryFramePic);
    place(Toolbar1, layout_.Toolbar1);
    place(FileView1, layout_.FileView1);
    place(backgroundCheck, layout_.backgroundCheck);
    place(Picture1, layout_.Picture1);
    // When the preview box changes size, the core's picture is replaced by a white image of the
    // new size and shown, so later drawing fits the box.
    if (core_ && Picture1->width() > 0 && Picture1->height() > 0 && core_->Picture1().size() != Picture1->size()) {
        QImage box(Picture1->size(), QImage::Format_RGB32);
        box.fill(Qt::white);
        core_->Picture1() = box;
        Picture1->setPixmap(QPixmap::fromImage(box));
    }
    place(HistoryFrame, layout_.HistoryFrame);
    place(HistoryToolbar, layout_.HistoryToolbar);
    place(Label3, layout_.Label3);
    place(Description, layout_.Description);
    place(ListHistoryPic, layout_.ListHistoryPic);
    place(ListHistory, layout_.ListHistory);
    place(FileTypePic, layout_.FileTypePic);
    place(Label1, layout_.Label1);
    place(txtFileName, layout_.txtFileName);
    place(Label2, layout_.Label2);
    place(cboFileTypes, layout_.cboFileTypes);
    place(Command1, layout_.Command1);
    place(CancelButton, layout_.CancelButton);
    // The labels are as large as their texts; the bottom row holds its buttons.
    for (QLabel* label : {Label1, Label2, Label3}) label->resize(label->sizeHint());
    // Where a label's text is wider than its designed room, the box beside
    // it starts after it and gives up that much width.
    auto after = [](QLabel* label, QWidget* box) {
        // Example: Label1 ends at x 60, and its box starts at 50 with width 200; the box then
        // starts at 65 and is 185 wide, keeping its right edge.
        const int start = label->geometry().right() + 5;
        if (box->x() < start) box->setGeometry(start, box->y(), std::max(1, box->width() - (start - box->x())), box->height());
    };
    after(Label1, txtFileName);
    after(Label2, cboFileTypes);
    after(Label3, Description);
    // The name and type boxes then both start at the larger of their two x positions, each keeping
    // its right edge.
    const int boxes = std::max(txtFileName->x(), cboFileTypes->x());
    for (QWidget* box : {static_cast<QWidget*>(txtFileName), static_cast<QWidget*>(cboFileTypes)})
        box->setGeometry(boxes, box->y(), std::max(1, box->geometry().right() + 1 - boxes), box->height());
    // The bottom panel grows when needed to hold the Cancel button.
    FileTypePic->resize(FileTypePic->width(), std::max(FileTypePic->height(), CancelButton->geometry().bottom() + 1));
    StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
    VerticalMenu1->show();
    VerticalMenu1->Refresh();
}

void frm_KVR_FileOpen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Resizes that arrive before the core exists are skipped.
    if (core_) Form_Resize();
}

void frm_KVR_FileOpen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The name box takes the focus, and the core gets its first activation, only while the core's
    // state does not yet read activated.
    if (!core_->state().activated) {
        txtFileName->setFocus();
        core_->firstActivation();
    }
}

void frm_KVR_FileOpen::closeEvent(QCloseEvent* event) {
    // The close box answers that no file was accepted, and writes nothing.
    core_->state().okPressed = false;
    // Clearing visible stops reject, which follows, from running cancelClicked.
    core_->controls().visible = false;
    QDialog::closeEvent(event);
}

void frm_KVR_FileOpen::reject() {
    // Escape is the Cancel button; the close box comes here too, after closeEvent.
    if (core_->controls().visible) run([this] { core_->cancelClicked(); });
    // Skipped when the window is already hidden, for instance when the cancel has closed it
    // through onHide.
    if (isVisible()) QDialog::reject();
}

void frm_KVR_FileOpen::setSet_Mode_As_Save_File(bool save) {
    // Each setter changes the core through run, as the widgets' signals do.
    run([&] { core_->setSet_Mode_As_Save_File(save); });
}
void frm_KVR_FileOpen::setFileTypes(const std::string& filter) {
    run([&] { core_->FileTypes(filter); });
}
void frm_KVR_FileOpen::setFileName(const std::string& name) {
    run([&] { core_->setFileName(name); });
}
void frm_KVR_FileOpen::setFilePath(const std::string& folder) {
    run([&] { core_->setFilePath(folder); });
}
void frm_KVR_FileOpen::setCaption(const std::string& caption) {
    run([&] { core_->controls().caption = caption; });
}
void frm_KVR_FileOpen::setBackgroundCheckVisible(bool visible) {
    run([&] { core_->controls().backgroundVisible = visible; });
}
void frm_KVR_FileOpen::setTxtFileName(const std::string& text) {
    run([&] { core_->nameChanged(text); });
}

void frm_KVR_FileOpen::showModal() {
    Controls& c = core_->controls();
    c.visible = true;
    if (c.backgroundVisible) c.backgroundShown = true;
    // The widgets take the core's state before exec starts the modal loop, and visible drops again
    // when exec returns, however the dialog ended.
    sync();
    exec();
    c.visible = false;
}

void registerFileDialogs(QWidget* parent) {
    // The QPointer becomes null when the parent is deleted, so later dialogs get no parent instead
    // of a dangling one.
    QPointer<QWidget> owner(parent);
    setFileOpenDialogMaker([owner] { return std::make_unique<frm_KVR_FileOpen>(owner.data()); });
    setFileExistsQuestionMaker([owner] { return std::make_unique<FileExistsDialog>(owner.data()); });
}

}  // namespace kvr::file_dialogs
