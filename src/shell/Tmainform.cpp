#include "Tmainform.h"

#include "HelpFile.h"

#include "widgets/Guarded.h"

#include "about/CreditsScroll.h"
#include "about/Taboutform.h"
#include "core/AppControl.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "gamedir/Tavpdirdlg.h"
#include "levels/LevelCatalogue.h"
#include "platform/ProgramFiles.h"
#include "platform/files.h"
#include "platform/hittest.h"
#include "platform/shellopen.h"
#include "skin/SkinStartup.h"
#include "skin/Tskinform.h"
#include "widgets/ConsoleScrollBar.h"
#include "widgets/FileListBox.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "widgets/WindowLook.h"
#include "wizard/Twizard.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace torvex {

Tmainform* mainform = nullptr;

namespace {

constexpr int ClientWidth = 676;
constexpr int ClientHeight = 393;
constexpr int MenuOffsetX = 320;
constexpr int MenuOffsetY = 50;

// A list whose arrow keys select the entry they move to, also where there is nowhere to move:
// focus that arrives by Tab marks an entry without selecting it, and Down on a list of one
// would otherwise leave that entry looking chosen to Enter's action but not selected.
class KeyboardList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QListWidget::keyPressEvent(event);
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)
                if (QListWidgetItem* item = currentItem(); item != nullptr && !item->isSelected())
                    setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
            break;
        default:
            break;
        }
    }
};

QListWidget* makeList(QWidget* parent, const char* name, QRect place, const char* hint) {
    auto* list = new KeyboardList(parent);
    list->setObjectName(name);
    list->setGeometry(place);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setToolTip(hint);
    paintColours(list, Qt::black, Qt::yellow);
    // The focused list gets an amber rim that shows on the dark artwork.
    useFocusRim(*list);
    // Windows gives item views a system font of their own.
    list->setFont(parent->font());
    useConsoleScrollBar(*list);
    return list;
}

enum class Bevel { None, Raised };

QFrame* makePanel(QWidget* parent, const char* name, QRect place, Bevel bevel) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(place);
    if (bevel == Bevel::Raised) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
    } else {
        paintColours(panel, Qt::black, Qt::white);
    }
    return panel;
}

// A picture filling its panel inside the panel's bevel.
PictureBox* makePicture(QFrame* panel, const char* name, const char* picture, PictureBox::Fit fit) {
    auto* box = new PictureBox(panel);
    box->setObjectName(name);
    box->setGeometry(panel->contentsRect());
    box->setFit(fit);
    box->setPictureFile(picture);
    return box;
}

PictureBox* makeHolder(QWidget* parent, const char* name, QPoint place, const char* picture) {
    auto* box = new PictureBox(parent);
    box->setObjectName(name);
    box->setGeometry(QRect(place, QSize(25, 25)));
    box->setFit(PictureBox::Fit::Stretch);
    box->setPictureFile(picture);
    box->hide();
    return box;
}

QAction* addItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction* addSeparator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

int selectedRow(const QListWidget* list) {
    const int row = list->currentRow();
    return row >= 0 && list->item(row)->isSelected() ? row : -1;
}

bool isMenuKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Menu ||
           (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

bool isEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

std::optional<std::string> selectedText(const QListWidget* list) {
    const int row = selectedRow(list);
    if (row < 0)
        return std::nullopt;
    return FileListBox::nameOf(*list->item(row));
}

} // namespace

Tmainform::Services Tmainform::Services::standard() {
    Services services;
    services.skinStep = [](QWidget& window) { skin::startupSkinStep(window); };
    services.searchGameDir = [](gamedir::SearchView& view) { gamedir::searchGameDir(view); };
    services.shellOpen = [](const std::string& target) { return platform::shellOpen(target); };
    services.popup = [](QMenu& menu, const QPoint& place) { menu.exec(place); };
    services.copyLevel = [](levels::SwapView& view) { return levels::copyLevel(view); };
    services.restoreBackup = [](levels::SwapView& view) { levels::restoreBackup(view); };
    // The windows are made after this one, and reached when asked for.
    services.showAbout = [] {
        // Every opening starts the credits from the bottom of their viewport.
        aboutform->Memo1->move(aboutform->Memo1->x(), about::CreditsStartTop);
        aboutform->exec();
    };
    services.chooseGameDir = [] {
        avpdirdlg->presetFromGameDir();
        avpdirdlg->exec();
    };
    services.askForGameDir = [] { avpdirdlg->exec(); };
    services.chooseSkin = [] { skinform->exec(); };
    services.openWizard = [] {
        wizard->showFirstPage();
        wizard->show();
    };
    return services;
}

