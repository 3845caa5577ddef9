// The program's own controls: when the radio group raises its click event, in which order a
// picture control reports presses, clicks and releases, group titles given on first show, and
// what the keyboard and assistive tools get of picture buttons, links and the browsing lists.

#include "widgets/ConsoleScrollBar.h"
#include "widgets/Contrast.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FileListBox.h"
#include "widgets/GroupTitles.h"
#include "widgets/LinkLabel.h"
#include "widgets/ListSelection.h"
#include "widgets/PaletteTitleStyle.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "widgets/WindowLook.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace torvex;

class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    void radioGroupSetIndex_data();
    void radioGroupSetIndex();
    void radioGroupUserClick_data();
    void radioGroupUserClick();
    void pictureBoxMouse_data();
    void pictureBoxMouse();
    void pictureBoxAutoSize();
    void pictureBoxFile_data();
    void pictureBoxFile();
    void pictureBoxFileReplaced();
    void groupTitlesTakeTheBoxColour();
    void groupFramesLookAsFusionDrawsThem();
    void titlesComeWhenTheWindowShows();
    void consoleScrollBarScrolls();
    void pictureButtonKeys_data();
    void pictureButtonKeys();
    void pictureButtonForAssistiveTools();
    void linkLabel_data();
    void linkLabel();
    void linkLabelForAssistiveTools();
    void browseListSelectsWhatTheKeysReach_data();
    void browseListSelectsWhatTheKeysReach();
    void browseListShowsItsFocus();
    void keyboardListArrowKeys_data();
    void keyboardListArrowKeys();
    void folderNamesFoundByTyping();
    void contrastRatio_data();
    void contrastRatio();
    void readableInk_data();
    void readableInk();
    void elidedLabel_data();
    void elidedLabel();
};

namespace {

const QStringList Modes = {"ALIEN", "MARINE", "PREDATOR", "COOP", "DEATHMATCH"};

// A system style as Windows' are: group titles in a colour of its own.
class ThemedTitleStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_GroupBox_TextLabelColor)
            return static_cast<int>(qRgb(0, 51, 153));
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void TestWidgets::radioGroupSetIndex_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("index");
    QTest::newRow("another index raises one click") << 0 << 3 << 1 << 3;
    QTest::newRow("the same index raises nothing") << 2 << 2 << 0 << 2;
    QTest::newRow("from nothing to the first item") << -1 << 0 << 1 << 0;
    QTest::newRow("back to nothing") << 1 << -1 << 1 << -1;
    QTest::newRow("out of range is ignored") << 1 << 5 << 0 << 1;
}

void TestWidgets::radioGroupSetIndex() {
    QFETCH(int, start);
    QFETCH(int, next);
    QFETCH(int, clicks);
    QFETCH(int, index);

    RadioGroup group;
    group.setItems(Modes);
    group.setItemIndex(start);
    QSignalSpy spy(&group, &RadioGroup::itemClicked);

    group.setItemIndex(next);

    QCOMPARE(spy.count(), clicks);
    QCOMPARE(group.itemIndex(), index);
    for (int i = 0; i < Modes.size(); ++i)
        QCOMPARE(group.button(i)->isChecked(), i == index);
}

void TestWidgets::radioGroupUserClick_data() {
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("clicks");
    QTest::newRow("another item") << 4 << 1;
    QTest::newRow("the selected item") << 1 << 0;
}

void TestWidgets::radioGroupUserClick() {
    QFETCH(int, clicked);
    QFETCH(int, clicks);

    RadioGroup group;
    group.setItems(Modes);
    group.setItemIndex(1);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    QSignalSpy spy(&group, &RadioGroup::itemClicked);
    int indexSeenByHandler = -2;
    connect(&group, &RadioGroup::itemClicked, &group,
            [&] { indexSeenByHandler = group.itemIndex(); });

    QTest::mouseClick(group.button(clicked), Qt::LeftButton);

    QCOMPARE(spy.count(), clicks);
    QCOMPARE(group.itemIndex(), clicked);
    if (clicks > 0)
        QCOMPARE(indexSeenByHandler, clicked);
}

