// The about box: the scroll arithmetic, the credits, the program-info lines, the links, the
// close hot spot and the credits' restart on every opening through the main window.

#include "DesktopPalettes.h"
#include "ModalAction.h"
#include "ScriptedMessages.h"
#include "ShellStubs.h"
#include "ShellTestMain.h"
#include "WindowReference.h"

#include "about/Credits.h"
#include "about/CreditsScroll.h"
#include "about/ProgramInfo.h"
#include "about/Taboutform.h"
#include "core/Globals.h"
#include "core/Links.h"
#include "shell/Tmainform.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureBox.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

using namespace torvex;
using torvex::test::ScriptedMessages;
using torvex::test::ShellStubs;

namespace {

// The credits' vertical offset inside Panel1, which the timer moves.
int memoTop(const Taboutform& box) {
    return box.Memo1->y();
}

// A top that the scroll can produce from the start: 224 less a whole number of steps, shown.
bool isScrollTop(int top) {
    // Both bounds match what scrollCycle sees: from the start top, down to just above minus the
    // memo height.
    return top <= about::CreditsStartTop && top > -about::CreditsMemoHeight &&
           (about::CreditsStartTop - top) % about::CreditsStep == 0;
}

} // namespace

// Each test builds a fresh box through makeBox. Message boxes go to ScriptedMessages, and link
// openings to a recording stub instead of the shell.
class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scrollStep_data();
    void scrollStep();
    void scrollCycle();
    void credits();
    void creditsFitTheMemo();
    void exeSize_data();
    void exeSize();
    void programInfo();
    void countLines_data();
    void countLines();
    void controlsSitOnTheArtwork_data();
    void controlsSitOnTheArtwork();
    void whatThePlayerSees();
    void textReadsOnTheArtwork_data();
    void textReadsOnTheArtwork();
    void window();
    void openTicksCloseReopen();
    void timerStoppedOnEveryRoute_data();
    void timerStoppedOnEveryRoute();
    void links_data();
    void links();
    void linkNeedsAWholeLeftClick_data();
    void linkNeedsAWholeLeftClick();
    void hotSpotClosesOnThePress_data();
    void hotSpotClosesOnThePress();
    void pressElsewhereDoesNothing_data();
    void pressElsewhereDoesNothing();
    void withoutAMouse_data();
    void withoutAMouse();

private:
    // Replaced in init and destroyed in cleanup.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<Taboutform> m_box;
    // Every target the box asked to open, in order.
    std::vector<std::string> m_opened;
    // The opener's immediate answer. The links rows treat values above 32 as success, and 32,
    // lower and negative as failure.
    int m_shellResult = 42;
    // Kept so links() can deliver a deferred answer from another thread.
    torvex::platform::LaterResult m_later; // the last opening's

    // Replaces any earlier box. The stub records the target and the deferred callback, then
    // answers with m_shellResult.
    Taboutform& makeBox() {
        Taboutform::Services services;
        services.shellOpen = [this](const std::string& target,
                                    torvex::platform::LaterResult later) {
            m_opened.push_back(target);
            m_later = std::move(later);
            return m_shellResult;
        };
        m_box = std::make_unique<Taboutform>(services);
        return *m_box;
    }
};

// Fresh globals, message script and opener state for every test and data row, so no row leaks into
// the next.
void TestAbout::init() {
    resetGlobals();
    m_messages = std::make_unique<ScriptedMessages>();
    m_opened.clear();
    m_shellResult = 42;
}

// The box goes first, then the global that may point at it, so no later test sees a dangling
// aboutform.
void TestAbout::cleanup() {
    m_box.reset();
    aboutform = nullptr;
    m_messages.reset(); // fails the test when an expected box never came
}

void TestAbout::scrollStep_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("next");
    // Each row moves up by 5 unless the result would be at or below minus the height, which wraps
    // to 224. For example, -716 would give -721, which is at or below -720, so it wraps. -715
    // gives exactly -720, so it wraps too. -714 gives -719, which stays.
    QTest::newRow("first tick after opening") << 224 << 720 << 219;
    QTest::newRow("through zero") << 0 << 720 << -5;
    QTest::newRow("to the last top shown") << -711 << 720 << -716;
    QTest::newRow("wrap within the tick, -721 never shown") << -716 << 720 << 224;
    QTest::newRow("exactly at -height wraps") << -715 << 720 << 224;
    QTest::newRow("one short of -height moves") << -714 << 720 << -719;
    QTest::newRow("the height decides, not the text") << -95 << 100 << 224;
}