Tmainform::Tmainform(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_services(std::move(services)) {
    buildControls();
    buildMenus();
    FormCreate();
    // Centred before the window exists on the X server, so that it is made in its place. Moved
    // later, Qt learns the new place from an event it may read only after a window manager has
    // put the window in a frame still at the screen's corner; it then took the corner for the
    // window's place, and menus opened at the pointer and boxes centred on the window went
    // astray.
    centreOnScreen(*this);
    // The task bar and window switchers show the application's title; the designed caption
    // stays unseen, as on a borderless window it should.
    winId();
    windowHandle()->setTitle(ApplicationTitle);
    platform::setShellOwner(winId());
}

Tmainform::~Tmainform() {
    if (platform::shellOwner() == winId())
        platform::setShellOwner(0);
}

std::string Tmainform::programDirectory() {
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    return (folder + QDir::separator()).toUtf8().toStdString();
}

void Tmainform::buildControls() {
    setObjectName("mainform");
    setWindowTitle("Torvex");
    setFixedSize(ClientWidth, ClientHeight);
    setFont(QFont("MS Sans Serif", 8));

    bgimg = new PictureBox(this);
    bgimg->setObjectName("bgimg");
    bgimg->setGeometry(rect());
    bgimg->setFit(PictureBox::Fit::Stretch);
    bgimg->setPictureFile(":/pictures/background.bmp");
    // The background belongs to the window's own surface: presses on it drag the window.
    bgimg->setAttribute(Qt::WA_TransparentForMouseEvents);

    RadioGroup1 = new RadioGroup(this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(248, 104, 185, 113);
    RadioGroup1->setToolTip("Select species or COOP");
    paintColours(RadioGroup1, Qt::black, Qt::red);
    {
        // The item marks keep the system's light circles on the black group.
        QPalette palette = RadioGroup1->palette();
        palette.setColor(QPalette::Base, Qt::white);
        RadioGroup1->setPalette(palette);
    }
    QStringList captions;
    for (const std::string& caption : LevelCatalogue::playModeCaptions())
        captions << QString::fromUtf8(caption.c_str());
    RadioGroup1->setItems(captions);
    {
        // The stored selection of a new window: no click event.
        const QSignalBlocker quiet(RadioGroup1);
        RadioGroup1->setItemIndex(0);
    }
    connect(RadioGroup1, &RadioGroup::itemClicked, this,
            guarded(this, &Tmainform::RadioGroup1Click));

    levlist = makeList(this, "levlist", QRect(97, 107, 138, 185), "List Of Levels");
    baklist = makeList(this, "baklist", QRect(441, 111, 144, 170), "List of backups found");

    Panel3 = makePanel(this, "Panel3", QRect(253, 243, 165, 75), Bevel::None);
    copyimg =
        makePicture(Panel3, "copyimg", ":/pictures/copy_released.bmp", PictureBox::Fit::Stretch);
    copyimg->setToolTip("Copy It");
    Panel2 = makePanel(this, "Panel2", QRect(433, 284, 132, 38), Bevel::None);
    restoreimg = makePicture(Panel2, "restoreimg", ":/pictures/restore_released.bmp",
                             PictureBox::Fit::Stretch);
    restoreimg->setToolTip("Restore Rif");
    Panel1 = makePanel(this, "Panel1", QRect(598, 181, 25, 28), Bevel::Raised);
    aboutimg = makePicture(Panel1, "aboutimg", ":/pictures/about.bmp", PictureBox::Fit::Stretch);
    aboutimg->setToolTip("About");
    Panel5 = makePanel(this, "Panel5", QRect(640, 186, 19, 19), Bevel::Raised);
    quitimg = makePicture(Panel5, "quitimg", ":/pictures/quit.bmp", PictureBox::Fit::Unscaled);
    quitimg->setToolTip("Quit TORVEX");
    Panel4 = makePanel(this, "Panel4", QRect(312, 32, 49, 22), Bevel::None);
    menub = makePicture(Panel4, "menub", ":/pictures/menu.bmp", PictureBox::Fit::AutoSize);
    menub->move(0, 0);

    copypressed = makeHolder(this, "copypressed", {16, 16}, ":/pictures/copy_pressed.bmp");
    copyunpressed = makeHolder(this, "copyunpressed", {48, 16}, ":/pictures/copy_released.bmp");
    restpressed = makeHolder(this, "restpressed", {16, 48}, ":/pictures/restore_pressed.bmp");
    restunpressed = makeHolder(this, "restunpressed", {48, 48}, ":/pictures/restore_released.bmp");

    FileListBox = new torvex::FileListBox(this);
    FileListBox->setObjectName("FileListBox");
    FileListBox->setGeometry(192, 352, 33, 17);
    FileListBox->hide();
    FileListBox->setMask("*.bak");
    try {
        // The list shows the folder the program was started in until a level folder is known;
        // when that cannot be read, filling the backup list reports it.
        FileListBox->reread();
    } catch (...) {
        m_startFolderError = std::current_exception();
    }

    connect(copyimg, &PictureBox::mouseDown, this, guarded(this, &Tmainform::copyimgMouseDown));
    connect(copyimg, &PictureBox::mouseUp, this, guarded(this, &Tmainform::copyimgMouseUp));
    connect(copyimg, &PictureBox::clicked, this, guarded(this, &Tmainform::copyimgClick));
    connect(restoreimg, &PictureBox::mouseDown, this,
            guarded(this, &Tmainform::restoreimgMouseDown));
    connect(restoreimg, &PictureBox::mouseUp, this, guarded(this, &Tmainform::restoreimgMouseUp));
    connect(restoreimg, &PictureBox::clicked, this, guarded(this, &Tmainform::restoreimgClick));
    connect(aboutimg, &PictureBox::clicked, this, guarded(this, &Tmainform::aboutimgClick));
    connect(quitimg, &PictureBox::clicked, this, guarded(this, &Tmainform::quitimgClick));
    connect(menub, &PictureBox::mouseDown, this, guarded(this, &Tmainform::menubMouseDown));

    // F1 is heard in the lists and on the window itself, not in the play-mode group.
    for (QWidget* watched : {static_cast<QWidget*>(levlist), static_cast<QWidget*>(baklist),
                             static_cast<QWidget*>(FileListBox)})
        watched->installEventFilter(this);

    // Focus moves among the play-mode group and the two lists only.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->parentWidget() != RadioGroup1)
            child->setFocusPolicy(Qt::NoFocus);
    levlist->setFocusPolicy(Qt::StrongFocus);
    baklist->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(RadioGroup1->button(LevelCatalogue::PlayModeCount - 1), levlist);
    QWidget::setTabOrder(levlist, baklist);
}

void Tmainform::buildMenus() {
    MainPopup = new QMenu(this);
    MainPopup->setObjectName("MainPopup");
    Copy1 = addItem(MainPopup, "Copy1", "&Copy");
    N6 = addSeparator(MainPopup, "N6");
    Skins1 = addItem(MainPopup, "Skins1", "&Skins");
    Wizard1 = addItem(MainPopup, "Wizard1", "&Wizard");
    N2 = addSeparator(MainPopup, "N2");
    QMenu* playAs = MainPopup->addMenu("Play &As");
    Playas1 = playAs->menuAction();
    Playas1->setObjectName("Playas1");
    Alien1 = addItem(playAs, "Alien1", "&Alien");
    Marine1 = addItem(playAs, "Marine1", "&Marine");
    Predator1 = addItem(playAs, "Predator1", "&Predator");
    Coop1 = addItem(playAs, "Coop1", "&Coop");
    Deathmatch1 = addItem(playAs, "Deathmatch1", "&Deathmatch");
    N3 = addSeparator(MainPopup, "N3");
    Restore2 = addItem(MainPopup, "Restore2", "&Restore");
    Refresh2 = addItem(MainPopup, "Refresh2", "R&efresh");
    N4 = addSeparator(MainPopup, "N4");
    Preferences1 = addItem(MainPopup, "Preferences1", "Avp &Dir");
    Help1 = addItem(MainPopup, "Help1", "&Help");
    N5 = addSeparator(MainPopup, "N5");
    Exit1 = addItem(MainPopup, "Exit1", "E&xit");

    RestorePopup = new QMenu(this);
    RestorePopup->setObjectName("RestorePopup");
    Restore1 = addItem(RestorePopup, "Restore1", "&Restore");
    N1 = addSeparator(RestorePopup, "N1");
    Refresh1 = addItem(RestorePopup, "Refresh1", "R&efresh");

    connect(Copy1, &QAction::triggered, this, guarded(this, &Tmainform::copyimgClick));
    connect(Skins1, &QAction::triggered, this, guarded(this, &Tmainform::Skins1Click));
    connect(Wizard1, &QAction::triggered, this, guarded(this, &Tmainform::Wizard1Click));
    connect(Restore2, &QAction::triggered, this, guarded(this, &Tmainform::restoreimgClick));
    connect(Refresh2, &QAction::triggered, this, guarded(this, &Tmainform::Refresh1Click));
    connect(Preferences1, &QAction::triggered, this, guarded(this, &Tmainform::Preferences1Click));
    connect(Help1, &QAction::triggered, this, guarded(this, &Tmainform::Help1Click));
    connect(Exit1, &QAction::triggered, this, guarded(this, &Tmainform::Exit1Click));
    connect(Restore1, &QAction::triggered, this, guarded(this, &Tmainform::restoreimgClick));
    connect(Refresh1, &QAction::triggered, this, guarded(this, &Tmainform::Refresh1Click));
    connect(MainPopup, &QMenu::aboutToShow, this, guarded(this, &Tmainform::MainPopupPopup));

    // Radio-style marks; an exclusive group is what draws them so.
    auto* marks = new QActionGroup(this);
    QAction* items[] = {Alien1, Marine1, Predator1, Coop1, Deathmatch1};
    void (Tmainform::*handlers[])() = {&Tmainform::Alien1Click, &Tmainform::Marine1Click,
                                       &Tmainform::Predator1Click, &Tmainform::Coop1Click,
                                       &Tmainform::Deathmatch1Click};
    for (int i = 0; i < LevelCatalogue::PlayModeCount; ++i) {
        m_playModeItems[i] = items[i];
        items[i]->setCheckable(true);
        marks->addAction(items[i]);
        connect(items[i], &QAction::triggered, this, [this, handler = handlers[i]] {
            // Choosing an item does not move the mark; only opening the menu does.
            setPlayModeMarks(m_markedPlayMode);
            guarded(this, handler)();
        });
    }
    setPlayModeMarks(0);

    baklist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(baklist, &QWidget::customContextMenuRequested, this, [this](const QPoint& place) {
        try {
            m_services.popup(*RestorePopup, baklist->viewport()->mapToGlobal(place));
        } catch (...) {
            reportException(std::current_exception());
        }
    });
}

void Tmainform::FormCreate() {
    try {
        GameDirFound = false;
        // A broken skin is reported and costs nothing else: the window keeps its built-in
        // pictures and still gets its shape and its lists.
        try {
            m_services.skinStep(*this);
        } catch (...) {
            reportException(std::current_exception());
        }
        setMask(QRegion(QRect(0, 0, width(), height()), QRegion::Ellipse));
        ProgramDir = programDirectory();
        platform::changeDirectory(ProgramDir);
        if (m_startFolderError)
            std::rethrow_exception(std::exchange(m_startFolderError, nullptr));
        copyBackupNames();
        RadioGroup1Click();
    } catch (...) {
        reportException(std::current_exception());
    }
}

void Tmainform::FormShow() {
    m_services.searchGameDir(m_searchView);
}

void Tmainform::FormClose() {
    requestQuit();
}

void Tmainform::FormKeyDown(int key) {
    if (key == Qt::Key_F1)
        Help1Click();
}

void Tmainform::copyimgMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        copyimg->setPicture(copypressed->picture());
}

void Tmainform::copyimgMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        showCopyReleased();
}