void TestWidgets::pictureBoxMouse_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("hideOnDoubleClick");
    QTest::addColumn<QStringList>("events");
    const QPoint inside(10, 10);
    const QPoint outside(60, 10);
    QTest::newRow("left, released over it: click before release")
        << Qt::LeftButton << inside << false << false << QStringList{"down L", "click", "up L"};
    QTest::newRow("left, released outside: no click")
        << Qt::LeftButton << outside << false << false << QStringList{"down L", "up L"};
    QTest::newRow("right, released over it: no click")
        << Qt::RightButton << inside << false << false << QStringList{"down R", "up R"};
    // Two presses: a click, then the double-click event; the second release clicks nothing.
    QTest::newRow("left double click")
        << Qt::LeftButton << inside << true << false
        << QStringList{"down L", "click", "up L", "double", "down L", "up L"};
    // Its release goes to whatever lies beneath, so no press is reported that none would end.
    QTest::newRow("left double click that hides the control")
        << Qt::LeftButton << inside << true << true
        << QStringList{"down L", "click", "up L", "double"};
    QTest::newRow("right double click: no click, no double-click event")
        << Qt::RightButton << inside << true << false
        << QStringList{"down R", "up R", "down R", "up R"};
}

void TestWidgets::pictureBoxMouse() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, doubleClick);
    QFETCH(bool, hideOnDoubleClick);
    QFETCH(QStringList, events);

    PictureBox box;
    box.resize(40, 30);
    box.show();
    QStringList seen;
    const auto name = [](Qt::MouseButton b) { return b == Qt::LeftButton ? "L" : "R"; };
    connect(&box, &PictureBox::mouseDown, &box,
            [&](Qt::MouseButton b) { seen << QString("down %1").arg(name(b)); });
    connect(&box, &PictureBox::mouseUp, &box,
            [&](Qt::MouseButton b) { seen << QString("up %1").arg(name(b)); });
    connect(&box, &PictureBox::clicked, &box, [&] { seen << "click"; });
    connect(&box, &PictureBox::doubleClicked, &box, [&] {
        seen << "double";
        if (hideOnDoubleClick)
            box.hide();
    });

    QTest::mousePress(&box, button, {}, QPoint(10, 10));
    QTest::mouseRelease(&box, button, {}, releaseAt);
    if (doubleClick) {
        // As Qt delivers the second press of a double click to a widget.
        QTest::mouseDClick(&box, button, {}, QPoint(10, 10));
        if (box.isVisible())
            QTest::mouseRelease(&box, button, {}, releaseAt);
    }

    QCOMPARE(seen, events);
}

void TestWidgets::pictureBoxAutoSize() {
    PictureBox box;
    box.resize(10, 10);
    box.setFit(PictureBox::Fit::AutoSize);
    QPixmap picture(55, 22);
    picture.fill(Qt::red);
    box.setPicture(picture);
    QCOMPARE(box.size(), QSize(55, 22));
}

void TestWidgets::pictureBoxFile_data() {
    QTest::addColumn<QByteArray>("content"); // "<bmp>": a real 55 x 22 BMP
    QTest::addColumn<PictureBox::Fit>("fit");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("boxSize");
    QTest::newRow("stretched") << QByteArray("<bmp>") << PictureBox::Fit::Stretch << QSize(55, 22)
                               << QSize(10, 10);
    QTest::newRow("sized from the header")
        << QByteArray("<bmp>") << PictureBox::Fit::AutoSize << QSize(55, 22) << QSize(55, 22);
    QTest::newRow("damaged: no picture") << QByteArray("BM\x10\x00garbage")
                                         << PictureBox::Fit::AutoSize << QSize(0, 0) << QSize(0, 0);
    QTest::newRow("a PNG is not read as BMP")
        << QByteArray("<png>") << PictureBox::Fit::Stretch << QSize(0, 0) << QSize(10, 10);
}