void TestAbout::scrollStep() {
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, next);
    QCOMPARE(about::nextCreditsTop(top, height), next);
}

// 224 minus 940 is -716, reached after 188 moves of 5. The 189th move wraps back to 224. The
// 1000-tick cap ends a scroll that never returns.
void TestAbout::scrollCycle() {
    int top = about::CreditsStartTop;
    int ticks = 0;
    int lowest = top;
    do {
        top = about::nextCreditsTop(top, about::CreditsMemoHeight);
        ++ticks;
        lowest = std::min(lowest, top);
        QVERIFY2(top > -about::CreditsMemoHeight, qPrintable(QString::number(top)));
    } while (top != about::CreditsStartTop && ticks < 1000);
    QCOMPARE(ticks, 189);
    QCOMPARE(lowest, -716);
}

// Checks the fixed layout of the credit lines: header, team name, sections and closing note.
void TestAbout::credits() {
    const std::vector<std::string>& lines = about::creditLines();
    QCOMPARE(lines.size(), std::size_t(55));
    QCOMPARE(lines[0], std::string("TORVEX By:"));
    QCOMPARE(lines[1], std::string());
    QVERIFY(lines[2].size() > 2 && lines[2].front() == '<' && lines[2].back() == '>');
    for (int i = 3; i < 8; ++i)
        QVERIFY2(lines[i].empty(), qPrintable(QString::number(i)));
    QCOMPARE(lines[8], std::string("***The Morvane Team:***"));
    QCOMPARE(lines[9], std::string());
    QVERIFY(!lines[10].empty());
    QCOMPARE(lines[11], std::string());

    // Seven sections, each a heading, a rule of dashes and at least one member, separated by
    // one empty line; then an empty line and the four-line closing note.
    const std::vector<std::string> headings = {
        "Programmers: ",     "Graphics:",   "Research:",
        "Sound Engineer:",   "3D Artists:", "Help files and Tutorials:",
        "Web Site Designer:"};
    std::size_t at = 12;
    for (std::size_t s = 0; s < headings.size(); ++s) {
        if (s > 0) {
            QCOMPARE(lines.at(at), std::string());
            ++at;
        }
        QCOMPARE(lines.at(at), headings[s]);
        const std::string& rule = lines.at(at + 1);
        QVERIFY2(!rule.empty() && rule.find_first_not_of('-') == std::string::npos, rule.c_str());
        at += 2;
        const std::size_t firstMember = at;
        // A section's members run until the first empty line. lines.at makes a missing separator
        // at the end fail the test instead of reading past the end.
        while (!lines.at(at).empty()) {
            QVERIFY2(lines[at].find_first_not_of('-') != std::string::npos, lines[at].c_str());
            ++at;
        }
        QVERIFY2(at > firstMember, headings[s].c_str());
    }
    QCOMPARE(lines.at(at), std::string());
    // Only the closing note may follow the last separator, and it must be exactly four lines.
    QCOMPARE(lines.size() - (at + 1), std::size_t(4));
    bool namesAddress = false;
    for (std::size_t i = at + 1; i < lines.size(); ++i) {
        QVERIFY(!lines[i].empty());
        namesAddress = namesAddress || lines[i].find(links::SupportAddress) != std::string::npos;
    }
    QVERIFY(namesAddress);
}

// A line wider than the memo would wrap and add height, so both width and total height are
// measured.
void TestAbout::creditsFitTheMemo() {
    // Every line on a line of its own and the whole list inside the memo's fixed height, or
    // the closing note would never scroll into view.
    Taboutform& box = makeBox();
    const QStringList lines = box.Memo1->text().split('\n');
    QCOMPARE(lines.size(), 55);
    const QFontMetrics metrics(box.Memo1->font());
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= box.Memo1->width(), qPrintable(line));
    // The bounding rect uses the memo's own alignment, so the measured height is the height
    // actually drawn.
    const QRect drawn =
        metrics.boundingRect(box.Memo1->rect(), int(box.Memo1->alignment()), box.Memo1->text());
    QVERIFY2(drawn.height() <= about::CreditsMemoHeight,
             qPrintable(QString::number(drawn.height())));
    QCOMPARE(box.Memo1->height(), about::CreditsMemoHeight);
}

