// The program's own controls: when the radio group raises its click event, in which order a
// picture control reports presses, clicks and releases, and group titles given on first show.

#include "widgets/ConsoleScrollBar.h"
#include "widgets/Contrast.h"
#include "widgets/ElidedLabel.h"
#include "widgets/GroupTitles.h"
#include "widgets/PaletteTitleStyle.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "widgets/WindowLook.h"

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