void TestWidgets::pictureBoxFile() {
    QFETCH(QByteArray, content);
    QFETCH(PictureBox::Fit, fit);
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, boxSize);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("picture.bmp");
    QImage image(55, 22, QImage::Format_RGB32);
    image.fill(Qt::green);
    if (content == "<bmp>" || content == "<png>") {
        QVERIFY(image.save(path, content == "<bmp>" ? "BMP" : "PNG"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    PictureBox box;
    box.resize(10, 10);
    box.setFit(fit);
    box.setPictureFile(path);
    QCOMPARE(box.size(), boxSize);
    // Decoded when it is asked for, from the file as it is then.
    QCOMPARE(box.picture().size(), pictureSize);
    if (!pictureSize.isEmpty())
        QCOMPARE(box.picture().toImage().pixelColor(3, 3), QColor(Qt::green));
    // Drawing a box whose file could not be read draws nothing and goes on.
    box.resize(box.size().expandedTo(QSize(4, 4)));
    const QImage drawn = box.grab().toImage();
    QCOMPARE(drawn.size(), box.size());
}

void TestWidgets::pictureBoxFileReplaced() {
    // A picture set later wins over a file not yet decoded, and the file is then never read.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("late.bmp");
    PictureBox box;
    box.setPictureFile(path);
    QPixmap red(4, 4);
    red.fill(Qt::red);
    box.setPicture(red);
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path, "BMP"));
    QCOMPARE(box.picture().size(), QSize(4, 4));
    QCOMPARE(box.picture().toImage().pixelColor(0, 0), QColor(Qt::red));

    // And a file set after a picture replaces it.
    box.setPictureFile(path);
    QCOMPARE(box.picture().size(), QSize(8, 8));
}

// The slim bar has no arrow buttons: a press beside the handle pages, a drag on the handle
// follows the mouse, and the handle reaches both ends.
void TestWidgets::consoleScrollBarScrolls() {
    QListWidget list;
    for (int i = 0; i < 200; ++i)
        list.addItem(QString("level %1").arg(i));
    list.resize(150, 200);
    useConsoleScrollBar(list);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QScrollBar* bar = list.verticalScrollBar();
    QCOMPARE(bar->width(), 9);
    QCOMPARE(bar->height(), list.viewport()->height());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = bar->value();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, bar);
    QCOMPARE(handle.top(), 0);
    QVERIFY(handle.height() >= 18);

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(4, bar->height() - 2));
    QCOMPARE(bar->value(), bar->pageStep());

    bar->setValue(0);
    const QPoint grip = handle.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QMouseEvent drag(QEvent::MouseMove, QPointF(grip.x(), bar->height() + 50),
                     bar->mapToGlobal(QPointF(grip.x(), bar->height() + 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &drag);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(grip.x(), bar->height() + 50));
    QCOMPARE(bar->value(), bar->maximum());
}

void TestWidgets::titlesComeWhenTheWindowShows() {
    QWidget window;
    window.resize(400, 300);
    auto* box = new QGroupBox(&window);
    setTitleWhenShown(*box, "Skins:");
    // On a page that stays hidden, as the wizard's later pages do.
    auto* page = new QWidget(&window);
    page->hide();
    auto* onPage = new QGroupBox(page);
    setTitleWhenShown(*onPage, "Stats:");
    auto* gone = new QGroupBox(&window);
    setTitleWhenShown(*gone, "Gone");
    delete gone;
    // The rows move down when the title arrives, as if it had been there from the start.
    auto* group = new RadioGroup(&window);
    group->setGeometry(10, 100, 185, 113);
    group->setItems(Modes);
    setTitleWhenShown(*group, "Species:");
    auto* titled = new RadioGroup(&window);
    titled->setGeometry(200, 100, 185, 113);
    titled->setItems(Modes);
    titled->setTitle("Species:");

    QCoreApplication::processEvents();
    QCOMPARE(box->title(), QString());
    QCOMPARE(onPage->title(), QString());
    QCOMPARE(group->title(), QString());

    window.show();
    QCOMPARE(box->title(), QString("Skins:"));
    QCOMPARE(onPage->title(), QString("Stats:"));
    QCOMPARE(group->title(), QString("Species:"));
    for (int i = 0; i < Modes.size(); ++i)
        QCOMPARE(group->button(i)->geometry(), titled->button(i)->geometry());
    QVERIFY(group->button(0)->y() >= group->contentsRect().top());

    // Once the window is up, a title is given at once.
    auto* later = new QGroupBox(&window);
    setTitleWhenShown(*later, "Links:");
    QCOMPARE(later->title(), QString("Links:"));
}