// A megabyte here is 1048576 bytes, shown to two decimals. So 1048575 bytes, about 0.999999 MB,
// shows as 1.00, and 123456789012 bytes is about 117737.568 MB, shown as 117737.57.
void TestAbout::exeSize_data() {
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << 0ull << "EXE Size: 0.00 MB";
    QTest::newRow("one megabyte is 1024 x 1024 bytes") << 1048576ull << "EXE Size: 1.00 MB";
    QTest::newRow("rounded down") << 1866465ull << "EXE Size: 1.78 MB";
    QTest::newRow("rounded up") << 1048575ull << "EXE Size: 1.00 MB";
    QTest::newRow("large") << 123456789012ull << "EXE Size: 117737.57 MB";
}

void TestAbout::exeSize() {
    QFETCH(qulonglong, bytes);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(about::exeSizeText(bytes)), text);
}

// Version with a dd/mm/yyyy-shaped date, a generated line count above 1000, and a build line of
// platform plus configuration.
void TestAbout::programInfo() {
    // The project's whole version, as the file, the packages and --version give it.
    QCOMPARE(QString::fromStdString(about::programVersion()), QString(TORVEX_PROJECT_VERSION));
    QVERIFY2(QRegularExpression(R"(^Version \d+\.\d+\.\d+ \(\d\d/\d\d/\d{4}\)$)")
                 .match(QString::fromStdString(about::versionText()))
                 .hasMatch(),
             about::versionText().c_str());
    QVERIFY(about::versionText().starts_with("Version " TORVEX_PROJECT_VERSION " ("));
    const auto lines = QRegularExpression(R"(^(\d+) Lines Of Code$)")
                           .match(QString::fromStdString(about::linesOfCodeText()));
    QVERIFY2(lines.hasMatch(), about::linesOfCodeText().c_str());
    QVERIFY(lines.captured(1).toInt() > 1000);
#if defined(Q_OS_WIN)
    // Pointer size separates 64-bit from 32-bit Windows builds.
    const QString platform = sizeof(void*) == 8 ? "Win64" : "Win32";
#else
    const QString platform = "Linux";
#endif
#ifdef NDEBUG
    const QString config = "Release";
#else
    const QString config = "Debug";
#endif
    QCOMPARE(QString::fromStdString(about::buildText()), platform + " " + config);

    // The size shown is the running executable's own.
    Taboutform& box = makeBox();
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    QCOMPARE(box.exesize->text(), QString::fromStdString(about::exeSizeText(
                                      static_cast<std::uintmax_t>(executable.size()))));
    QVERIFY(executable.size() > 0);
}

// Rows show the counting rules. Blank, whitespace-only and comment-only lines are dropped. A line
// with code and a trailing comment counts once. A leading lone slash is code. CRLF and a missing
// last newline change nothing.
void TestAbout::countLines_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("count");
    QTest::newRow("code lines") << QByteArray("int a;\nint b;\n") << 2;
    QTest::newRow("blank and indented blank lines") << QByteArray("\n  \n\t\nint a;\n\n") << 1;
    QTest::newRow("comment-only lines") << QByteArray("// why\n    // more\nint a; // what\n") << 1;
    QTest::newRow("semicolons do not split lines")
        << QByteArray("for (;;) {\n  a; b; c;\n}\n") << 3;
    QTest::newRow("a division at the start is code") << QByteArray("x = y\n  / 2;\n") << 2;
    QTest::newRow("no final newline, CRLF") << QByteArray("int a;\r\n\r\nint b;") << 2;
}