void Tmainform::copyimgClick() {
    copySelectedLevel();
}

bool Tmainform::copySelectedLevel() {
    return m_services.copyLevel(*this);
}

void Tmainform::restoreimgMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        restoreimg->setPicture(restpressed->picture());
}

void Tmainform::restoreimgMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        showRestoreReleased();
}

void Tmainform::restoreimgClick() {
    m_services.restoreBackup(*this);
}

void Tmainform::aboutimgClick() {
    m_services.showAbout();
}

void Tmainform::quitimgClick() {
    requestQuit();
}

void Tmainform::menubMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        popUpMainMenu();
}

void Tmainform::popUpMainMenu() {
    const QPoint corner = pos();
    if (corner.x() > -MenuOffsetX)
        m_services.popup(*MainPopup, corner + QPoint(MenuOffsetX, MenuOffsetY));
}

void Tmainform::RadioGroup1Click() {
    const int playMode = RadioGroup1->itemIndex();
    levlist->clear();
    for (const std::string& name : LevelCatalogue::levelNames(playMode))
        levlist->addItem(QString::fromUtf8(name.c_str()));
}

void Tmainform::MainPopupPopup() {
    setPlayModeMarks(RadioGroup1->itemIndex());
}

void Tmainform::setPlayModeMarks(int playMode) {
    m_markedPlayMode = playMode;
    for (int i = 0; i < LevelCatalogue::PlayModeCount; ++i)
        m_playModeItems[i]->setChecked(i == playMode);
}

