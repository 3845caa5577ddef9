// The wizard's steps without a window: the pages in the order the answers lead to, what the
// step caption and the buttons show, which play mode the main window gets, which level is
// copied and what the summary tells the player. The window and the main window are stand-ins
// that keep what the steps did to them.

#include "core/Globals.h"
#include "levels/LevelCatalogue.h"
#include "platform/Error.h"
#include "wizard/WizardFlow.h"

#include <QTest>

#include <functional>

using namespace torvex;

namespace {

// Tests WizardFlow's step logic against recording versions of WizardView and WizardMainWindow.
// play() feeds the flow a script of openings, presses and picks. After each opening or press,
// stateOf() turns the page, step number, caption and button visibility into one string. The main
// window logs each copy with its play mode, its level and the page shown at that moment. The walk
// rows compare whole traces with the page constants; the other slots cover an unchanged play mode,
// a copy that fails, a copy that throws and a stale CopySucceeded flag.
const char* pageName(WizardPage page) {
    switch (page) {
    case WizardPage::GameType:
        return "page1";
    case WizardPage::Species:
        return "racepage";
    case WizardPage::Level:
        return "levpage";
    case WizardPage::Done:
        return "donepage";
    }
    return "?";
}

// Indexed by play mode, so PlayModes[1] is MARINE. The rows show single-player species 0, 1 and 2
// leading to modes 1, 0 and 2, and coop and deathmatch to 3 and 4.
const char* const PlayModes[] = {"ALIEN", "MARINE", "PREDATOR", "COOP", "DEATHMATCH"};

// The wizard's window as the steps see it, starting as a new window does.
struct FakeView : WizardView {
    WizardPage page = WizardPage::GameType;
    std::string stepText;
    bool backShown = true;
    bool nextShown = true;
    int gameType = 0;
    int species = 0;
    std::vector<std::string> levels;
    // -1 means no row is selected; a script's l<i> writes this field directly, -1 included.
    int selected = -1;
    // Starting summary texts; Untouched holds the same four, so any run that never finishes must
    // leave them as they are.
    std::string copystat = "YES";
    std::string levname = "LEVELNAME";
    std::string gameT = "SINGLE PLAYER";
    std::string lev2run = "THE LEVEL";

    void setStepText(const std::string& text) override { stepText = text; }
    void raisePage(WizardPage shown) override { page = shown; }
    void setBackShown(bool shown) override { backShown = shown; }
    void setNextShown(bool shown) override { nextShown = shown; }
    int gameTypeIndex() const override { return gameType; }
    int speciesIndex() const override { return species; }
    // Like a list widget given new rows, selects the first entry, or none when the list is empty;
    // this is why going back and forward again restarts at entry 0.
    void setLevels(const std::vector<std::string>& names) override {
        levels = names;
        selected = names.empty() ? -1 : 0;
    }
    int selectedLevel() const override { return selected; }
    // at() throws on a row outside the list instead of reading past it.
    std::string levelName(int row) const override { return levels.at(std::size_t(row)); }
    void setDoneTexts(const std::string& stat, const std::string& name, const std::string& type,
                      const std::string& run) override {
        copystat = stat;
        levname = name;
        gameT = type;
        lev2run = run;
    }

    // In the order of the done column: copy status, level name, game type, level to run.
    QStringList doneTexts() const {
        return {QString::fromStdString(copystat), QString::fromStdString(levname),
                QString::fromStdString(gameT), QString::fromStdString(lev2run)};
    }
};

// The main window: its play mode rebuilds the level list only when it changes.
struct FakeMain : WizardMainWindow {
    explicit FakeMain(const FakeView& wizardView) : view(wizardView) {}