// Both files get the same source and are passed to the CMake script as one bar-separated list, so
// the generated header must hold twice the per-file count.
void TestAbout::countLines() {
    QFETCH(QByteArray, source);
    QFETCH(int, count);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("a.cpp");
    const QString second = dir.filePath("b.h");
    for (const QString& path : {first, second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    const QString header = dir.filePath("LinesOfCode.h");
    QProcess cmake;
    cmake.start(TORVEX_CMAKE_COMMAND, {"-DOUTPUT=" + header, "-DSOURCES=" + first + "|" + second,
                                       "-P", TORVEX_COUNT_LINES_SCRIPT});
    // Waits up to 60 seconds for the script run.
    QVERIFY(cmake.waitForFinished(60000));
    QVERIFY2(cmake.exitCode() == 0, cmake.readAllStandardError().constData());
    QFile file(header);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("#define TORVEX_LINES_OF_CODE " +
                                     QByteArray::number(2 * count) + "\n"),
             qPrintable(header));
}

// The places the box's picture is drawn around: the close hot spot lies over the picture's own
// close button, and the frames over its panels.
void TestAbout::controlsSitOnTheArtwork_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("title");
    // Shape1 covers x 384 to 464 and y 488 to 528. hotSpotClosesOnThePress presses its corners
    // (0,0) and (80,40), and pressElsewhereDoesNothing presses the picture one pixel left of and
    // above it.
    QTest::newRow("Shape1") << "Shape1" << QRect(384, 488, 81, 41) << "";
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(16, 252, 140, 105) << "Program Info:";
    QTest::newRow("GroupBox3") << "GroupBox3" << QRect(16, 360, 140, 105) << "Links:";
    QTest::newRow("Panel1") << "Panel1" << QRect(176, 248, 273, 225) << "";
}

void TestAbout::controlsSitOnTheArtwork() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, title);
    Taboutform& box = makeBox();
    const auto* control = box.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), place);
    // Only group boxes carry a title to check. Plain frames and the hot spot stop at the geometry
    // check.
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        // Titles come when the box is first shown.
        box.show();
        QCOMPARE(group->title(), title);
    }
}

// The picture covers the box, the links read whole inside their frame, and the credits start
// at the foot of their window, as wide as it.
void TestAbout::whatThePlayerSees() {
    Taboutform& box = makeBox();
    // Before showing: the scroll starts with it.
    QCOMPARE(box.Memo1->parentWidget(), box.Panel1);
    QCOMPARE(box.Memo1->width(), box.Panel1->width());
    // The memo starts below the panel's top but inside it, so the first credit line appears at the
    // foot of the viewport.
    QCOMPARE(box.Memo1->y(), about::CreditsStartTop);
    QVERIFY(box.Memo1->y() < box.Panel1->height());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.Image2->geometry(), box.rect());
    QCOMPARE(box.Label4->text(), QString("Morvane Homepage"));
    QCOMPARE(box.Label5->text(), QString("Support/Bug Reports"));
    for (const QLabel* link : {box.Label4, box.Label5}) {
        QCOMPARE(link->parentWidget(), box.GroupBox3);
        // The text, not the label, which reaches to the frame's edge by design.
        const QRect text(link->pos(), link->sizeHint());
        QVERIFY2(box.GroupBox3->contentsRect().contains(text), qPrintable(link->objectName()));
    }
    QVERIFY(!box.Label4->geometry().intersects(box.Label5->geometry()));
}

// Every text of the box on what lies beneath it: the artwork's pixels under the program-info
// lines and the links, the black panel under the credits. WCAG's 4.5:1 against the worst pixel,
// whatever the desktop's theme.
void TestAbout::textReadsOnTheArtwork_data() {
    QTest::addColumn<QPalette>("desktop");
    QTest::newRow("light desktop") << test::lightDesktop();
    QTest::newRow("dark desktop") << test::darkDesktop();
}