void Tmainform::Alien1Click() {
    RadioGroup1->setItemIndex(0);
}

void Tmainform::Marine1Click() {
    RadioGroup1->setItemIndex(1);
}

void Tmainform::Predator1Click() {
    RadioGroup1->setItemIndex(2);
}

void Tmainform::Coop1Click() {
    RadioGroup1->setItemIndex(3);
}

void Tmainform::Deathmatch1Click() {
    RadioGroup1->setItemIndex(4);
}

void Tmainform::Refresh1Click() {
    FileListBox->reread();
    copyBackupNames();
}

void Tmainform::Preferences1Click() {
    m_services.chooseGameDir();
}

void Tmainform::Help1Click() {
    const std::string path = platform::programFiles().shipped + HelpFileName;
    const int result = m_services.shellOpen(path);
    if (const auto detail = helpFailureDetail(result, path, platform::fileExists(path)))
        showMessage(HelpMissingText, *detail);
}

void Tmainform::Skins1Click() {
    m_services.chooseSkin();
}

void Tmainform::Wizard1Click() {
    m_services.openWizard();
    hide();
}

void Tmainform::Exit1Click() {
    endNow();
}

void Tmainform::showBackupsOf(const std::string& levelDir) {
    FileListBox->setDirectory(levelDir);
    copyBackupNames();
}