    // Lets copy() log which page was showing when it ran; the view must outlive this object.
    const FakeView& view;
    int playMode = 0;
    // Starts with the list for mode 0, matching playMode, so a first setPlayMode(0) returns
    // without rebuilding.
    std::vector<std::string> levels = LevelCatalogue::levelNames(0);
    int selected = -1;
    int rebuilds = 0;
    QStringList copies; // play mode, level and the wizard's page at the time
    std::function<bool()> onCopy = [] { return true; };

    // Setting the same mode again keeps both the list and the selection, which
    // playModeAlreadyShown relies on; a new mode reloads the catalogue and clears the selection.
    void setPlayMode(int mode) override {
        if (mode == playMode)
            return;
        playMode = mode;
        levels = LevelCatalogue::levelNames(mode);
        selected = -1;
        ++rebuilds;
    }
    std::vector<std::string> levelNames() const override { return levels; }
    void selectLevel(int row) override { selected = row; }
    // Logs, for example, "MARINE 'Temple - A1' on levpage", using '-' when nothing is selected. It
    // then returns what onCopy gives or lets its exception through.
    bool copy() override {
        const QString level =
            selected >= 0 ? QString::fromStdString(levels.at(std::size_t(selected))) : "-";
        copies << QString("%1 '%2' on %3").arg(PlayModes[playMode], level, pageName(view.page));
        return onCopy();
    }
    void show() override {}
};

// For example, GameTypePage reads: page1, step 1, Back hidden, Next shown.
QString stateOf(const FakeView& view, const WizardFlow& flow) {
    return QString("%1 %2 '%3' back%4 next%5")
        .arg(pageName(view.page))
        .arg(flow.WizardStep)
        .arg(QString::fromStdString(view.stepText))
        .arg(view.backShown ? '+' : '-')
        .arg(view.nextShown ? '+' : '-');
}

QStringList texts(const std::vector<std::string>& items) {
    QStringList result;
    for (const std::string& item : items)
        result << QString::fromStdString(item);
    return result;
}

// Runs a script of the player's doings: "O" opens the wizard, "N" and "B" press Next and Back,
// "g<i>" and "s<i>" pick an item of the game-type and species groups, "l<i>" picks an entry of
// the level list. Returns the state after each opening and press.
QStringList play(const QString& script, FakeView& view, FakeMain& main, WizardFlow& flow) {
    QStringList states;
    for (const QString& token : script.split(' ', Qt::SkipEmptyParts)) {
        // The number after the first letter; for O, N and B it is 0 and unused. toInt keeps the
        // sign, so g-1 and l-1 pick no item.
        const int number = token.mid(1).toInt();
        if (token == "O") {
            WizardFlow::openingPage(view);
            flow.shown();
        } else if (token == "N") {
            // A hidden button cannot be pressed, so the trace ends with a marker instead of
            // calling the flow; a wrong button state then fails the comparison.
            if (!view.nextShown)
                return states << "Next pressed while hidden";
            flow.next(view, main);
        } else if (token == "B") {
            if (!view.backShown)
                return states << "Back pressed while hidden";
            flow.back(view);
        } else if (token.startsWith('g')) {
            view.gameType = number;
        } else if (token.startsWith('s')) {
            view.species = number;
        } else if (token.startsWith('l')) {
            view.selected = number;
        }
        // Only openings and presses add a state; picks change the view without a trace entry.
        if (token == "O" || token == "N" || token == "B")
            states << stateOf(view, flow);
    }
    return states;
}

// Single player has three steps before done, while multiplayer skips the species page, so its
// level page is step 2 and its done page step 3.
const QString GameTypePage = "page1 1 'Step 1 Choose Game Type' back- next+";
const QString SpeciesPage = "racepage 2 'Step 2 Choose Species' back+ next+";
const QString SingleLevelPage = "levpage 3 'Step 3 Choose Level' back+ next+";
const QString MultiLevelPage = "levpage 2 'Step 2 Choose Level' back+ next+";
const QString SingleDone = "donepage 4 'FINSHED' back- next-";
const QString MultiDone = "donepage 3 'FINSHED' back- next-";
const QStringList Untouched = {"YES", "LEVELNAME", "SINGLE PLAYER", "THE LEVEL"};

} // namespace