// The scope guard puts the desktop palette back even when a QVERIFY returns early, so later tests
// see the original theme.
void TestAbout::textReadsOnTheArtwork() {
    QFETCH(QPalette, desktop);
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QApplication::setPalette(desktop);
    Taboutform& box = makeBox();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage artwork = box.Image2->picture().toImage();
    QVERIFY(!artwork.isNull());
    const QList<QLabel*> labels = box.findChildren<QLabel*>();
    // A count other than seven means a label went unchecked or a new one appeared.
    QCOMPARE(labels.size(), 7); // four lines of program info, two links, the credits
    for (const QLabel* label : labels) {
        // Memo1 is disabled, so its ink comes from the Disabled colour group. Enabled labels use
        // the Active group.
        const QColor ink = label->palette().color(
            label->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        double contrast = 0;
        if (label == box.Memo1) {
            contrast = contrastRatio(ink, box.Panel1->palette().color(QPalette::Window));
        } else {
            // Where its text is drawn; the artwork lies unscaled from the box's corner.
            const QSize text = label->sizeHint().boundedTo(label->size());
            contrast =
                test::lowestContrast(ink, artwork, QRect(label->mapTo(&box, QPoint(0, 0)), text));
        }
        QVERIFY2(contrast >= ReadableContrast, qPrintable(QString("%1 (%2): %3:1")
                                                              .arg(label->objectName(), ink.name())
                                                              .arg(contrast, 0, 'f', 2)));
    }
}

// Fixed size, colours, font, unscaled picture, label order, link style, an inert memo and a 150 ms
// timer that starts stopped.
void TestAbout::window() {
    Taboutform& box = makeBox();
    QCOMPARE(box.size(), QSize(471, 532));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(box.windowTitle(), QString("ABOUT"));
    QVERIFY(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(box.palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(box.palette().color(QPalette::WindowText), QColor(Qt::yellow));
    QCOMPARE(box.font().pixelSize(), 11);

    // The picture is drawn unscaled from the top left.
    QCOMPARE(box.Image2->fit(), PictureBox::Fit::Unscaled);
    // One pixel smaller each way than the box's 471 by 532.
    QCOMPARE(box.Image2->picture().size(), QSize(470, 531));
    QVERIFY(box.Shape1->picture().isNull());

    // The program-info lines, top to bottom.
    QCOMPARE(box.Label1->text(), QString::fromStdString(about::versionText()));
    QCOMPARE(box.Label2->text(), QString::fromStdString(about::linesOfCodeText()));
    QCOMPARE(box.Label3->text(), QString::fromStdString(about::buildText()));
    QVERIFY(box.Label1->y() < box.exesize->y() && box.exesize->y() < box.Label2->y() &&
            box.Label2->y() < box.Label3->y());

    for (const QLabel* link : {box.Label4, box.Label5}) {
        // Blue, as light as the black needs (textReadsOnTheArtwork).
        QCOMPARE(link->palette().color(QPalette::WindowText).hslHue(), QColor(Qt::blue).hslHue());
        QCOMPARE(link->cursor().shape(), Qt::UpArrowCursor);
    }

    // The memo: clipped by the panel, no input, no focus, no scroll bars, the box's colours.
    QCOMPARE(box.Memo1->parentWidget(), box.Panel1);
    QVERIFY(!box.Memo1->isEnabled());
    QCOMPARE(box.Memo1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(box.Memo1->palette().color(QPalette::Disabled, QPalette::WindowText),
             QColor(Qt::yellow));
    QCOMPARE(box.Panel1->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(box.Memo1->text().split('\n').first(), QString("TORVEX By:"));

    QCOMPARE(box.Timer1->interval(), 150);
    QVERIFY(!box.Timer1->isActive());
}

// Opens the box through the main window, as the player would. ModalAction's lambda runs once the
// box is up modally, so it can inspect and close it mid-exec.
void TestAbout::openTicksCloseReopen() {
    ShellStubs stubs;
    Tmainform form(stubs.services());
    const test::WindowReference mainRef(mainform, &form);
    Taboutform& box = makeBox();
    const test::WindowReference aboutRef(aboutform, &box);
    form.show();

    // Left where a previous opening stopped.
    box.Memo1->move(0, -300);
    int topWhenShown = 0;
    bool timerWhenShown = false;
    bool modal = false;
    int topAfterTicks = 0;
    const test::ModalAction ticksThenClose(&box, [&] {
        topWhenShown = memoTop(box);
        timerWhenShown = box.Timer1->isActive();
        modal = QApplication::activeModalWidget() == &box;
        // QTRY_VERIFY keeps the event loop running, so the timer can tick while it waits.
        QTRY_VERIFY(memoTop(box) < topWhenShown);
        topAfterTicks = memoTop(box);
        QTest::mousePress(box.Shape1, Qt::LeftButton);
    });
    form.aboutimgClick();
    QVERIFY(ticksThenClose.finished());

    QCOMPARE(topWhenShown, 224);
    QVERIFY(timerWhenShown);
    QVERIFY(modal);
    // The top must be one the scroll itself can produce, not merely lower.
    QVERIFY2(topAfterTicks < 224 && isScrollTop(topAfterTicks),
             qPrintable(QString::number(topAfterTicks)));
    QVERIFY(!box.isVisible());
    QVERIFY(!box.Timer1->isActive());

    // Hidden, the credits stand still: only a tick moves them, and none can come.
    const int stoppedAt = memoTop(box);
    QCoreApplication::processEvents();
    QCOMPARE(memoTop(box), stoppedAt);

    // Opening again starts from the bottom of the viewport, not where the credits stopped.
    int topOnReopen = 0;
    const test::ModalAction reopenThenClose(&box, [&] {
        topOnReopen = memoTop(box);
        box.close();
    });
    form.aboutimgClick();
    QVERIFY(reopenThenClose.finished());
    QCOMPARE(topOnReopen, 224);

    // A whole cycle through the window's own handler.
    box.Memo1->move(0, 224);
    for (int tick = 1; tick <= 189; ++tick) {
        box.Timer1Timer();
        if (tick == 1)
            QCOMPARE(memoTop(box), 219);
        if (tick == 188)
            QCOMPARE(memoTop(box), -716);
    }
    QCOMPARE(memoTop(box), 224);
    QCOMPARE(box.Memo1->x(), 0);
}

void TestAbout::timerStoppedOnEveryRoute_data() {
    QTest::addColumn<QString>("route");
    QTest::newRow("close box") << "close";
    QTest::newRow("hot spot") << "hotspot";
    QTest::newRow("Esc") << "escape";
}

// Each closing route must both hide the box and stop the timer, or it would keep ticking on a
// hidden box.
void TestAbout::timerStoppedOnEveryRoute() {
    QFETCH(QString, route);
    Taboutform& box = makeBox();
    bool activeWhileShown = false;
    const test::ModalAction closeIt(&box, [&] {
        activeWhileShown = box.Timer1->isActive();
        if (route == "close")
            box.close(); // what the title bar's close box does
        else if (route == "hotspot")
            QTest::mousePress(box.Shape1, Qt::LeftButton, {}, QPoint(40, 20));
        else
            QTest::keyClick(&box, Qt::Key_Escape);
    });
    box.exec();
    QVERIFY(closeIt.finished());
    QVERIFY(activeWhileShown);
    QVERIFY(!box.isVisible());
    QVERIFY(!box.Timer1->isActive());
}

// When the immediate answer is 42, a success, the deferred answer decides. A later 31 or 3 gives
// the message, and a later 42 gives none.
void TestAbout::links_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("later");       // the opener's answer when it ends; 0: none
    QTest::addColumn<QString>("message"); // empty: none
    const QString home = links::HomePage;
    // The support target is a mailto with a fixed subject.
    const QString mail = QString("mailto:") + links::SupportAddress + "?subject=TORVEX Support";
    const QString noUrl = "System Not Setup To Run URL Commands";
    const QString noMail = "System Not Setup To Run MAILTO Commands";
    QTest::newRow("home page opened") << "Label4" << 33 << home << 0 << "";
    QTest::newRow("home page, 32 is failure") << "Label4" << 32 << home << 0 << noUrl;
    QTest::newRow("home page, no association") << "Label4" << 31 << home << 0 << noUrl;
    QTest::newRow("home page, negative result") << "Label4" << -1 << home << 0 << noUrl;
    QTest::newRow("mail opened") << "Label5" << 33 << mail << 0 << "";
    QTest::newRow("mail, 32 is failure") << "Label5" << 32 << mail << 0 << noMail;
    QTest::newRow("mail, file not found") << "Label5" << 2 << mail << 0 << noMail;
    QTest::newRow("mail, negative result") << "Label5" << -1 << mail << 0 << noMail;
    // An opener that started and failed afterwards, on a thread of its own (Linux).
    QTest::newRow("home page, opener fails later") << "Label4" << 42 << home << 31 << noUrl;
    QTest::newRow("mail, opener fails later") << "Label5" << 42 << mail << 3 << noMail;
    QTest::newRow("home page, opener ends well") << "Label4" << 42 << home << 42 << "";
}

// Every row opens exactly one target, and the box stays open with the timer running whether or not
// a message came.
void TestAbout::links() {
    QFETCH(QString, link);
    QFETCH(int, result);
    QFETCH(QString, target);
    QFETCH(int, later);
    QFETCH(QString, message);

    Taboutform& box = makeBox();
    m_shellResult = result;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    int topWhenAsked = 0;
    int topAfterWaiting = 0;
    if (!message.isEmpty()) {
        m_messages->expect(BoxKind::Plain, message.toStdString());
        // The credits go on scrolling behind the message.
        m_messages->onShow = [&](const MessageBox&) {
            topWhenAsked = memoTop(box);
            QTRY_VERIFY(memoTop(box) < topWhenAsked);
            topAfterWaiting = memoTop(box);
        };
    }
    QTest::mouseClick(box.findChild<QLabel*>(link), Qt::LeftButton);
    if (later != 0) {
        QVERIFY(m_later);
        // Runs the deferred callback on a real second thread and joins it. processEvents then
        // delivers whatever it posted to the GUI thread.
        std::thread([this, later] { m_later(later); }).join();
        QCoreApplication::processEvents(); // what the thread posted
    }

    QCOMPARE(m_opened, std::vector<std::string>{target.toStdString()});
    // QTRY_COMPARE because a deferred failure's message arrives through the event loop.
    QTRY_COMPARE(m_messages->shown().size(), std::size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) {
        QCOMPARE(QString::fromStdString(m_messages->shown().front().caption), QString("TORVEX"));
        QVERIFY2(topAfterWaiting < topWhenAsked,
                 qPrintable(QString("%1 -> %2").arg(topWhenAsked).arg(topAfterWaiting)));
    }
    QVERIFY(box.isVisible());
    QVERIFY(box.Timer1->isActive());
}

// A link opens only when a left press and its release both land on it. Each row breaks one of
// these.
void TestAbout::linkNeedsAWholeLeftClick_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releasedOutside");
    QTest::newRow("right click") << int(Qt::RightButton) << false;
    QTest::newRow("middle click") << int(Qt::MiddleButton) << false;
    QTest::newRow("left press released outside") << int(Qt::LeftButton) << true;
}

void TestAbout::linkNeedsAWholeLeftClick() {
    QFETCH(int, button);
    QFETCH(bool, releasedOutside);
    Taboutform& box = makeBox();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto mouseButton = static_cast<Qt::MouseButton>(button);
    QTest::mousePress(box.Label4, mouseButton, {}, QPoint(5, 5));
    QTest::mouseRelease(box.Label4, mouseButton, {},
                        releasedOutside ? QPoint(5, box.Label4->height() + 10) : QPoint(5, 5));
    QVERIFY(m_opened.empty());
}

// Any button closes on the press alone, at any point inside the spot, corners included.
void TestAbout::hotSpotClosesOnThePress_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("where");
    QTest::newRow("left, middle of the spot") << int(Qt::LeftButton) << QPoint(40, 20);
    QTest::newRow("right") << int(Qt::RightButton) << QPoint(40, 20);
    QTest::newRow("middle") << int(Qt::MiddleButton) << QPoint(40, 20);
    QTest::newRow("top-left corner") << int(Qt::LeftButton) << QPoint(0, 0);
    QTest::newRow("bottom-right corner") << int(Qt::LeftButton) << QPoint(80, 40);
}

void TestAbout::hotSpotClosesOnThePress() {
    QFETCH(int, button);
    QFETCH(QPoint, where);
    const auto mouseButton = static_cast<Qt::MouseButton>(button);
    Taboutform& box = makeBox();
    const test::ModalAction press(&box, [&] {
        QTest::mousePress(box.Shape1, mouseButton, {}, where);
        // The release is sent after the box has already hidden.
        QVERIFY2(!box.isVisible(), "still open after the press");
        // The release lands elsewhere, on whatever is under the mouse now.
        QTest::mouseRelease(box.Image2, mouseButton, {}, QPoint(10, 10));
    });
    const int result = box.exec();
    QVERIFY(press.finished());
    // Closing through the hot spot ends exec with Rejected.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!box.Timer1->isActive());
}

void TestAbout::pressElsewhereDoesNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<int>("button");
    QTest::newRow("picture, top left") << "Image2" << QPoint(10, 10) << int(Qt::LeftButton);
    QTest::newRow("picture, just left of the spot")
        << "Image2" << QPoint(383, 500) << int(Qt::LeftButton);
    QTest::newRow("picture, just above the spot")
        << "Image2" << QPoint(420, 487) << int(Qt::RightButton);
    QTest::newRow("credits viewport") << "Panel1" << QPoint(100, 100) << int(Qt::LeftButton);
    QTest::newRow("program info") << "GroupBox1" << QPoint(50, 50) << int(Qt::LeftButton);
}

// childAt picks the widget actually on top at that point, so the press reaches what a real click
// would. The hot spot itself is excluded by the QVERIFY below.
void TestAbout::pressElsewhereDoesNothing() {
    QFETCH(QString, control);
    QFETCH(QPoint, where);
    QFETCH(int, button);
    Taboutform& box = makeBox();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* target = box.findChild<QWidget*>(control);
    QVERIFY(target);
    // The press goes to whatever lies at that place of the box, as a real press would.
    const QPoint inBox = target->mapTo(&box, where);
    QWidget* hit = box.childAt(inBox);
    QVERIFY(hit != box.Shape1);
    const auto mouseButton = static_cast<Qt::MouseButton>(button);
    // Where no child covers the point, the box itself takes the click.
    QTest::mouseClick(hit ? hit : &box, mouseButton, {}, hit ? hit->mapFrom(&box, inBox) : inBox);
    QVERIFY(box.isVisible());
    QVERIFY(box.Timer1->isActive());
    QVERIFY(m_opened.empty());
}

// The links and the close mark by Tab and a key, or by a screen reader's action: the links
// are links, the mark a button, each named as the box shows it.
void TestAbout::withoutAMouse_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("how"); // a key, or "reader"
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("opened"); // empty: the box closes
    const QString home = links::HomePage;
    const QString mail = QString("mailto:") + links::SupportAddress + "?subject=TORVEX Support";
    const int link = QAccessible::Link;
    const int button = QAccessible::Button;
    QTest::newRow("home page, Enter") << "Label4"
                                      << "Return"
                                      << "Morvane Homepage" << link << home;
    QTest::newRow("home page, reader") << "Label4"
                                       << "reader"
                                       << "Morvane Homepage" << link << home;
    QTest::newRow("mail, Space") << "Label5"
                                 << "Space"
                                 << "Support/Bug Reports" << link << mail;
    QTest::newRow("mail, reader") << "Label5"
                                  << "reader"
                                  << "Support/Bug Reports" << link << mail;
    QTest::newRow("close, Space") << "Shape1"
                                  << "Space"
                                  << "Close" << button << "";
    QTest::newRow("close, reader") << "Shape1"
                                   << "reader"
                                   << "Close" << button << "";
}

