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
#include "platform/shellopen.h"
#include "skin/SkinLoader.h"
#include "skin/Tskinform.h"
#include "widgets/BackgroundDrag.h"
#include "widgets/ConsoleScrollBar.h"
#include "widgets/FileListBox.h"
#include "widgets/ListSelection.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "widgets/ReportLater.h"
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

#include <span>
#include <utility>

namespace torvex {

Tmainform* mainform = nullptr;

namespace {

constexpr int ClientWidth = 676;
constexpr int ClientHeight = 393;
constexpr int MenuOffsetX = 320;
constexpr int MenuOffsetY = 50;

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

using Handler = void (Tmainform::*)();
using MouseHandler = void (Tmainform::*)(Qt::MouseButton);

struct List {
    QListWidget* Tmainform::*list;
    const char* name;
    QRect place;
    const char* hint;
};

const List Lists[] = {
    {&Tmainform::levlist, "levlist", {97, 107, 138, 185}, "List Of Levels"},
    {&Tmainform::baklist, "baklist", {441, 111, 144, 170}, "List of backups found"},
};

enum class Bevel { None, Raised };

// A picture filling a panel inside the panel's bevel, and what it answers.
struct PictureButton {
    QFrame* Tmainform::*panel;
    const char* panelName;
    QRect place;
    Bevel bevel;
    PictureBox* Tmainform::*picture;
    const char* name;
    const char* file;
    PictureBox::Fit fit;
    const char* hint;
    Handler click = nullptr;
    MouseHandler mouseDown = nullptr;
    MouseHandler mouseUp = nullptr;
};

using Fit = PictureBox::Fit;
const PictureButton PictureButtons[] = {
    {&Tmainform::Panel3,
     "Panel3",
     {253, 243, 165, 75},
     Bevel::None,
     &Tmainform::copyimg,
     "copyimg",
     ":/pictures/copy_released.bmp",
     Fit::Stretch,
     "Copy It",
     &Tmainform::copyimgClick,
     &Tmainform::copyimgMouseDown,
     &Tmainform::copyimgMouseUp},
    {&Tmainform::Panel2,
     "Panel2",
     {433, 284, 132, 38},
     Bevel::None,
     &Tmainform::restoreimg,
     "restoreimg",
     ":/pictures/restore_released.bmp",
     Fit::Stretch,
     "Restore Rif",
     &Tmainform::restoreimgClick,
     &Tmainform::restoreimgMouseDown,
     &Tmainform::restoreimgMouseUp},
    {&Tmainform::Panel1,
     "Panel1",
     {598, 181, 25, 28},
     Bevel::Raised,
     &Tmainform::aboutimg,
     "aboutimg",
     ":/pictures/about.bmp",
     Fit::Stretch,
     "About",
     &Tmainform::aboutimgClick},
    {&Tmainform::Panel5,
     "Panel5",
     {640, 186, 19, 19},
     Bevel::Raised,
     &Tmainform::quitimg,
     "quitimg",
     ":/pictures/quit.bmp",
     Fit::Unscaled,
     "Quit TORVEX",
     &Tmainform::quitimgClick},
    {&Tmainform::Panel4,
     "Panel4",
     {312, 32, 49, 22},
     Bevel::None,
     &Tmainform::menub,
     "menub",
     ":/pictures/menu.bmp",
     Fit::AutoSize,
     nullptr,
     nullptr,
     &Tmainform::menubMouseDown},
};

// Hidden pictures that the buttons take their pressed and released looks from.
struct Holder {
    PictureBox* Tmainform::*picture;
    const char* name;
    QPoint place;
    const char* file;
};

const Holder Holders[] = {
    {&Tmainform::copypressed, "copypressed", {16, 16}, ":/pictures/copy_pressed.bmp"},
    {&Tmainform::copyunpressed, "copyunpressed", {48, 16}, ":/pictures/copy_released.bmp"},
    {&Tmainform::restpressed, "restpressed", {16, 48}, ":/pictures/restore_pressed.bmp"},
    {&Tmainform::restunpressed, "restunpressed", {48, 48}, ":/pictures/restore_released.bmp"},
};

// A menu entry: a separator where it has no caption, a submenu where it has entries.
struct MenuEntry {
    QAction* Tmainform::*action;
    const char* name;
    const char* caption = nullptr;
    Handler triggered = nullptr;
    std::span<const MenuEntry> submenu = {};
};

// In play-mode order.
const MenuEntry PlayAsMenu[] = {
    {&Tmainform::Alien1, "Alien1", "&Alien", &Tmainform::Alien1Click},
    {&Tmainform::Marine1, "Marine1", "&Marine", &Tmainform::Marine1Click},
    {&Tmainform::Predator1, "Predator1", "&Predator", &Tmainform::Predator1Click},
    {&Tmainform::Coop1, "Coop1", "&Coop", &Tmainform::Coop1Click},
    {&Tmainform::Deathmatch1, "Deathmatch1", "&Deathmatch", &Tmainform::Deathmatch1Click},
};

const MenuEntry MainMenu[] = {
    {&Tmainform::Copy1, "Copy1", "&Copy", &Tmainform::copyimgClick},
    {&Tmainform::N6, "N6"},
    {&Tmainform::Skins1, "Skins1", "&Skins", &Tmainform::Skins1Click},
    {&Tmainform::Wizard1, "Wizard1", "&Wizard", &Tmainform::Wizard1Click},
    {&Tmainform::N2, "N2"},
    {&Tmainform::Playas1, "Playas1", "Play &As", nullptr, PlayAsMenu},
    {&Tmainform::N3, "N3"},
    {&Tmainform::Restore2, "Restore2", "&Restore", &Tmainform::restoreimgClick},
    {&Tmainform::Refresh2, "Refresh2", "R&efresh", &Tmainform::Refresh1Click},
    {&Tmainform::N4, "N4"},
    {&Tmainform::Preferences1, "Preferences1", "Avp &Dir", &Tmainform::Preferences1Click},
    {&Tmainform::Help1, "Help1", "&Help", &Tmainform::Help1Click},
    {&Tmainform::N5, "N5"},
    {&Tmainform::Exit1, "Exit1", "E&xit", &Tmainform::Exit1Click},
};

const MenuEntry RestoreMenu[] = {
    {&Tmainform::Restore1, "Restore1", "&Restore", &Tmainform::restoreimgClick},
    {&Tmainform::N1, "N1"},
    {&Tmainform::Refresh1, "Refresh1", "R&efresh", &Tmainform::Refresh1Click},
};

QMenu* buildMenu(Tmainform& form, QMenu* menu, std::span<const MenuEntry> entries) {
    for (const MenuEntry& entry : entries) {
        QAction* action = nullptr;
        if (!entry.submenu.empty())
            action = buildMenu(form, menu->addMenu(entry.caption), entry.submenu)->menuAction();
        else if (entry.caption == nullptr)
            action = menu->addSeparator();
        else
            action = menu->addAction(entry.caption);
        action->setObjectName(entry.name);
        form.*entry.action = action;
        if (entry.triggered != nullptr)
            QObject::connect(action, &QAction::triggered, &form, guarded(&form, entry.triggered));
    }
    return menu;
}

bool isMenuKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Menu ||
           (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

bool isEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

std::optional<std::string> selectedText(const QListWidget* list) {
    const int row = selectedRow(*list);
    if (row < 0)
        return std::nullopt;
    return FileListBox::nameOf(*list->item(row));
}

} // namespace

Tmainform::Services Tmainform::Services::standard() {
    Services services;
    services.skinStep = [](QWidget& window) { skin::startupSkinStep(window); };
    services.searchGameDir = [](gamedir::SearchView& view) { gamedir::searchGameDir(view); };
    services.shellOpen = [](const std::string& path, platform::LaterResult later) {
        return platform::openHelpFile(path, platform::shellOwner(), std::move(later));
    };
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
    guarded(this, &Tmainform::FormCreate)();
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

    buildPlayModeGroup();
    for (const List& entry : Lists)
        this->*entry.list = makeList(this, entry.name, entry.place, entry.hint);

    for (const PictureButton& entry : PictureButtons) {
        auto* panel = new QFrame(this);
        panel->setObjectName(entry.panelName);
        panel->setGeometry(entry.place);
        if (entry.bevel == Bevel::Raised) {
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panel->setLineWidth(1);
        } else {
            paintColours(panel, Qt::black, Qt::white);
        }
        auto* picture = new PictureBox(panel);
        picture->setObjectName(entry.name);
        picture->setGeometry(panel->contentsRect());
        picture->setFit(entry.fit);
        picture->setPictureFile(entry.file);
        if (entry.hint != nullptr)
            picture->setToolTip(entry.hint);
        if (entry.click != nullptr)
            connect(picture, &PictureBox::clicked, this, guarded(this, entry.click));
        if (entry.mouseDown != nullptr)
            connect(picture, &PictureBox::mouseDown, this, guarded(this, entry.mouseDown));
        if (entry.mouseUp != nullptr)
            connect(picture, &PictureBox::mouseUp, this, guarded(this, entry.mouseUp));
        this->*entry.panel = panel;
        this->*entry.picture = picture;
    }

    for (const Holder& entry : Holders) {
        auto* picture = new PictureBox(this);
        picture->setObjectName(entry.name);
        picture->setGeometry(QRect(entry.place, QSize(25, 25)));
        picture->setFit(PictureBox::Fit::Stretch);
        picture->setPictureFile(entry.file);
        picture->hide();
        this->*entry.picture = picture;
    }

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

    // The lists hear F1 before their own key handling; every other control lets it through
    // to the window.
    for (QWidget* watched : {static_cast<QWidget*>(levlist), static_cast<QWidget*>(baklist),
                             static_cast<QWidget*>(FileListBox)})
        watched->installEventFilter(this);

    // Focus moves among the play-mode group, the two lists and the picture buttons only.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->parentWidget() != RadioGroup1)
            child->setFocusPolicy(Qt::NoFocus);
    levlist->setFocusPolicy(Qt::StrongFocus);
    baklist->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(RadioGroup1->button(LevelCatalogue::PlayModeCount - 1), levlist);
    QWidget::setTabOrder(levlist, baklist);
    buildKeyboardButtons();
}

// The picture buttons follow the lists, in the order the window's parts are listed, so that
// every command can be reached without a mouse. A screen reader names each control as the
// artwork captions it, headings painted into the background included.
void Tmainform::buildKeyboardButtons() {
    RadioGroup1->setAccessibleName("Play As");
    levlist->setAccessibleName("Levels");
    baklist->setAccessibleName("Backups");
    const std::pair<PictureBox*, const char*> buttons[] = {
        {copyimg, "Copy"}, {restoreimg, "Restore"}, {aboutimg, "About"},
        {quitimg, "Quit"}, {menub, "Menu"},
    };
    QWidget* previous = baklist;
    for (const auto& [button, name] : buttons) {
        button->setAccessibleName(name);
        button->setKeyboardButton(true);
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

void Tmainform::buildPlayModeGroup() {
    RadioGroup1 = new RadioGroup(this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(248, 104, 185, 113);
    RadioGroup1->setToolTip("Select species or COOP");
    RadioGroup1->setColours(Qt::black, Qt::red);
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
}

void Tmainform::buildMenus() {
    MainPopup = buildMenu(*this, new QMenu(this), MainMenu);
    MainPopup->setObjectName("MainPopup");
    RestorePopup = buildMenu(*this, new QMenu(this), RestoreMenu);
    RestorePopup->setObjectName("RestorePopup");
    connect(MainPopup, &QMenu::aboutToShow, this, guarded(this, &Tmainform::MainPopupPopup));

    // Radio-style marks; an exclusive group is what draws them so.
    auto* marks = new QActionGroup(this);
    for (int i = 0; i < LevelCatalogue::PlayModeCount; ++i) {
        QAction* item = this->*PlayAsMenu[i].action;
        m_playModeItems[i] = item;
        item->setCheckable(true);
        marks->addAction(item);
        // Choosing an item does not move the mark; only opening the menu does.
        connect(item, &QAction::triggered, this, [this] { setPlayModeMarks(m_markedPlayMode); });
    }
    setPlayModeMarks(0);

    baklist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(baklist, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint& place) {
                m_services.popup(*RestorePopup, baklist->viewport()->mapToGlobal(place));
            }));
}

void Tmainform::FormCreate() {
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
    // The program's working folder, which the game directory dialog starts on; the
    // process's current folder is left as it is.
    platform::setWorkingFolder(ProgramDir);
    // A start folder that is gone holds no backups to show, and costs nothing else.
    if (m_startFolderError)
        reportException(std::exchange(m_startFolderError, nullptr));
    copyBackupNames();
    RadioGroup1Click();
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
    const auto report = [path](int result) {
        if (const auto detail = helpFailureDetail(result, path, platform::fileExists(path)))
            showMessage(HelpMissingText, *detail);
    };
    report(m_services.shellOpen(path, reportLater(this, report)));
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
    levels::tidyLevelFolder(levelDir);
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

// The cursor is busy while a large file is copied on this thread. The button keeps its look:
// pressed only while the mouse holds it, not when the menu, Enter or the wizard copies.
void showBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace

void Tmainform::showCopying(bool copying) {
    showBusy(copying);
}

void Tmainform::showRestoring(bool restoring) {
    showBusy(restoring);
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
    // F1 from whatever control the focus is on: the lists' filter takes it before it comes
    // here, and the play modes and the picture buttons let it through.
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
    return m_drag.isBackgroundAt(local);
}

bool Tmainform::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    return m_drag.nativeEvent(message, result) || QWidget::nativeEvent(eventType, message, result);
}

// The background is the window's handle: a left press moves the window, nothing else.
void Tmainform::mousePressEvent(QMouseEvent* event) {
    m_drag.mousePressEvent(*event);
}

void Tmainform::mouseMoveEvent(QMouseEvent* event) {
    m_drag.mouseMoveEvent(*event);
}

void Tmainform::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.mouseReleaseEvent(*event);
}

} // namespace torvex