void TestWidgets::groupTitlesTakeTheBoxColour() {
    PaletteTitleStyle style(new ThemedTitleStyle);
    QGroupBox box("Links:");
    box.setStyle(&style);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::yellow);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::yellow);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::darkYellow);
    palette.setColor(QPalette::Text, Qt::black);
    box.setPalette(palette);

    const auto titleColour = [&] {
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        return QColor::fromRgba(static_cast<QRgb>(
            box.style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, &box)));
    };
    QCOMPARE(titleColour(), QColor(Qt::yellow));
    box.setEnabled(false);
    QCOMPARE(titleColour(), QColor(Qt::darkYellow));
    // Other hints are the system style's.
    QCOMPARE(style.styleHint(QStyle::SH_Table_GridLineColor),
             style.baseStyle()->styleHint(QStyle::SH_Table_GridLineColor));
}

// Under Fusion the frames are drawn without Fusion's picture, and look the same: on the black
// windows and on a light one, titled and not.
void TestWidgets::groupFramesLookAsFusionDrawsThem() {
    PaletteTitleStyle ours(QStyleFactory::create("fusion"));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
    for (const QColor& background : {QColor(Qt::black), QColor(0xd0, 0xd0, 0xd0)}) {
        for (const char* title : {"Species:", ""}) {
            const auto draw = [&](QStyle* style) {
                QGroupBox box(title);
                box.setStyle(style);
                paintColours(&box, background, Qt::yellow);
                box.resize(185, 113);
                return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
            };
            const QImage expected = draw(fusion.get());
            const QImage drawn = draw(&ours);
            QCOMPARE(drawn.size(), expected.size());
            int worst = 0;
            QPoint where;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb a = drawn.pixel(x, y);
                    const QRgb b = expected.pixel(x, y);
                    const int difference =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                    if (difference > worst) {
                        worst = difference;
                        where = {x, y};
                    }
                }
            // The corners' smoothing differs a little; a line out of place is 18 or more off.
            QVERIFY2(worst <= 12, qPrintable(QString("%1 off at %2,%3 (title \"%4\")")
                                                 .arg(worst)
                                                 .arg(where.x())
                                                 .arg(where.y())
                                                 .arg(title)));
        }
    }
}

namespace {

// Shows the window and moves the focus from `before` to `list` by Tab, as a keyboard user
// reaches a list: it is then marked but nothing in it is selected.
bool tabbedInto(QWidget& window, QWidget* before, QWidget* list) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    before->setFocus();
    if (!QTest::qWaitFor([&] { return before->hasFocus(); }))
        return false;
    QTest::keyClick(before, Qt::Key_Tab);
    return QTest::qWaitFor([&] { return list->hasFocus(); });
}

QAccessibleActionInterface* actionsOf(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->actionInterface() : nullptr;
}

} // namespace

// Space and Enter press a picture button as a left click does, its press and release
// included; other keys, held modifiers and a picture that is no button do nothing.
void TestWidgets::pictureButtonKeys_data() {
    QTest::addColumn<bool>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("events");
    const QStringList click = {"down L", "click", "up L"};
    const Qt::KeyboardModifiers none;
    QTest::newRow("Space") << true << int(Qt::Key_Space) << none << click;
    QTest::newRow("Return") << true << int(Qt::Key_Return) << none << click;
    QTest::newRow("keypad Enter") << true << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier) << click;
    QTest::newRow("Ctrl+Space") << true << int(Qt::Key_Space)
                                << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringList();
    QTest::newRow("a letter") << true << int(Qt::Key_N) << none << QStringList();
    QTest::newRow("no button") << false << int(Qt::Key_Space) << none << QStringList();
}