// Checks the accessible role and name first, then activates the control either through the press
// action or by focusing it and pressing the row's key.
void TestAbout::withoutAMouse() {
    QFETCH(QString, control);
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, opened);

    Taboutform& box = makeBox();
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto* target = box.findChild<QWidget*>(control);
    QVERIFY(target);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);

    if (how == "reader") {
        QAccessibleActionInterface* actions = accessible->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
    } else {
        // Tab goes round the two links and the close mark, in that order.
        QStringList visited;
        // Three tabs from wherever focus starts. Rotating the list to begin at Label4 makes the
        // check depend only on the cycle's order, not on its starting point.
        for (int tabs = 0; tabs < 3; ++tabs) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box,
                            Qt::Key_Tab);
            visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                    : "none");
        }
        std::rotate(visited.begin(), std::find(visited.begin(), visited.end(), "Label4"),
                    visited.end());
        QCOMPARE(visited, (QStringList{"Label4", "Label5", "Shape1"}));
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // QKeySequence turns the row's key name, such as Return or Space, into the key code sent.
        QTest::keyClick(target, QKeySequence(how)[0].key());
    }

    // An empty opened column means the control was the close mark: the box must hide and open
    // nothing.
    if (opened.isEmpty()) {
        QTRY_VERIFY(!box.isVisible());
        QVERIFY(m_opened.empty());
    } else {
        QTRY_COMPARE(m_opened, std::vector<std::string>{opened.toStdString()});
        QVERIFY(box.isVisible());
    }
}

// Runs the tests through the shell's test main.
TORVEX_SHELL_TEST_MAIN(TestAbout)

#include "tst_about.moc"
