// The skin chooser: its controls, what each showing lists and pre-selects, the selection step
// from the mouse and the arrow keys, Preview, OK, Cancel, the close box and Get New Skins.

#include "DesktopPalettes.h"
#include "ScriptedMessages.h"
#include "SkinFixtures.h"
#include "TestFiles.h"
#include "WidgetProbes.h"
#include "core/Globals.h"
#include "core/Links.h"
#include "skin/SkinConfig.h"
#include "skin/Tskinform.h"
#include "widgets/PaletteTitleStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace torvex;
using namespace torvex::test;

namespace {

// The five rows the values list holds before any skin has been read, one per name row in ListBox2;
// they are expected again whenever a showing preselects nothing.
const QStringList placeholderRows = {"Default", "Guy Who Created Skin",
                                     "His Email, or Not Specified", links::HomePage,
                                     "The Default Skin!"};

} // namespace

// Each slot runs with a fresh temporary program folder holding an empty skins folder, a fresh
// script of expected message boxes and a fresh PictureWindow. makeForm hands the dialog these
// through its Services, so the dialog's file reads, shell calls and picture changes can all be
// checked.
class SkinformTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsAtTheirPlaces();
    void panelReadsOnEveryDesktop_data();
    void panelReadsOnEveryDesktop();
    void showListsAndPreselects_data();
    void showListsAndPreselects();
    void skinsFolderIsReadOncePerRun();
    void missingSkinsFolder();
    void selectionStep_data();
    void selectionStep();
    void arrowKeysRunTheStepForEveryEntry();
    void previewAppliesWithoutStoring();
    void enterAppliesNothingOnlyButtonsDo();
    void readableUnderADarkPalette();
    void valuesFitTheirColumn_data();
    void valuesFitTheirColumn();
    void okStoresOnlyWhilePreviewIsEnabled_data();
    void okStoresOnlyWhilePreviewIsEnabled();
    void okWithABrokenSkinStaysOpen();
    void cancelGoesBackToTheShownSkin_data();
    void cancelGoesBackToTheShownSkin();
    void cancelWithNothingSelectedPutsThePicturesBack();
    void closeBoxChangesNothingBack();
    void defaultStartPreselectsDefaultEveryTime();
    void folderNameThatIsNotUtf8();
    void getNewSkins_data();
    void getNewSkins();

private:
    // Builds the dialog and keeps ownership in m_form; a second call destroys the earlier dialog
    // and replaces it.
    Tskinform& makeForm();
    // Ends in a slash so that callers append a folder or file name directly, as in skins() + "a".
    QString skins() const { return m_dir->path() + "/skins/"; }
    // The stored choice as raw bytes, e.g. "a\r\n"; tests compare it byte for byte, line end
    // included.
    QByteArray currentSkinFile() const { return contentOf(m_dir->path() + "/currentskin.cfg"); }

    // m_opened collects every target passed to the dialog's shellOpen, in call order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<PictureWindow> m_window;
    std::unique_ptr<Tskinform> m_form;
    std::vector<std::string> m_opened;
    int m_shellResult = 42;
    // Taken at init, so cleanup can put the process's folder back and showListsAndPreselects can
    // check that reading the skins folder left it unchanged.
    QString m_startDir;
};

// resetGlobals runs before anything else, so no global such as CurrentSkin or DefaultSkinActive
// set by an earlier slot carries over into this one.
void SkinformTest::init() {
    resetGlobals();
    m_startDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every slot starts with an empty skins folder. missingSkinsFolder removes it again to get the
    // failing case.
    QVERIFY(QDir(m_dir->path()).mkdir("skins"));
    m_messages = std::make_unique<ScriptedMessages>();
    m_window = std::make_unique<PictureWindow>();
    m_opened.clear();
    // getNewSkins changes the shell's result, so it is set back to 42 for the next slot.
    m_shellResult = 42;
}