void Tmainform::copyBackupNames() {
    baklist->clear();
    FileListBox->copyItemsTo(*baklist);
}

int Tmainform::playMode() const {
    return RadioGroup1->itemIndex();
}

std::optional<std::string> Tmainform::selectedLevel() const {
    return selectedText(levlist);
}

std::optional<std::string> Tmainform::selectedBackup() const {
    return selectedText(baklist);
}

void Tmainform::refreshBackups() {
    Refresh1Click();
}

void Tmainform::showCopyReleased() {
    copyimg->setPicture(copyunpressed->picture());
}

void Tmainform::showRestoreReleased() {
    restoreimg->setPicture(restunpressed->picture());
}

namespace {

// The button stays pressed and the cursor busy while a large file is copied on this thread;
// both are drawn now, since no event is handled until the copy ends.
void showBusy(bool busy, PictureBox* button, PictureBox* pressed) {
    if (busy) {
        button->setPicture(pressed->picture());
        button->repaint();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace

void Tmainform::showCopying(bool copying) {
    showBusy(copying, copyimg, copypressed);
}

void Tmainform::showRestoring(bool restoring) {
    showBusy(restoring, restoreimg, restpressed);
}

void Tmainform::SearchView::showBackupsOf(const std::string& levelDir) {
    m_form.showBackupsOf(levelDir);
}

void Tmainform::SearchView::askForGameDir() {
    m_form.m_services.askForGameDir();
}

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isMenuKey(*key)) {
            menuFromKeyboard(true);
            return true;
        }
        if (isEnterKey(*key) && watched == levlist) {
            guarded(this, &Tmainform::copyimgClick)();
            return true;
        }
        if (isEnterKey(*key) && watched == baklist) {
            guarded(this, &Tmainform::restoreimgClick)();
            return true;
        }
        guarded(this, &Tmainform::FormKeyDown)(key->key());
        // Heard here, F1 must not reach the window as well: once a message box has taken the
        // focus away, the window could not tell that it came from a list.
        return key->key() == Qt::Key_F1;
    }
    // The keyboard's menu opens the main menu, not the backup list's own.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        menuFromKeyboard(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tmainform::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QWidget::contextMenuEvent(event);
        return;
    }
    menuFromKeyboard(false);
    event->accept();
}