class TestWizardFlow : public QObject {
    Q_OBJECT

private slots:
    // CopySucceeded and the other globals last between slots, so each test starts from reset
    // values.
    void init() { resetGlobals(); }

    void walk_data();
    void walk();
    void playModeAlreadyShown();
    void failedCopy();
    void copyThatCannotEnterTheLevelFolder();
    void noLevelSelectedIsNoSuccess();
};

// Columns: the script, the state after each O, N and B, the copy log, the final summary texts and
// the main window's final play mode.
void TestWizardFlow::walk_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("done");
    QTest::addColumn<int>("playMode");

    // Every game type and species to the end.
    QTest::newRow("single player, marine")
        << "g0 s0 O N N N" << QStringList{GameTypePage, SpeciesPage, SingleLevelPage, SingleDone}
        << QStringList{"MARINE 'Temple - A1' on levpage"}
        << QStringList{"YES", "Temple - A1", "SINGLE PLAYER (Mar)", "Derelict - Marine Mis 1"} << 1;
    QTest::newRow("single player, alien")
        << "g0 s1 O N N N" << QStringList{GameTypePage, SpeciesPage, SingleLevelPage, SingleDone}
        << QStringList{"ALIEN 'Derelict - M1' on levpage"}
        << QStringList{"YES", "Derelict - M1", "SINGLE PLAYER (Alien)", "Temple - Alien Mis 1"}
        << 0;
    QTest::newRow("single player, predator")
        << "g0 s2 O N N N" << QStringList{GameTypePage, SpeciesPage, SingleLevelPage, SingleDone}
        << QStringList{"PREDATOR 'Temple - A1' on levpage"}
        << QStringList{"YES", "Temple - A1", "SINGLE PLAYER (Pred)", "Waterfall - Pred Mis 1"} << 2;
    QTest::newRow("coop") << "g1 O N N" << QStringList{GameTypePage, MultiLevelPage, MultiDone}
                          << QStringList{"COOP 'Derelict - M1' on levpage"}
                          << QStringList{"YES", "Derelict - M1", "Cooperative", "Coop Jockey"} << 3;
    QTest::newRow("deathmatch") << "g2 O N N"
                                << QStringList{GameTypePage, MultiLevelPage, MultiDone}
                                << QStringList{"DEATHMATCH 'Derelict - M1' on levpage"}
                                << QStringList{"YES", "Derelict - M1", "Deathmatch",
                                               "Deathmatch Jockey"}
                                << 4;
    // l36 picks entry 36 of the deathmatch list after Next has filled it, and the finish copies
    // that entry instead of the first.
    QTest::newRow("the level picked in the list")
        << "g2 O N l36 N" << QStringList{GameTypePage, MultiLevelPage, MultiDone}
        << QStringList{"DEATHMATCH 'Hive - COOP' on levpage"}
        << QStringList{"YES", "Hive - COOP", "Deathmatch", "Deathmatch Jockey"} << 4;

    // Back undoes nothing in the main window.
    QTest::newRow("back from the species page")
        << "g0 O N B" << QStringList{GameTypePage, SpeciesPage, GameTypePage} << QStringList{}
        << Untouched << 0;
    QTest::newRow("back from the single-player level page")
        << "g0 s2 O N N B" << QStringList{GameTypePage, SpeciesPage, SingleLevelPage, SpeciesPage}
        << QStringList{} << Untouched << 2;
    QTest::newRow("back twice from the single-player level page")
        << "g0 s0 O N N B B"
        << QStringList{GameTypePage, SpeciesPage, SingleLevelPage, SpeciesPage, GameTypePage}
        << QStringList{} << Untouched << 1;
    QTest::newRow("back from the multiplayer level page")
        << "g1 O N B" << QStringList{GameTypePage, MultiLevelPage, GameTypePage} << QStringList{}
        << Untouched << 3;
    // The pick l4 is lost: raising the level page again refills the list, which resets the
    // selection to 0.
    QTest::newRow("back and next again start the list at its first entry")
        << "g0 s0 O N N l4 B N N" << QStringList{GameTypePage, SpeciesPage,     SingleLevelPage,
                                                 SpeciesPage,  SingleLevelPage, SingleDone}
        << QStringList{"MARINE 'Temple - A1' on levpage"}
        << QStringList{"YES", "Temple - A1", "SINGLE PLAYER (Mar)", "Derelict - Marine Mis 1"} << 1;
    // After backing out of coop and choosing single player, the main window is switched to the
    // predator mode, so the final mode follows the last choice.
    QTest::newRow("back to another game type")
        << "g1 s2 O N B g0 N N N" << QStringList{GameTypePage, MultiLevelPage,  GameTypePage,
                                                 SpeciesPage,  SingleLevelPage, SingleDone}
        << QStringList{"PREDATOR 'Temple - A1' on levpage"}
        << QStringList{"YES", "Temple - A1", "SINGLE PLAYER (Pred)", "Waterfall - Pred Mis 1"} << 2;

    // Openings start over at the game-type page; the summary stays until the next finish.
    QTest::newRow("opened again after a finished run")
        << "g2 O N N O" << QStringList{GameTypePage, MultiLevelPage, MultiDone, GameTypePage}
        << QStringList{"DEATHMATCH 'Derelict - M1' on levpage"}
        << QStringList{"YES", "Derelict - M1", "Deathmatch", "Deathmatch Jockey"} << 4;
    // Opening again part-way returns to page 1 without copying, while the main window keeps the
    // mode set by the last Next.
    QTest::newRow("opened again mid-way")
        << "g0 s1 O N N O N"
        << QStringList{GameTypePage, SpeciesPage, SingleLevelPage, GameTypePage, SpeciesPage}
        << QStringList{} << Untouched << 0;
    QTest::newRow("a second single-player run replaces the species suffix")
        << "g0 s1 O N N N O s2 N N N"
        << QStringList{GameTypePage, SpeciesPage, SingleLevelPage, SingleDone,
                       GameTypePage, SpeciesPage, SingleLevelPage, SingleDone}
        << QStringList{"ALIEN 'Derelict - M1' on levpage", "PREDATOR 'Temple - A1' on levpage"}
        << QStringList{"YES", "Temple - A1", "SINGLE PLAYER (Pred)", "Waterfall - Pred Mis 1"} << 2;
    // With no game-type item shown, the flow takes the coop path again: the level page is step 2
    // and the mode stays 3.
    QTest::newRow("a group showing no item keeps the last game type")
        << "g1 O N B g-1 N"
        << QStringList{GameTypePage, MultiLevelPage, GameTypePage, MultiLevelPage} << QStringList{}
        << Untouched << 3;
}