// The order matters. The dialog goes first, since it was given a raw pointer to m_window. The
// message script goes next, and its destructor checks for boxes that were expected but never came.
// The current folder is restored before the temporary folder is removed, so the process is not
// left in a folder that is about to vanish.
void SkinformTest::cleanup() {
    m_form.reset();
    m_messages.reset(); // fails the test when an expected box never came
    m_window.reset();
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

Tskinform& SkinformTest::makeForm() {
    Tskinform::Services services;
    services.folder = (m_dir->path() + "/").toStdString();
    // The LaterResult argument is ignored; the lambda only records the target and returns whatever
    // m_shellResult holds at the time of the call.
    services.shellOpen = [this](const std::string& target, torvex::platform::LaterResult) {
        m_opened.push_back(target);
        return m_shellResult;
    };
    services.skinnedWindow = m_window.get();
    m_form = std::make_unique<Tskinform>(services);
    return *m_form;
}

// Checks the dialog as built, before it is ever shown. Each rectangle is relative to the expected
// parent, so a control moved to another group fails on its parent first.
void SkinformTest::controlsAtTheirPlaces() {
    Tskinform& form = makeForm();
    QCOMPARE(form.windowTitle(), QString("skinform"));
    QCOMPARE(form.pos(), QPoint(200, 108));
    QCOMPARE(form.font().family(), QString("MS Sans Serif"));
    QCOMPARE(form.font().pixelSize(), 11);
    const std::vector<std::tuple<QWidget*, QWidget*, QRect>> places = {
        {form.GroupBox1, &form, {8, 8, 409, 209}},
        {form.skinlist, form.GroupBox1, {8, 24, 105, 145}},
        {form.preview, form.GroupBox1, {8, 176, 105, 25}},
        {form.Button1, form.GroupBox1, {120, 176, 97, 25}},
        {form.GroupBox2, form.GroupBox1, {120, 16, 281, 153}},
        {form.ListBox2, form.GroupBox2, {8, 24, 81, 121}},
        {form.skindata, form.GroupBox2, {96, 24, 177, 121}},
        {form.skindirlist, form.GroupBox1, {208, 120, 57, 33}},
        {form.Button4, &form, {264, 224, 75, 25}},
        {form.Button5, &form, {344, 224, 75, 25}},
    };
    // The parent is compared before the geometry, because a rectangle means nothing once the
    // control sits in a different parent.
    for (const auto& [control, parent, place] : places) {
        QCOMPARE(control->parentWidget(), parent);
        QCOMPARE(control->geometry(), place);
    }
    // The titles come when the window is first shown (below).
    QCOMPARE(form.GroupBox1->title(), QString());
    QVERIFY(!form.GroupBox2->isEnabled());
    QCOMPARE(form.preview->text(), QString("Preview"));
    QVERIFY(!form.preview->isEnabled());
    QCOMPARE(form.Button1->text(), QString("Get New Skins"));
    QCOMPARE(form.Button4->text(), QString("&OK"));
    QCOMPARE(form.Button5->text(), QString("&Cancel"));
    QVERIFY(form.skindirlist->isHidden());
    QCOMPARE(itemsOf(form.ListBox2),
             (QStringList{"Skin Name:", "Creator:", "Email:", "Home Page:", "Desc:"}));
    QCOMPARE(itemsOf(form.skindata), placeholderRows);
    // Both the names list and the values list use the same font and a row height of 19 pixels for
    // the 16-pixel font.
    for (QListWidget* list : {form.ListBox2, form.skindata}) {
        QCOMPARE(list->font().family(), QString("Times New Roman"));
        QCOMPARE(list->font().pixelSize(), 16);
        QCOMPARE(list->item(0)->sizeHint().height(), 19);
        // The group is disabled, yet the rows keep their colours (panelReadsOnEveryDesktop).
        QCOMPARE(list->palette().color(QPalette::Disabled, QPalette::Text),
                 list->palette().color(QPalette::Active, QPalette::Text));
    }
    // Before the first showing the saved index is 0. Showing sets it to the preselected row, or to
    // -1 when nothing is preselected.
    QCOMPARE(form.SavedSkinIndex, 0);
}

// The property panel on the desktop's button face, light or dark: names in black, values in
// red, each as far lightened or darkened as the face needs, and the heading of the disabled
// group in the dialog's own text colour, not greyed out. The contrast is measured on the
// colours drawn, as WCAG measures it, also after the desktop's theme changed under a shown
// dialog.
void SkinformTest::panelReadsOnEveryDesktop_data() {
    // When change is false, changedTo is an empty QPalette and is never applied.
    QTest::addColumn<QPalette>("desktop");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QPalette>("changedTo"); // the theme chosen while the dialog is open
    QTest::newRow("light") << lightDesktop() << false << QPalette();
    QTest::newRow("dark") << darkDesktop() << false << QPalette();
    QTest::newRow("light, then dark") << lightDesktop() << true << darkDesktop();
    QTest::newRow("dark, then light") << darkDesktop() << true << lightDesktop();
}

// The palette is restored through a scope guard, so later slots get the old palette back even when
// a QVERIFY returns early. The skins folder is empty here, so showing always raises the loading
// error box, which is therefore expected before show().
void SkinformTest::panelReadsOnEveryDesktop() {
    QFETCH(QPalette, desktop);
    QFETCH(bool, change);
    QFETCH(QPalette, changedTo);
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QApplication::setPalette(desktop);
    Tskinform& form = makeForm();
    m_messages->expect(BoxKind::Plain, "Skin Loading Error..Check cfg files and dirs");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // QTRY_COMPARE polls, because the new application palette reaches the dialog only through
    // events. After the change, desktop holds the new palette, so all later checks use the theme
    // now in force.
    if (change) {
        // The desktop's new colours come through the event loop.
        QApplication::setPalette(changedTo);
        desktop = changedTo;
        QTRY_COMPARE(form.palette().color(QPalette::Button), desktop.color(QPalette::Button));
    }
    // The lists' disabled background must be the button face itself, so the contrast is measured
    // against exactly what is drawn behind the text.
    const QColor face = desktop.color(QPalette::Button);
    for (QListWidget* list : {form.ListBox2, form.skindata}) {
        const QPalette drawn = list->palette();
        QCOMPARE(drawn.color(QPalette::Disabled, QPalette::Base), face);
        const QColor ink = drawn.color(QPalette::Disabled, QPalette::Text);
        const double contrast = contrastRatio(ink, face);
        QVERIFY2(
            contrast >= 4.5,
            qPrintable(
                QString("%1 on %2: %3:1").arg(ink.name(), face.name()).arg(contrast, 0, 'f', 2)));
        // The hue test accepts reds on both sides of zero. Hue 359 gives 359 % 359 = 0 and passes,
        // hue 2 passes, and hue 3 fails. A saturation above zero rules out the -1 hue that Qt
        // reports for greys.
        if (list == form.skindata)
            QVERIFY2(ink.hslSaturation() > 0 && std::abs(ink.hslHue() % 359) <= 2,
                     qPrintable(ink.name())); // red
        else
            QCOMPARE(ink.hslSaturation(), 0); // black, or the grey that reads there
    }
    // The heading, in the colour the program's style draws a disabled group's title with.
    const PaletteTitleStyle titles(QStyleFactory::create("fusion"));
    // initFrom reads the state from the disabled GroupBox2, so State_Enabled is off, as the
    // QVERIFY confirms. The style then answers with the colour it uses for a disabled title,
    // returned as an int that holds a QRgb.
    QStyleOptionGroupBox option;
    option.initFrom(form.GroupBox2);
    QVERIFY(!option.state.testFlag(QStyle::State_Enabled));
    const QColor heading = QColor::fromRgba(
        QRgb(titles.styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, form.GroupBox2)));
    const QColor window = desktop.color(QPalette::Window);
    // The heading is drawn on the window colour, not on the button face, so it is measured against
    // that.
    const double contrast = contrastRatio(heading, window);
    QVERIFY2(
        contrast >= 4.5,
        qPrintable(
            QString("%1 on %2: %3:1").arg(heading.name(), window.name()).arg(contrast, 0, 'f', 2)));
}