void Tmainform::menuFromKeyboard(bool byKeyPress) {
    // One stroke of the menu key arrives twice, as a key press and as a keyboard context-menu
    // request: X11 sends the request first, Windows after. Shift+F10 is a key press on X11 and
    // a request alone on Windows, whose key mapper gives no key press for it. The second of a
    // pair, arriving while the menu is open or at once after it, is the same stroke.
    constexpr qint64 PairedWithinMs = 500;
    if (m_keyboardMenuOpen)
        return;
    if (m_keyboardMenuEnded.isValid() && byKeyPress != m_keyboardMenuByKeyPress &&
        m_keyboardMenuEnded.elapsed() < PairedWithinMs) {
        m_keyboardMenuEnded.invalidate();
        return;
    }
    m_keyboardMenuOpen = true;
    guarded(this, &Tmainform::popUpMainMenu)();
    m_keyboardMenuOpen = false;
    m_keyboardMenuByKeyPress = byKeyPress;
    m_keyboardMenuEnded.start();
}

void Tmainform::keyPressEvent(QKeyEvent* event) {
    if (isMenuKey(*event)) {
        menuFromKeyboard(true);
        return;
    }
    // Keys that a child let through have been heard by the child's filter already, or belong
    // to the play-mode group, which does not answer F1.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == this)
        guarded(this, &Tmainform::FormKeyDown)(event->key());
    QWidget::keyPressEvent(event);
}

void Tmainform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shownBefore) {
        m_shownBefore = true;
        // Made in the middle already (see the constructor). Only a window moved before its
        // first showing is moved here; asking the server to move it where it stands would risk
        // what the constructor avoids.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            const QPoint middle(area.x() + (area.width() - width()) / 2,
                                area.y() + (area.height() - height()) / 2);
            if (pos() != middle)
                move(middle);
        }
        // Unpacked before the window has its drawing surface, so that the packed picture's
        // unpacked copy is gone again by the time the surface is made.
        bgimg->picture();
    }
    guarded(this, &Tmainform::FormShow)();
}

void Tmainform::closeEvent(QCloseEvent* event) {
    event->accept();
    guarded(this, &Tmainform::FormClose)();
}

bool Tmainform::isBackgroundAt(QPoint local) const {
    return rect().contains(local) && childAt(local) == nullptr;
}

bool Tmainform::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Windows moves the window itself when the background answers its hit test as the title
    // bar; the mouse handlers below do the same where the system does not ask.
    std::intptr_t answer = 0;
    const qreal ratio = devicePixelRatioF();
    if (platform::answerBackgroundHitTest(message, &answer, [&](int x, int y) {
            return isBackgroundAt(QPoint(qRound(x / ratio), qRound(y / ratio)));
        })) {
        *result = answer;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void Tmainform::mousePressEvent(QMouseEvent* event) {
    // The background is the window's handle: a left press moves the window, nothing else.
    if (event->button() != Qt::LeftButton)
        return;
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Tmainform::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void Tmainform::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

} // namespace torvex
