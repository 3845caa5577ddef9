// What a screen reader finds in the six windows, read through Qt's accessibility interfaces,
// which Qt's AT-SPI bridge on Linux and its UI Automation bridge on Windows both serve: every
// control a player can act on has a name and the role of what it is.

#include "ScriptedMessages.h"
#include "ShellStubs.h"
#include "ShellTestMain.h"

#include "about/Taboutform.h"
#include "core/Globals.h"
#include "gamedir/Tavpdirdlg.h"
#include "shell/MainformForWizard.h"
#include "shell/Tmainform.h"
#include "shell/Tsplash.h"
#include "skin/Tskinform.h"
#include "widgets/PictureBox.h"
#include "wizard/Twizard.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <set>

using namespace torvex;
using torvex::test::ScriptedMessages;
using torvex::test::ShellStubs;

namespace {

// The roles of what a player acts on. Scroll bars are left out: they belong to their list and
// go without a name of their own, as the system's own lists' do.
const std::set<QAccessible::Role> ActionableRoles = {
    QAccessible::Button,      QAccessible::PushButton, QAccessible::RadioButton,
    QAccessible::CheckBox,    QAccessible::Link,       QAccessible::List,
    QAccessible::ComboBox,    QAccessible::ListItem,   QAccessible::EditableText,
    QAccessible::SpinBox,     QAccessible::Slider,     QAccessible::MenuItem,
    QAccessible::ButtonMenu,  QAccessible::PageTab,    QAccessible::Table,
    QAccessible::HotkeyField,
};

bool isActionable(QAccessibleInterface* accessible) {
    // A text the player can only read, as the wizard's instructions, is read out as it is.
    if (accessible->role() == QAccessible::EditableText && accessible->state().readOnly)
        return false;
    if (ActionableRoles.count(accessible->role()) > 0)
        return true;
    if (QAccessibleActionInterface* actions = accessible->actionInterface())
        for (const QString& action : actions->actionNames())
            if (action != QAccessibleActionInterface::setFocusAction())
                return true;
    return false;
}

QString describe(QAccessibleInterface* accessible) {
    const QObject* object = accessible->object();
    return QString("%1 (role %2)")
        .arg(object ? object->objectName() + " " + object->metaObject()->className()
                    : accessible->text(QAccessible::Name))
        .arg(int(accessible->role()));
}

// The controls on screen that a player can act on and that have no name, with those that
// could be reached at all.
void walk(QAccessibleInterface* accessible, QStringList& nameless, int& actionable) {
    if (accessible == nullptr || accessible->state().invisible)
        return;
    if (isActionable(accessible)) {
        ++actionable;
        if (accessible->text(QAccessible::Name).trimmed().isEmpty())
            nameless << describe(accessible);
    }
    for (int i = 0; i < accessible->childCount(); ++i)
        walk(accessible->child(i), nameless, actionable);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyActionableControlHasAName();
    void controlsAreWhatTheyShow_data();
    void controlsAreWhatTheyShow();

private:
    void makeWindows();
    QWidget* window(const QString& name) const;

    ShellStubs m_stubs;
    std::unique_ptr<ScriptedMessages> m_messages;
    QTemporaryDir m_folder;
    std::unique_ptr<Tsplash> m_splash;
    std::unique_ptr<Tmainform> m_main;
    std::unique_ptr<Taboutform> m_about;
    std::unique_ptr<Tavpdirdlg> m_gameDir;
    std::unique_ptr<Twizard> m_wizard;
    std::unique_ptr<Tskinform> m_skins;
};

void TestAccessibility::init() {
    resetGlobals();
    m_stubs = ShellStubs();
    m_messages = std::make_unique<ScriptedMessages>();
}

void TestAccessibility::cleanup() {
    wizard = nullptr;
    mainform = nullptr;
    m_skins.reset();
    m_wizard.reset();
    m_gameDir.reset();
    m_about.reset();
    m_main.reset();
    m_splash.reset();
    m_messages.reset(); // fails the test when an expected box never came
}

// All six, shown: a group's title, which names it, comes when its window is first shown.
void TestAccessibility::makeWindows() {
    m_splash = std::make_unique<Tsplash>(Tsplash::Services{[] {}});
    m_main = std::make_unique<Tmainform>(m_stubs.services());
    mainform = m_main.get();
    Taboutform::Services aboutServices;
    aboutServices.shellOpen = [](const std::string&, platform::LaterResult) { return 42; };
    m_about = std::make_unique<Taboutform>(aboutServices);
    m_gameDir = std::make_unique<Tavpdirdlg>();
    m_wizard =
        std::make_unique<Twizard>(Twizard::Services{std::make_unique<MainformForWizard>(*m_main)});
    wizard = m_wizard.get();
    Tskinform::Services skinServices;
    skinServices.folder = (m_folder.path() + "/").toStdString();
    skinServices.skinnedWindow = m_main.get();
    m_skins = std::make_unique<Tskinform>(skinServices);

    // A skins folder with no skin to choose.
    m_messages->expect(BoxKind::Plain, "Skin Loading Error..Check cfg files and dirs");
    for (QWidget* each :
         {static_cast<QWidget*>(m_splash.get()), static_cast<QWidget*>(m_main.get()),
          static_cast<QWidget*>(m_about.get()), static_cast<QWidget*>(m_gameDir.get()),
          static_cast<QWidget*>(m_wizard.get()), static_cast<QWidget*>(m_skins.get())})
        each->show();
    for (QWidget* each :
         {static_cast<QWidget*>(m_splash.get()), static_cast<QWidget*>(m_about.get()),
          static_cast<QWidget*>(m_gameDir.get()), static_cast<QWidget*>(m_wizard.get()),
          static_cast<QWidget*>(m_skins.get())})
        QVERIFY(QTest::qWaitForWindowExposed(each));
}

QWidget* TestAccessibility::window(const QString& name) const {
    if (name == "splash")
        return m_splash.get();
    if (name == "mainform")
        return m_main.get();
    if (name == "aboutform")
        return m_about.get();
    if (name == "avpdirdlg")
        return m_gameDir.get();
    if (name == "wizard")
        return m_wizard.get();
    if (name == "skinform")
        return m_skins.get();
    return nullptr;
}

// Each window in turn, and the wizard on each of its pages.
void TestAccessibility::everyActionableControlHasAName() {
    makeWindows();
    QStringList nameless;
    std::map<QString, int> actionable;
    const auto check = [&](const QString& name) {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window(name));
        QVERIFY2(root, qPrintable(name));
        walk(root, nameless, actionable[name]);
    };
    for (const char* name : {"splash", "mainform", "aboutform", "avpdirdlg", "skinform"})
        check(name);
    const auto click = [this](PictureBox* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    check("wizard"); // game type
    click(m_wizard->nextun);
    check("wizard"); // species
    click(m_wizard->nextun);
    check("wizard"); // level
    click(m_wizard->nextun);
    QCOMPARE(m_stubs.copies, 1);
    check("wizard"); // summary

    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    // Each window was read: the splash has nothing to act on, the others have their controls.
    QCOMPARE(actionable["splash"], 0);
    for (const char* name : {"mainform", "aboutform", "avpdirdlg", "skinform", "wizard"})
        QVERIFY2(actionable[name] >= 3, name);
}

// The name a player hears for each control that shows no text of its own, and its role.
void TestAccessibility::controlsAreWhatTheyShow_data() {
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const int button = QAccessible::Button;
    const int list = QAccessible::List;
    QTest::newRow("copy") << "mainform"
                          << "copyimg" << button << "Copy";
    QTest::newRow("restore") << "mainform"
                             << "restoreimg" << button << "Restore";
    QTest::newRow("about") << "mainform"
                           << "aboutimg" << button << "About";
    QTest::newRow("quit") << "mainform"
                          << "quitimg" << button << "Quit";
    QTest::newRow("menu") << "mainform"
                          << "menub" << button << "Menu";
    QTest::newRow("levels") << "mainform"
                            << "levlist" << list << "Levels";
    QTest::newRow("backups") << "mainform"
                             << "baklist" << list << "Backups";
    QTest::newRow("play modes") << "mainform"
                                << "RadioGroup1" << int(QAccessible::Grouping) << "Play As";
    QTest::newRow("back") << "wizard"
                          << "prevun" << button << "Back";
    QTest::newRow("next") << "wizard"
                          << "nextun" << button << "Next";
    QTest::newRow("cancel") << "wizard"
                            << "cancelunpressed" << button << "Cancel";
    QTest::newRow("minimise") << "wizard"
                              << "minbut" << button << "Minimise";
    QTest::newRow("close") << "wizard"
                           << "quitbut" << button << "Close";
    QTest::newRow("wizard's levels") << "wizard"
                                     << "levlist" << list << "Level";
    QTest::newRow("game types") << "wizard"
                                << "gametype" << int(QAccessible::Grouping)
                                << "I Will Be Playing A:";
    QTest::newRow("skins") << "skinform"
                           << "skinlist" << list << "Skins";
    QTest::newRow("about's close mark") << "aboutform"
                                        << "Shape1" << button << "Close";
    QTest::newRow("home page") << "aboutform"
                               << "Label4" << int(QAccessible::Link) << "Morvane Homepage";
    QTest::newRow("background") << "mainform"
                                << "bgimg" << int(QAccessible::Graphic) << "";
}

void TestAccessibility::controlsAreWhatTheyShow() {
    QFETCH(QString, windowName);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);

    makeWindows();
    auto* widget = window(windowName)->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

TORVEX_SHELL_TEST_MAIN(TestAccessibility)

#include "tst_accessibility.moc"