// The folders are made in the order thermal, default, Hive, but they are listed bracketed and
// sorted without regard to case. A selected value of -1 means nothing is preselected and a box is
// expected, whose detail should match why. In why, %2 stands for the skins folder without its
// trailing slash.
void SkinformTest::showListsAndPreselects_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("defaultActive");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("why"); // beneath the message when nothing is selected
    const QStringList three = {"thermal", "default", "Hive"};
    const QStringList listed = {"[default]", "[Hive]", "[thermal]"};
    // missing.arg fills only %1, the lowest placeholder, leaving %2 to be replaced in
    // showListsAndPreselects; for example, "hive" yields "There is no folder named \"hive\" in %2
    // ...".
    const QString missing = "There is no folder named \"%1\" in %2 (a name must match in case too)";
    QTest::newRow("default active") << three << true << "thermal" << listed << 0 << "";
    QTest::newRow("current skin") << three << false << "thermal" << listed << 2 << "";
    // The current skin "hive" is not found because only the folder "Hive" exists: names must match
    // exactly, case included.
    QTest::newRow("current skin with case")
        << three << false << "hive" << listed << -1 << missing.arg("hive");
    QTest::newRow("first run, no current skin")
        << three << false << "" << listed << -1 << "No skin has been chosen yet";
    // With DefaultSkinActive set, the dialog looks for a folder named exactly "default", so
    // "Default" is not preselected, and the detail names "default".
    QTest::newRow("Default is not default")
        << QStringList{"Default", "Hive"} << true << "" << QStringList{"[Default]", "[Hive]"} << -1
        << missing.arg("default");
    QTest::newRow("no skins") << QStringList{} << false << "default" << QStringList{} << -1
                              << missing.arg("default");
}

void SkinformTest::showListsAndPreselects() {
    QFETCH(QStringList, folders);
    QFETCH(bool, defaultActive);
    QFETCH(QString, current);
    QFETCH(QStringList, listed);
    QFETCH(int, selected);
    QFETCH(QString, why);
    for (const QString& folder : folders)
        makeFlatSkin(skins() + folder, Qt::red);
    // Files in the skins folder are not skins; hidden folders are not listed.
    put(skins() + "readme.txt", "x");
    QVERIFY(QDir(skins()).mkdir(".hidden"));
    DefaultSkinActive = defaultActive;
    CurrentSkin = current.toStdString();
    // The error box is scripted only for the rows where nothing gets preselected.
    if (selected < 0)
        m_messages->expect(BoxKind::Plain, "Skin Loading Error..Check cfg files and dirs");

    Tskinform& form = makeForm();
    form.show();
    QCOMPARE(form.GroupBox1->title(), QString("Skins:"));
    QCOMPARE(form.GroupBox2->title(), QString("Selected Skin Properties:"));
    QCOMPARE(itemsOf(form.skinlist), listed);
    QCOMPARE(selectedRowOf(form.skinlist), selected);
    QCOMPARE(form.SavedSkinIndex, selected);
    if (selected >= 0) {
        // mid(1).chopped(1) strips the brackets, so "[thermal]" becomes "thermal", the name
        // CurrentSkin must then hold.
        QCOMPARE(QString::fromStdString(CurrentSkin), listed[selected].mid(1).chopped(1));
        QCOMPARE(itemsOf(form.skindata), descriptionLines(listed[selected].mid(1).chopped(1)));
        QVERIFY(form.preview->isEnabled());
    } else {
        // The detail of the first box shown is compared, with %2 replaced by the skins path
        // without its trailing slash.
        QCOMPARE(QString::fromStdString(m_messages->shown().at(0).detail),
                 QString(why).replace("%2", m_dir->path() + "/skins"));
        QCOMPARE(QString::fromStdString(CurrentSkin), current);
        QCOMPARE(itemsOf(form.skindata), placeholderRows);
        QVERIFY(!form.preview->isEnabled());
    }
    // Reading the skins folder leaves the process's current folder as it was.
    QCOMPARE(QDir::currentPath(), m_startDir);
    // Nothing is applied by showing.
    QCOMPARE(m_window->colour("bgimg"), m_window->builtIn("bgimg"));
}