void TestWizardFlow::walk() {
    QFETCH(QString, script);
    QFETCH(QStringList, states);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, done);
    QFETCH(int, playMode);

    FakeView view;
    FakeMain main(view);
    WizardFlow flow;
    QCOMPARE(play(script, view, main, flow), states);
    QCOMPARE(main.copies, copies);
    QCOMPARE(view.doneTexts(), done);
    QCOMPARE(main.playMode, playMode);
    // Whenever the level page has been reached, the wizard's list is the main window's.
    if (!view.levels.empty())
        QCOMPARE(texts(view.levels), texts(main.levels));
}

// Mode 4 is set first and the counters cleared, so the deathmatch run finds that mode already
// shown. Nothing is rebuilt and the main window keeps its selection 7, yet the wizard's list is
// still filled and starts at its first entry.
void TestWizardFlow::playModeAlreadyShown() {
    FakeView view;
    FakeMain main(view);
    main.setPlayMode(4);
    main.rebuilds = 0;
    main.selected = 7;
    WizardFlow flow;

    QCOMPARE(play("g2 O N", view, main, flow), (QStringList{GameTypePage, MultiLevelPage}));
    QCOMPARE(main.rebuilds, 0);
    QCOMPARE(main.selected, 7);
    QCOMPARE(texts(view.levels), texts(LevelCatalogue::levelNames(4)));
    QCOMPARE(view.selected, 0);
}