void TestWidgets::pictureButtonKeys() {
    QFETCH(bool, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, events);

    QWidget window;
    auto* box = new PictureBox(&window);
    box->resize(40, 30);
    box->setKeyboardButton(button);
    QStringList seen;
    connect(box, &PictureBox::mouseDown, box,
            [&](Qt::MouseButton b) { seen << (b == Qt::LeftButton ? "down L" : "down R"); });
    connect(box, &PictureBox::mouseUp, box,
            [&](Qt::MouseButton b) { seen << (b == Qt::LeftButton ? "up L" : "up R"); });
    connect(box, &PictureBox::clicked, box, [&] { seen << "click"; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box->focusPolicy(), button ? Qt::TabFocus : Qt::NoFocus);

    QTest::keyClick(box, Qt::Key(key), modifiers);
    QCOMPARE(seen, events);
}

// A screen reader sees a button it can press, named as the player reads it; a picture that is
// no button is a graphic with nothing to do.
void TestWidgets::pictureButtonForAssistiveTools() {
    QWidget window;
    auto* button = new PictureBox(&window);
    button->setAccessibleName("Copy");
    button->setToolTip("Copy It");
    button->setKeyboardButton(true);
    auto* picture = new PictureBox(&window);
    int clicks = 0;
    QStringList seen;
    connect(button, &PictureBox::mouseDown, button, [&](Qt::MouseButton) { seen << "down"; });
    connect(button, &PictureBox::clicked, button, [&] { seen << "click"; });
    connect(button, &PictureBox::mouseUp, button, [&](Qt::MouseButton) { seen << "up"; });
    connect(picture, &PictureBox::clicked, picture, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Copy"));
    QCOMPARE(accessible->text(QAccessible::Description), QString("Copy It"));
    QVERIFY(accessible->state().focusable);
    QAccessibleActionInterface* actions = actionsOf(button);
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressed once the reader has its answer, not inside its call.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(seen.isEmpty());
    QTRY_COMPARE(seen, (QStringList{"down", "click", "up"}));
    // A button that has gone from the screen by then is not pressed.
    actions->doAction(QAccessibleActionInterface::pressAction());
    button->hide();
    QCoreApplication::processEvents();
    QCOMPARE(seen.size(), 3);

    QAccessibleInterface* graphic = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(graphic);
    QCOMPARE(graphic->role(), QAccessible::Graphic);
    QVERIFY(!graphic->state().focusable);
    QVERIFY(!actionsOf(picture) ||
            !actionsOf(picture)->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QCOMPARE(clicks, 0);
}

// A link follows a left click (press and release over it), Space and Enter; not a release
// elsewhere, another button or a key with a modifier held.
void TestWidgets::linkLabel_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("followed");
    QTest::newRow("left click") << "click L" << 1;
    QTest::newRow("left press released outside") << "click L outside" << 0;
    QTest::newRow("right click") << "click R" << 0;
    QTest::newRow("Space") << "key Space" << 1;
    QTest::newRow("Return") << "key Return" << 1;
    QTest::newRow("keypad Enter") << "key Enter" << 1;
    QTest::newRow("Alt+Return") << "key Alt+Return" << 0;
    QTest::newRow("a letter") << "key M" << 0;
}

void TestWidgets::linkLabel() {
    QFETCH(QString, input);
    QFETCH(int, followed);

    QWidget window;
    auto* link = new LinkLabel("Morvane Homepage", &window);
    link->resize(120, 16);
    int seen = 0;
    connect(link, &LinkLabel::activated, link, [&] { ++seen; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(link->focusPolicy(), Qt::TabFocus);

    const QStringList words = input.split(' ');
    if (words[0] == "click") {
        const Qt::MouseButton button = words[1] == "L" ? Qt::LeftButton : Qt::RightButton;
        QTest::mousePress(link, button, {}, QPoint(5, 5));
        QTest::mouseRelease(link, button, {},
                            words.size() > 2 ? QPoint(5, link->height() + 10) : QPoint(5, 5));
    } else {
        const QKeySequence keys(words[1]);
        const Qt::KeyboardModifiers modifiers = keys[0].keyboardModifiers();
        const Qt::Key key = keys[0].key();
        QTest::keyClick(link, key,
                        modifiers | (key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
    }
    QCOMPARE(seen, followed);
}

void TestWidgets::linkLabelForAssistiveTools() {
    QWidget window;
    auto* link = new LinkLabel("Support/Bug Reports", &window);
    int seen = 0;
    connect(link, &LinkLabel::activated, link, [&] { ++seen; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(link);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Link);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Support/Bug Reports"));
    QVERIFY(accessible->state().focusable);
    QAccessibleActionInterface* actions = actionsOf(link);
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(seen, 1);

    // The focus shows around the words.
    auto* other = new LinkLabel("Other", &window);
    other->move(0, 40);
    other->show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(other->hasFocus());
    const QImage unfocused = link->grab().toImage();
    link->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(link->hasFocus());
    QVERIFY(link->grab().toImage() != unfocused);
}

// Tab marks an entry without selecting it. The keys that move the mark select the entry they
// reach, also where there is nowhere to move, as in a list of one file; Space selects too.
void TestWidgets::browseListSelectsWhatTheKeysReach_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");
    QTest::newRow("Down, one entry") << 1 << int(Qt::Key_Down) << 0;
    QTest::newRow("Up, one entry") << 1 << int(Qt::Key_Up) << 0;
    QTest::newRow("End, one entry") << 1 << int(Qt::Key_End) << 0;
    QTest::newRow("Space, one entry") << 1 << int(Qt::Key_Space) << 0;
    QTest::newRow("Down, three entries") << 3 << int(Qt::Key_Down) << 1;
    QTest::newRow("a letter, one entry") << 1 << int(Qt::Key_Q) << -1;
}

void TestWidgets::browseListSelectsWhatTheKeysReach() {
    QFETCH(int, entries);
    QFETCH(int, key);
    QFETCH(int, selected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QWidget window;
    auto* before = new QListWidget(&window);
    auto* files = new FileListBox(&window);
    files->move(0, 100);
    for (int i = 0; i < entries; ++i)
        QVERIFY(QFile(folder.filePath(QString("avp%1.exe").arg(i))).open(QIODevice::WriteOnly));
    files->setMask("*.exe");
    files->setDirectory(QDir::toNativeSeparators(folder.path()).toStdString());
    QCOMPARE(files->count(), entries);
    QVERIFY(tabbedInto(window, before, files));
    QCOMPARE(files->selectedItems().size(), 0);

    QTest::keyClick(files, Qt::Key(key));
    const QList<QListWidgetItem*> chosen = files->selectedItems();
    QCOMPARE(chosen.isEmpty() ? -1 : files->row(chosen.front()), selected);
}

// The rule the main window's lists and the browsing lists share, on a list of one entry that
// Tab marked without selecting: every moving key selects it, from the keypad too; with Ctrl,
// Shift or Alt the mark stays unselected, and the list has no chosen row.
void TestWidgets::keyboardListArrowKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("selected");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 0;
    QTest::newRow("keypad Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                 << 0;
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << -1;
    QTest::newRow("Shift+End") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << -1;
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::AltModifier) << -1;
}

void TestWidgets::keyboardListArrowKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, selected);

    QWidget window;
    auto* before = new QListWidget(&window);
    auto* list = new KeyboardList(&window);
    list->move(0, 100);
    list->addItem("temple.bak");
    QVERIFY(tabbedInto(window, before, list));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(selectedRow(*list), -1);

    QTest::keyClick(list, Qt::Key(key), modifiers);
    QCOMPARE(int(list->selectedItems().size()), selected + 1);
    QCOMPARE(selectedRow(*list), selected);
}

// The list that has the focus shows it by a rim in the highlight colour inside its frame,
// away from any entry; the other list shows none.
void TestWidgets::browseListShowsItsFocus() {
    QWidget window;
    auto* first = new FileListBox(&window);
    auto* second = new FileListBox(&window);
    first->setGeometry(0, 0, 145, 97);
    second->setGeometry(160, 0, 145, 97);
    for (FileListBox* list : {first, second})
        list->addItem("avp.exe");
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto edgeOf = [](FileListBox* list) {
        const QWidget* inside = list->viewport();
        const QPoint corner = inside->mapTo(list, QPoint(1, inside->height() - 2));
        return list->grab().toImage().pixelColor(corner);
    };
    const QColor highlight = first->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor base = first->palette().color(QPalette::Active, QPalette::Base);

    for (FileListBox* focused : {first, second}) {
        FileListBox* other = focused == first ? second : first;
        focused->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(focused->hasFocus());
        QCOMPARE(edgeOf(focused), highlight);
        QCOMPARE(edgeOf(other), base);
    }
}

// Typing a folder's first letters selects it, whatever its depth in the list.
void TestWidgets::folderNamesFoundByTyping() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"Alpha", "Games", "Steam", "Zulu"})
        QVERIFY(QDir(folder.path()).mkdir(name));
    QWidget window;
    auto* list = new DirectoryListBox(&window);
    list->resize(145, 300);
    list->setDirectory(folder.path().toStdString());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());

    QTest::keyClicks(list, "st");
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->text(), QString("Steam"));
    QVERIFY(list->currentItem()->isSelected());
    // Nothing opens by typing.
    QCOMPARE(QString::fromStdString(list->directory()), folder.path());
}