void SkinformTest::skinsFolderIsReadOncePerRun() {
    makeFlatSkin(skins() + "a", Qt::red);
    makeFlatSkin(skins() + "b", Qt::blue);
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    form.hide();
    makeFlatSkin(skins() + "c", Qt::green);
    QVERIFY(QDir(skins() + "b").removeRecursively());
    CurrentSkin = "b";
    m_messages->expect(BoxKind::Plain, "Skin.cfg in that dir not found or incorrect!");
    form.show();
    QCOMPARE(itemsOf(form.skinlist), (QStringList{"[a]", "[b]"}));
    QCOMPARE(selectedRowOf(form.skinlist), 1);
    QCOMPARE(itemsOf(form.skindata), QStringList{"SKIN FILE ERROR"});
    QVERIFY(!form.preview->isEnabled());
}

// When the skins folder is missing, the list is empty and nothing is preselected. The detail
// begins with the folder path without its trailing slash and ends with the system's text for
// ENOENT.
void SkinformTest::missingSkinsFolder() {
    QVERIFY(QDir(skins()).removeRecursively());
    m_messages->expect(BoxKind::Plain, "Skin Loading Error..Check cfg files and dirs");
    Tskinform& form = makeForm();
    form.show();
    QCOMPARE(form.skinlist->count(), 0);
    QCOMPARE(form.SavedSkinIndex, -1);
    // Why, beneath the message: the folder as it was asked for and the system's reason.
    const std::string reason = m_messages->shown().at(0).detail;
    QVERIFY2(reason.starts_with("Cannot read the folder " + skins().chopped(1).toStdString()) &&
                 reason.ends_with(": No such file or directory"),
             reason.c_str());
    form.hide();
    // Made while the program runs: read at the next showing, since nothing was read before.
    makeFlatSkin(skins() + "late", Qt::red);
    CurrentSkin = "late";
    form.show();
    QCOMPARE(itemsOf(form.skinlist), QStringList{"[late]"});
    QCOMPARE(form.SavedSkinIndex, 0);
}

// A null config means no skin.cfg is written at all; an empty but non-null array would write an
// empty file. message is empty when the selection should succeed, and no box is expected then.
void SkinformTest::selectionStep_data() {
    QTest::addColumn<QByteArray>("config"); // null: no skin.cfg
    QTest::addColumn<bool>("previewBefore");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("previewAfter");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail"); // how the detail line beneath the message begins
    const QString refused = "Skin.cfg in that dir not found or incorrect!";
    const QStringList error = {"SKIN FILE ERROR"};
    // The first line "//x" is a comment and is skipped. The five lines after it fill the values
    // rows, and the empty third line stays as an empty row rather than being dropped.
    QTest::newRow("five description lines")
        << QByteArray("//x\r\nN\r\nC\r\n\r\nH\r\nD\r\nbg.bmp\r\n") << false
        << QStringList{"N", "C", "", "H", "D"} << true << "picked"
        << ""
        << "";
    QTest::newRow("no skin.cfg") << QByteArray() << true << error << false << "picked" << refused
                                 << "There is no file %1/skin.cfg";
    // A skin.cfg that cannot be read is reported like a missing one, with the reason, and the
    // skin shown before stays current: its description goes, and Preview cannot load this one.
    QTest::newRow("three lines, preview was on")
        << QByteArray("N\r\nC\r\nE\r\n") << true << error << false << "good" << refused
        << "Cannot read skin %1: skin.cfg has no data line 4";
    QTest::newRow("three lines, preview was off")
        << QByteArray("N\r\nC\r\nE") << false << error << false << "good" << refused
        << "Cannot read skin %1: skin.cfg has no data line 4";
    QTest::newRow("no line end") << QByteArray("hive") << true << error << false << "good"
                                 << refused << "Cannot read skin %1: skin.cfg has no data line 2";
    // (1 << 20) + 1 = 1048577 bytes, one byte over the 1 MiB limit named in the detail.
    QTest::newRow("over 1 MB") << QByteArray((1 << 20) + 1, '/') << true << error << false << "good"
                               << refused << "Cannot read the file %1/skin.cfg: it is over 1 MiB";
}