// A copy returning false still reaches the done page; only the status text changes. l3 picks the
// fourth predator entry, 'Gateway - A4'.
void TestWizardFlow::failedCopy() {
    FakeView view;
    FakeMain main(view);
    main.onCopy = [] { return false; };
    WizardFlow flow;

    QCOMPARE(play("g0 s2 O N N l3 N", view, main, flow),
             (QStringList{GameTypePage, SpeciesPage, SingleLevelPage, SingleDone}));
    QCOMPARE(main.copies, QStringList{"PREDATOR 'Gateway - A4' on levpage"});
    QCOMPARE(view.doneTexts(), (QStringList{"NO COULDNT COPY!!!", "Gateway - A4",
                                            "SINGLE PLAYER (Pred)", "Waterfall - Pred Mis 1"}));
}

// The copy throws before it does anything: the finish stops there, and Next tries again.
void TestWizardFlow::copyThatCannotEnterTheLevelFolder() {
    FakeView view;
    FakeMain main(view);
    main.onCopy = []() -> bool { throw Error("Cannot enter the level folder"); };
    WizardFlow flow;
    // play() only goes as far as the level page; the throwing press is made directly so
    // QVERIFY_THROWS_EXCEPTION can catch it.
    QCOMPARE(play("g1 O N l2", view, main, flow), (QStringList{GameTypePage, MultiLevelPage}));

    QVERIFY_THROWS_EXCEPTION(Error, flow.next(view, main));
    // The caption was already set to the done text before the copy threw, but the page, step and
    // buttons stayed on the level page, so Next can be pressed again.
    QCOMPARE(stateOf(view, flow), QString("levpage 2 'FINSHED' back+ next+"));
    // The selection reached the main window before the throw, and the summary was never written.
    QCOMPARE(main.selected, 2);
    QCOMPARE(view.doneTexts(), Untouched);

    main.onCopy = [] { return true; };
    QCOMPARE(play("N", view, main, flow), QStringList{MultiDone});
    // Two entries: the failed attempt was logged before onCopy threw, then the retry; entry 2 of
    // the coop list is 'Invasion - M3'.
    QCOMPARE(main.copies,
             (QStringList{"COOP 'Invasion - M3' on levpage", "COOP 'Invasion - M3' on levpage"}));
    QCOMPARE(view.doneTexts(), (QStringList{"YES", "Invasion - M3", "Cooperative", "Coop Jockey"}));
}

// An earlier copy's success is not this one's: the page says what this copy returned, not what
// the program-wide flag still holds.
void TestWizardFlow::noLevelSelectedIsNoSuccess() {
    FakeView view;
    FakeMain main(view);
    // A success left over from an earlier copy.
    CopySucceeded = true;
    main.onCopy = [] { return false; }; // "No Level Selected" leaves the flag alone
    WizardFlow flow;

    QCOMPARE(play("g2 O N l-1 N", view, main, flow),
             (QStringList{GameTypePage, MultiLevelPage, MultiDone}));
    QCOMPARE(main.copies, QStringList{"DEATHMATCH '-' on levpage"});
    // The status follows copy()'s false return, not the global flag.
    QCOMPARE(view.copystat, std::string("NO COULDNT COPY!!!"));
}

// No QApplication is created; the flow runs without widgets.
QTEST_APPLESS_MAIN(TestWizardFlow)
#include "tst_wizardflow.moc"