// The ratios the guidelines' own examples give.
void TestWidgets::contrastRatio_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(Qt::red) << QColor(Qt::red) << 1.0;
    QTest::newRow("grey #777 on white, just short")
        << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("red on Windows' button face")
        << QColor(Qt::red) << QColor(0xf0, 0xf0, 0xf0) << 3.51;
    QTest::newRow("blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
}

void TestWidgets::contrastRatio() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    const double measured = torvex::contrastRatio(first, second);
    QVERIFY2(std::abs(measured - ratio) < 0.01, qPrintable(QString::number(measured)));
}

// An ink that reads stays; one that does not is moved, hue kept, only as far as it must go.
void TestWidgets::readableInk_data() {
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("lighter");
    QTest::newRow("yellow on black reads")
        << QColor(Qt::yellow) << QColor(Qt::black) << true << false;
    QTest::newRow("black on a light face reads")
        << QColor(Qt::black) << QColor(0xf0, 0xf0, 0xf0) << true << false;
    QTest::newRow("blue on black: lighter")
        << QColor(Qt::blue) << QColor(Qt::black) << false << true;
    QTest::newRow("red on a light face: darker")
        << QColor(Qt::red) << QColor(0xf0, 0xf0, 0xf0) << false << false;
    QTest::newRow("red on a dark face: lighter")
        << QColor(Qt::red) << QColor(0x31, 0x36, 0x3b) << false << true;
    QTest::newRow("black on a dark face: lighter")
        << QColor(Qt::black) << QColor(0x35, 0x35, 0x35) << false << true;
    QTest::newRow("mid grey: the better end")
        << QColor(0x80, 0x80, 0x80) << QColor(0x76, 0x76, 0x76) << false << false;
}