// Row 1 is "[picked]", since "[good]" sorts before it. Preview is forced into its starting state
// first, so the rows show that the selection step itself turns it on or off. When the step fails,
// CurrentSkin stays "good".
void SkinformTest::selectionStep() {
    QFETCH(QByteArray, config);
    QFETCH(bool, previewBefore);
    QFETCH(QStringList, rows);
    QFETCH(bool, previewAfter);
    QFETCH(QString, current);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    makeFlatSkin(skins() + "good", Qt::red);
    QVERIFY(QDir(skins()).mkdir("picked"));
    if (!config.isNull())
        put(skins() + "picked/skin.cfg", config);
    CurrentSkin = "good";
    Tskinform& form = makeForm();
    form.show();
    QCOMPARE(itemsOf(form.skindata), descriptionLines("good"));
    form.preview->setEnabled(previewBefore);

    if (!message.isEmpty())
        m_messages->expect(BoxKind::Plain, message.toStdString());
    QTest::mouseClick(form.skinlist->viewport(), Qt::LeftButton, {},
                      form.skinlist->visualItemRect(form.skinlist->item(1)).center());
    QCOMPARE(selectedRowOf(form.skinlist), 1);
    QCOMPARE(QString::fromStdString(CurrentSkin), current);
    QCOMPARE(itemsOf(form.skindata), rows);
    QCOMPARE(form.preview->isEnabled(), previewAfter);
    if (!message.isEmpty()) {
        // back() is the last box shown, the one raised by the click. The detail is checked by
        // prefix only, since any reason after it may vary.
        const std::string shown = m_messages->shown().back().detail;
        QVERIFY2(shown.starts_with(detail.arg(m_dir->path() + "/skins/picked").toStdString()),
                 shown.c_str());
    }
    // When Preview stays off, the rest checks that OK then closes the dialog without writing
    // currentskin.cfg and without touching the pictures.
    if (previewAfter)
        return;
    // OK then closes without applying or storing anything.
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!QFile::exists(m_dir->path() + "/currentskin.cfg"));
    QCOMPARE(m_window->colour("bgimg"), m_window->builtIn("bgimg"));
}

// Folders b and c have no skin.cfg. The three Down presses from [a] pass through [b], [c] and [d],
// and each one runs the selection step: exactly two boxes come, one for b and one for c, and the
// step ends on d with its description and Preview on.
void SkinformTest::arrowKeysRunTheStepForEveryEntry() {
    makeFlatSkin(skins() + "a", Qt::red);
    QVERIFY(QDir(skins()).mkdir("b"));
    QVERIFY(QDir(skins()).mkdir("c"));
    makeFlatSkin(skins() + "d", Qt::blue);
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    form.skinlist->setFocus();
    m_messages->expect(BoxKind::Plain, "Skin.cfg in that dir not found or incorrect!");
    m_messages->expect(BoxKind::Plain, "Skin.cfg in that dir not found or incorrect!");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.skinlist, Qt::Key_Down);
    QCOMPARE(m_messages->shown().size(), std::size_t(2));
    QCOMPARE(CurrentSkin, std::string("d"));
    QCOMPARE(itemsOf(form.skindata), descriptionLines("d"));
    QVERIFY(form.preview->isEnabled());
}

// Preview puts the blue pictures on the window and leaves the dialog open, while the stored choice
// keeps its earlier bytes "a\r\n".
void SkinformTest::previewAppliesWithoutStoring() {
    makeFlatSkin(skins() + "a", Qt::red);
    makeFlatSkin(skins() + "b", Qt::blue);
    put(m_dir->path() + "/currentskin.cfg", "a\r\n");
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    form.skinlist->setCurrentRow(1);
    QTest::mouseClick(form.preview, Qt::LeftButton);
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::blue));
    QCOMPARE(m_window->colour("copyimg"), QColor(Qt::blue));
    QVERIFY(form.isVisible());
    QCOMPARE(currentSkinFile(), QByteArray("a\r\n"));
}

// No button is the dialog's default: Enter in the list neither previews nor raises a broken
// skin's error; a button the keyboard reaches is pressed with Space.
void SkinformTest::enterAppliesNothingOnlyButtonsDo() {
    // broken has a skin.cfg but a copypressed.bmp that is not a picture; only loading the skin
    // would report it.
    makeFlatSkin(skins() + "a", Qt::red);
    makeFlatSkin(skins() + "b", Qt::blue);
    makeFlatSkin(skins() + "broken", Qt::green);
    put(skins() + "broken/copypressed.bmp", "not a picture");
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.skinlist->setFocus();
    QWindow* window = form.windowHandle();

    QTest::keyClick(window, Qt::Key_Down); // [b]
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Down); // [broken]: no error, since nothing is loaded
    // Both the main Return key and the keypad Enter, which carries KeypadModifier, are tried;
    // neither one applies anything nor closes the dialog.
    QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(form.skinlist->currentItem()->text(), QString("[broken]"));
    QCOMPARE(m_window->colour("bgimg"), m_window->builtIn("bgimg"));
    QVERIFY(form.isVisible());

    QTest::keyClick(window, Qt::Key_Up); // [b]
    form.preview->setFocus();
    // Space on the focused Preview button presses it: b's blue is applied, yet nothing is stored.
    QTest::keyClick(window, Qt::Key_Space);
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::blue));
    QVERIFY(!QFile::exists(m_dir->path() + "/currentskin.cfg"));
}

