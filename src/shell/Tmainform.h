#pragma once
// The main window: an elliptic, borderless window with the play-mode group, the level and
// backup lists, picture buttons and two pop-up menus.

#include "gamedir/GameDirSearch.h"
#include "levels/LevelSwap.h"
#include "platform/shellopen.h"
#include "widgets/BackgroundDrag.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

#include <exception>
#include <functional>
#include <string>

class QAction;
class QFrame;
class QListWidget;
class QMenu;

namespace torvex {

class FileListBox;
class PictureBox;
class RadioGroup;

class Tmainform : public QWidget, public levels::SwapView {
    Q_OBJECT
public:
    // What the window asks of the rest of the program. Tests replace what would open real
    // dialogs, menus or programs.
    struct Services {
        std::function<void(QWidget&)> skinStep;
        std::function<void(gamedir::SearchView&)> searchGameDir;
        std::function<int(const std::string&, platform::LaterResult)> shellOpen; // the help file
        std::function<void(QMenu&, const QPoint&)> popup; // runs the menu until it closes
        std::function<bool(levels::SwapView&)> copyLevel; // whether the level was copied
        std::function<void(levels::SwapView&)> restoreBackup;
        // The other windows, each run until it closes but the wizard, which is only shown.
        std::function<void()> showAbout;
        std::function<void()> chooseGameDir; // the dialog at GameDir, or the nearest folder left
        std::function<void()> askForGameDir; // the dialog as the search leaves it
        std::function<void()> chooseSkin;
        std::function<void()> openWizard; // at its first page
        static Services standard();
    };

    explicit Tmainform(Services services = Services::standard(), QWidget* parent = nullptr);
    ~Tmainform() override;

    // The executable's folder with its trailing separator.
    static std::string programDirectory();

    // Controls.
    PictureBox* bgimg = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QListWidget* levlist = nullptr;
    QListWidget* baklist = nullptr;
    QFrame* Panel1 = nullptr; // holds aboutimg
    QFrame* Panel2 = nullptr; // holds restoreimg
    QFrame* Panel3 = nullptr; // holds copyimg
    QFrame* Panel4 = nullptr; // holds menub
    QFrame* Panel5 = nullptr; // holds quitimg
    PictureBox* copyimg = nullptr;
    PictureBox* restoreimg = nullptr;
    PictureBox* aboutimg = nullptr;
    PictureBox* quitimg = nullptr;
    PictureBox* menub = nullptr;
    PictureBox* copypressed = nullptr;
    PictureBox* copyunpressed = nullptr;
    PictureBox* restpressed = nullptr;
    PictureBox* restunpressed = nullptr;
    torvex::FileListBox* FileListBox = nullptr;

    // Menus.
    QMenu* MainPopup = nullptr;
    QAction* Copy1 = nullptr;
    QAction* N6 = nullptr; // separators: N1 to N6
    QAction* Skins1 = nullptr;
    QAction* Wizard1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Playas1 = nullptr; // "Play &As", the play mode submenu
    QAction* Alien1 = nullptr;
    QAction* Marine1 = nullptr;
    QAction* Predator1 = nullptr;
    QAction* Coop1 = nullptr;
    QAction* Deathmatch1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Restore2 = nullptr;
    QAction* Refresh2 = nullptr;
    QAction* N4 = nullptr;
    QAction* Preferences1 = nullptr; // "Avp &Dir"
    QAction* Help1 = nullptr;
    QAction* N5 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* RestorePopup = nullptr; // baklist's context menu
    QAction* Restore1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Refresh1 = nullptr;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormKeyDown(int key);
    void copyimgMouseDown(Qt::MouseButton button);
    void copyimgMouseUp(Qt::MouseButton button);
    void copyimgClick();
    void restoreimgMouseDown(Qt::MouseButton button);
    void restoreimgMouseUp(Qt::MouseButton button);
    void restoreimgClick();
    void aboutimgClick();
    void quitimgClick();
    void menubMouseDown(Qt::MouseButton button);
    void RadioGroup1Click();
    void MainPopupPopup();
    void Alien1Click();
    void Marine1Click();
    void Predator1Click();
    void Coop1Click();
    void Deathmatch1Click();
    void Refresh1Click();
    void Preferences1Click();
    void Help1Click();
    void Skins1Click();
    void Wizard1Click();
    void Exit1Click();

    // copyimgClick's work, with its result: whether the selected level was copied.
    bool copySelectedLevel();

    // The menu button's menu, where the button opens it; also the keyboard's menu keys.
    void popUpMainMenu();

    // Points the hidden file list at a level folder and shows its backups.
    void showBackupsOf(const std::string& levelDir);

    // levels::SwapView
    int playMode() const override;
    std::optional<std::string> selectedLevel() const override;
    std::optional<std::string> selectedBackup() const override;
    void refreshBackups() override;
    void showCopyReleased() override;
    void showRestoreReleased() override;
    void showCopying(bool copying) override;
    void showRestoring(bool restoring) override;

    // True where a press lands on the background picture and not on a control: the window's
    // drag handle.
    bool isBackgroundAt(QPoint local) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class SearchView : public gamedir::SearchView {
    public:
        explicit SearchView(Tmainform& form) : m_form(form) {}
        void showBackupsOf(const std::string& levelDir) override;
        void askForGameDir() override;

    private:
        Tmainform& m_form;
    };

    void buildControls();
    void buildPlayModeGroup();
    void buildKeyboardButtons();
    void buildMenus();
    void copyBackupNames();
    void setPlayModeMarks(int playMode);
    void menuFromKeyboard(bool byKeyPress);

    Services m_services;
    SearchView m_searchView{*this};
    QAction* m_playModeItems[5] = {};
    int m_markedPlayMode = 0;              // the play mode whose item carries the mark
    std::exception_ptr m_startFolderError; // the start folder could not be read
    bool m_shownBefore = false;
    BackgroundDrag m_drag{*this};
    // The last opening of the main menu from the keyboard: when it ended and how it was asked.
    QElapsedTimer m_keyboardMenuEnded;
    bool m_keyboardMenuByKeyPress = false;
    bool m_keyboardMenuOpen = false;
};

extern Tmainform* mainform;

} // namespace torvex