void TestWidgets::readableInk() {
    QFETCH(QColor, ink);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    QFETCH(bool, lighter);
    const QColor readable = torvex::readableInk(ink, background);
    const double ratio = torvex::contrastRatio(readable, background);
    QVERIFY2(ratio >= ReadableContrast, qPrintable(QString::number(ratio)));
    if (kept) {
        QCOMPARE(readable, ink);
        return;
    }
    QCOMPARE(relativeLuminance(readable) > relativeLuminance(ink), lighter);
    // No further than it must: just past the line, not at the far end of the way.
    QVERIFY2(ratio < ReadableContrast + 0.1, qPrintable(readable.name()));
    // The hue stays where there is one: red stays red, blue stays blue.
    if (ink.hslSaturation() > 0)
        QVERIFY2(std::abs(readable.hslHue() - ink.hslHue()) <= 2, qPrintable(readable.name()));
}

// A path too long for its label shows its end, where the folder's name is, and tells the whole
// path as a tooltip; one that fits shows as it is and needs no tooltip.
void TestWidgets::elidedLabel_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("fits") << "C:\\Games\\AvP\\" << false;
    QTest::newRow("too long")
        << "C:\\Users\\player\\AppData\\Local\\Programs\\Fox Interactive\\Aliens versus "
           "Predator Classic 2000\\AvP_Classic\\"
        << true;
}

void TestWidgets::elidedLabel() {
    QFETCH(QString, path);
    QFETCH(bool, shortened);
    QWidget window;
    window.resize(320, 60);
    auto* label = new ElidedLabel(path, &window);
    label->setGeometry(8, 20, 290, 16);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(label->text(), path); // what a screen reader reads
    const QString shown = label->shownText();
    QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(),
             qPrintable(shown));
    if (!shortened) {
        QCOMPARE(shown, path);
    } else {
        QVERIFY2(shown.startsWith(QChar(0x2026)) && shown.size() > 10 &&
                     path.endsWith(shown.mid(1)),
                 qPrintable(shown));
    }
    // What is drawn is what shownText() says: the path's end, not its start cut off.
    const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QLabel plain(shown);
    plain.setFont(label->font());
    plain.resize(label->size());
    QCOMPARE(drawn, plain.grab().toImage().convertToFormat(QImage::Format_RGB32));

    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &help);
    QCOMPARE(QToolTip::isVisible(), shortened);
    if (shortened)
        QCOMPARE(QToolTip::text(), path);
    QToolTip::hideText();
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