// Under a dark desktop palette the rows whose text colours are fixed keep the light face they
// were designed on, and the lists that take the system's colours take them for text and
// background alike: every text stands out from what is drawn behind it.
void SkinformTest::readableUnderADarkPalette() {
    // Only six roles are set on the dark palette; every other role keeps the default that a fresh
    // QPalette gives.
    makeFlatSkin(skins() + "a", Qt::red);
    CurrentSkin = "a";
    const QPalette light = QApplication::palette();
    QPalette dark;
    const std::pair<QPalette::ColorRole, QColor> darkColours[] = {
        {QPalette::Window, QColor(0x35, 0x35, 0x35)},
        {QPalette::WindowText, QColor(0xee, 0xee, 0xee)},
        {QPalette::Base, QColor(0x24, 0x24, 0x24)},
        {QPalette::Text, QColor(0xee, 0xee, 0xee)},
        {QPalette::Button, QColor(0x2a, 0x2a, 0x2a)},
        {QPalette::ButtonText, QColor(0xee, 0xee, 0xee)}};
    for (const auto& [role, colour] : darkColours)
        dark.setColor(role, colour);
    QApplication::setPalette(dark);
    // The guard is created only after the dark palette is set, yet the light one is restored on
    // any exit from the slot.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    Tskinform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Contrast as the web's accessibility guidelines measure it. The designed red on the button
    // face reaches 3.5, their least for large text being 3; black on dark grey is 1.5.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](QColor a, QColor b) {
        const double la = luminance(a) + 0.05;
        const double lb = luminance(b) + 0.05;
        return la > lb ? la / lb : lb / la;
    };
    for (QListWidget* list : {form.ListBox2, form.skindata, form.skinlist}) {
        // The background as drawn, at the list's right edge where no row text reaches.
        const QImage drawn = list->viewport()->grab().toImage();
        const QColor behind = drawn.pixelColor(drawn.width() - 2, drawn.height() - 2);
        const QColor ink = list->palette().color(QPalette::Disabled, QPalette::Text);
        const QColor activeInk = list->palette().color(QPalette::Active, QPalette::Text);
        // A disabled list draws its disabled text colour and an enabled one its active colour, so
        // the colour actually drawn is the one tested. The bar here is 3.0, the large-text
        // minimum.
        const QColor shown = list->isEnabled() ? activeInk : ink;
        QVERIFY2(contrast(shown, behind) >= 3.0,
                 qPrintable(
                     QString("%1: %2 on %3").arg(list->objectName(), shown.name(), behind.name())));
    }
}

// The values column is 177 pixels wide and cuts what does not fit: the addresses the program
// writes or ships are chosen to fit it in its font (all of them under the example domains).
void SkinformTest::valuesFitTheirColumn_data() {
    // The values rows are checked either for one skin or for the placeholder rows shown before any
    // selection.
    QTest::addColumn<QString>("skin"); // a shipped skin, "default" written by the program, or
                                       // "" for the rows shown before any selection
    QTest::newRow("before a selection") << "";
    QTest::newRow("the default skin") << "default";
    QTest::newRow("hive") << "hive";
    QTest::newRow("thermal") << "thermal";
}

void SkinformTest::valuesFitTheirColumn() {
    QFETCH(QString, skin);
    // The program's own default skin.cfg is written from skin::defaultSkinConfig(), while hive and
    // thermal are copied from the shipped skins folder named by TORVEX_SHIPPED_SKINS.
    if (skin == "default") {
        QVERIFY(QDir(skins()).mkdir("default"));
        put(skins() + "default/skin.cfg", QByteArray::fromStdString(skin::defaultSkinConfig()));
    } else if (!skin.isEmpty()) {
        QVERIFY(QDir(skins()).mkdir(skin));
        QVERIFY(QFile::copy(QString(TORVEX_SHIPPED_SKINS) + "/" + skin + "/skin.cfg",
                            skins() + skin + "/skin.cfg"));
    }
    CurrentSkin = skin.toStdString();
    Tskinform& form = makeForm();
    // Without a skin the dialog is never shown, so the values list still holds the placeholder
    // rows.
    if (!skin.isEmpty())
        form.show();
    QCOMPARE(form.skindata->count(), 5);
    const QFontMetrics metrics(form.skindata->font());
    // The style's margin on either side of a row's text.
    const int room = form.skindata->width() - 2 * 3;
    // The e-mail and home page rows; the placeholder "His Email, or Not Specified" is the
    // dialog's own text, and is cut as it was designed.
    for (int row : {2, 3}) {
        const QString value = form.skindata->item(row)->text();
        // Only values under the example domains are measured; other text in these rows is skipped.
        if (!value.contains("example."))
            continue;
        QVERIFY2(metrics.horizontalAdvance(value) <= room,
                 qPrintable(QString("%1: %2 px").arg(value).arg(metrics.horizontalAdvance(value))));
    }
}

// For nocfg the selection step fails and Preview turns off, so OK stores nothing and the file
// keeps "a\r\n"; still, CurrentSkin ends as "nocfg", as pick says.
void SkinformTest::okStoresOnlyWhilePreviewIsEnabled_data() {
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("applied");
    QTest::newRow("a skin") << "b" << QByteArray("b\r\n") << true;
    QTest::newRow("the default skin") << "default" << QByteArray("default\r\n") << true;
    QTest::newRow("folder without skin.cfg") << "nocfg" << QByteArray("a\r\n") << false;
}

void SkinformTest::okStoresOnlyWhilePreviewIsEnabled() {
    QFETCH(QString, pick);
    QFETCH(QByteArray, stored);
    QFETCH(bool, applied);
    makeFlatSkin(skins() + "a", Qt::red);
    makeFlatSkin(skins() + "b", Qt::blue);
    makeFlatSkin(skins() + "default", Qt::blue);
    QVERIFY(QDir(skins()).mkdir("nocfg"));
    put(m_dir->path() + "/currentskin.cfg", "a\r\n");
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    if (pick == "nocfg")
        m_messages->expect(BoxKind::Plain, "Skin.cfg in that dir not found or incorrect!");
    // The row is found by its bracketed name. The cast to int is needed because indexOf returns
    // qsizetype.
    form.skinlist->setCurrentRow(int(itemsOf(form.skinlist).indexOf("[" + pick + "]")));
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(currentSkinFile(), stored);
    QCOMPARE(CurrentSkin, pick.toStdString());
    QCOMPARE(m_window->colour("bgimg"), applied ? QColor(Qt::blue) : m_window->builtIn("bgimg"));
    // The program folder holds exactly the stored choice and the skins folder afterwards: no other
    // file is left beside them.
    QCOMPARE(everything(m_dir->path()), (QStringList{"currentskin.cfg", "skins"}));
}

// Pictures load in slot order and stop at the damaged one. bgimg already shows blue, while
// copypressed keeps its built-in colour. The error comes as an ErrorReport box naming the file,
// and the dialog stays open without storing the choice.
void SkinformTest::okWithABrokenSkinStaysOpen() {
    makeFlatSkin(skins() + "a", Qt::red);
    makeFlatSkin(skins() + "broken", Qt::blue);
    put(skins() + "broken/copypressed.bmp", "not a picture");
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    form.skinlist->setCurrentRow(1);
    const std::string picture = (skins() + "broken/copypressed.bmp").toStdString();
    m_messages->expect(BoxKind::ErrorReport,
                       "Cannot load picture " + picture + ": it is not a BMP file.");
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QVERIFY(!QFile::exists(m_dir->path() + "/currentskin.cfg"));
    // Loaded up to the damaged picture.
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::blue));
    QCOMPARE(m_window->colour("copypressed"), m_window->builtIn("copypressed"));
}

// Esc is the keyboard's Cancel, wherever the focus is in the dialog.
void SkinformTest::cancelGoesBackToTheShownSkin_data() {
    // how is either "button" or the object name of the control that takes the focus before Esc is
    // pressed.
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Esc in the list") << "skinlist";
    QTest::newRow("Esc on Preview") << "preview";
}

void SkinformTest::cancelGoesBackToTheShownSkin() {
    QFETCH(QString, how);
    makeFlatSkin(skins() + "a", Qt::red);
    makeFlatSkin(skins() + "b", Qt::blue);
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    form.skinlist->setCurrentRow(1);
    QTest::mouseClick(form.preview, Qt::LeftButton);
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::blue));
    if (how == "button") {
        QTest::mouseClick(form.Button5, Qt::LeftButton);
    } else {
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The control is found by its object name, "skinlist" or "preview".
        auto* focus = form.findChild<QWidget*>(how);
        focus->setFocus();
        // Focus changes arrive through events, so the check polls until the control really has it
        // before Esc is sent.
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_Escape);
    }
    QVERIFY(!form.isVisible());
    QCOMPARE(CurrentSkin, std::string("a"));
    QCOMPARE(selectedRowOf(form.skinlist), 0);
    QCOMPARE(itemsOf(form.skindata), descriptionLines("a"));
    // Re-applied even though "a" itself was never previewed.
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::red));
    QVERIFY(!QFile::exists(m_dir->path() + "/currentskin.cfg"));
}

// CurrentSkin names a folder that does not exist, so nothing is preselected and the saved index is
// -1. menub fits itself to its picture, so previewing b resizes it to 6 by 4. Cancel then restores
// every built-in picture, menub's 5 by 3 size with it, and leaves nothing selected.
void SkinformTest::cancelWithNothingSelectedPutsThePicturesBack() {
    makeFlatSkin(skins() + "b", Qt::blue);
    CurrentSkin = "gone";
    m_messages->expect(BoxKind::Plain, "Skin Loading Error..Check cfg files and dirs");
    Tskinform& form = makeForm();
    form.show();
    QCOMPARE(form.SavedSkinIndex, -1);
    form.skinlist->setCurrentRow(0);
    QTest::mouseClick(form.preview, Qt::LeftButton);
    QCOMPARE(m_window->colour("menub"), QColor(Qt::blue));
    QCOMPARE(m_window->box("menub")->size(), QSize(6, 4));
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(CurrentSkin, std::string("gone"));
    QCOMPARE(selectedRowOf(form.skinlist), -1);
    for (const char* name : {"bgimg", "copyimg", "menub", "quitimg"})
        QCOMPARE(m_window->colour(name), m_window->builtIn(name));
    QCOMPARE(m_window->box("menub")->size(), QSize(5, 3));
}

// The close box is not Cancel: the previewed skin b stays applied and stays in CurrentSkin, while
// the stored file keeps "a\r\n".
void SkinformTest::closeBoxChangesNothingBack() {
    makeFlatSkin(skins() + "a", Qt::red);
    makeFlatSkin(skins() + "b", Qt::blue);
    put(m_dir->path() + "/currentskin.cfg", "a\r\n");
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    form.skinlist->setCurrentRow(1);
    QTest::mouseClick(form.preview, Qt::LeftButton);
    form.close();
    QVERIFY(!form.isVisible());
    QCOMPARE(CurrentSkin, std::string("b"));
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::blue));
    QCOMPARE(currentSkinFile(), QByteArray("a\r\n"));
}

// With DefaultSkinActive set, each showing preselects [default] (row 1 after [b]), even after OK
// stored b. Cancel then puts default's dark grey on the window, while the stored file keeps
// "b\r\n".
void SkinformTest::defaultStartPreselectsDefaultEveryTime() {
    makeFlatSkin(skins() + "default", Qt::darkGray);
    makeFlatSkin(skins() + "b", Qt::blue);
    DefaultSkinActive = true;
    CurrentSkin = "default";
    Tskinform& form = makeForm();
    form.show();
    form.skinlist->setCurrentRow(0); // [b]
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QCOMPARE(currentSkinFile(), QByteArray("b\r\n"));
    form.show();
    QCOMPARE(selectedRowOf(form.skinlist), 1);
    QCOMPARE(CurrentSkin, std::string("default"));
    // Cancel puts the default skin's folder on the window.
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::darkGray));
    QCOMPARE(currentSkinFile(), QByteArray("b\r\n"));
}

void SkinformTest::folderNameThatIsNotUtf8() {
    // Made beside a skin of a plain name, then renamed with bytes no UTF-8 text holds.
    makeFlatSkin(skins() + "plain", Qt::blue);
    // The same bytes are used both for the folder on disk and for the expected CurrentSkin and
    // stored file, so the check is on raw bytes with no conversion.
    const std::string name = "caf\xe9";
    const QByteArray plain = (skins() + "plain").toLocal8Bit();
    const QByteArray odd = skins().toLocal8Bit() + name.c_str();
    QCOMPARE(::rename(plain.constData(), odd.constData()), 0);
    // Qt cannot name the folder to remove it; it gets its name back first.
    const auto back = qScopeGuard([&] { ::rename(odd.constData(), plain.constData()); });
    makeFlatSkin(skins() + "a", Qt::red);
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    // Row 1 is the renamed folder. Its description still reads "plain", because only the folder's
    // name changed, not its skin.cfg.
    form.skinlist->setCurrentRow(1);
    QCOMPARE(CurrentSkin, name);
    QCOMPARE(itemsOf(form.skindata), descriptionLines("plain"));
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QCOMPARE(m_window->colour("bgimg"), QColor(Qt::blue));
    QCOMPARE(currentSkinFile(), QByteArray::fromStdString(name + "\r\n"));
}

void SkinformTest::getNewSkins_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("message");
    QTest::newRow("opened") << 42 << false;
    QTest::newRow("result 33") << 33 << false;
    QTest::newRow("result 32") << 32 << true;
    QTest::newRow("no association") << 31 << true;
}

// The shell result is set after show(), so only the button's call sees it. Whatever the result,
// exactly one target is opened and the dialog stays open.
void SkinformTest::getNewSkins() {
    QFETCH(int, result);
    QFETCH(bool, message);
    makeFlatSkin(skins() + "a", Qt::red);
    CurrentSkin = "a";
    Tskinform& form = makeForm();
    form.show();
    m_shellResult = result;
    if (message)
        m_messages->expect(BoxKind::Plain, "System Not Setup To Run URL Commands");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(m_opened, std::vector<std::string>{std::string(links::HomePage) + "/Torvex/Skins"});
    QVERIFY(form.isVisible());
}

// QTEST_MAIN makes the QApplication that the widgets need. The moc file is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SkinformTest)
#include "tst_skinform.moc"
