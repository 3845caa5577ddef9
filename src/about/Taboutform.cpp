#include "Taboutform.h"

#include "widgets/Contrast.h"
#include "widgets/GroupTitles.h"
#include "widgets/Guarded.h"

#include "about/Credits.h"
#include "about/CreditsScroll.h"
#include "about/ProgramInfo.h"
#include "core/Links.h"
#include "core/Messages.h"
#include "platform/shellopen.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/ReportLater.h"
#include "widgets/WindowLook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace torvex {

Taboutform* aboutform = nullptr;

namespace {

constexpr int ClientWidth = 471;
constexpr int ClientHeight = 532;
// The colour of the artwork's framed panel behind the two groups.
constexpr QColor ArtworkPanel(0x0b, 0x0e, 0x11);

template <typename Label = QLabel>
Label* makeLabel(QGroupBox* box, const char* name, const QString& text, QPoint place) {
    auto* label = new Label(text, box);
    label->setObjectName(name);
    label->move(place);
    // As wide as the group allows: a long line is cut off by the group's edge, as designed.
    // A fixed height: asking the text's size would load the font while the program starts.
    label->resize(box->width() - place.x() - 2, 16);
    return label;
}

QString executableSizeText() {
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    return QString::fromStdString(
        about::exeSizeText(static_cast<std::uintmax_t>(std::max<qint64>(executable.size(), 0))));
}

} // namespace

Taboutform::Services Taboutform::Services::standard() {
    Services services;
    services.shellOpen = [](const std::string& target, platform::LaterResult later) {
        return platform::shellOpen(target, platform::shellOwner(), std::move(later));
    };
    return services;
}

Taboutform::Taboutform(Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)) {
    setObjectName("aboutform");
    setWindowTitle("ABOUT");
    setFixedSize(ClientWidth, ClientHeight);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    paintColours(this, Qt::black, Qt::yellow, Fill::Transparent);
    setAutoFillBackground(true);

    Image2 = new PictureBox(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(rect());
    Image2->setFit(PictureBox::Fit::Unscaled);
    Image2->setPictureFile(":/pictures/about_background.bmp");

    Shape1 = new PictureBox(this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(384, 488, 81, 41);

    GroupBox1 = new QGroupBox(this);
    setTitleWhenShown(*GroupBox1, "Program Info:");
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(16, 252, 140, 105);
    Label1 = makeLabel(GroupBox1, "Label1", QString::fromStdString(about::versionText()), {8, 20});
    exesize = makeLabel(GroupBox1, "exesize", executableSizeText(), {8, 40});
    Label2 =
        makeLabel(GroupBox1, "Label2", QString::fromStdString(about::linesOfCodeText()), {8, 60});
    Label3 = makeLabel(GroupBox1, "Label3", QString::fromStdString(about::buildText()), {8, 80});

    GroupBox3 = new QGroupBox(this);
    setTitleWhenShown(*GroupBox3, "Links:");
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setGeometry(16, 360, 140, 105);
    Label4 = makeLabel<LinkLabel>(GroupBox3, "Label4", "Morvane Homepage", {24, 24});
    Label5 = makeLabel<LinkLabel>(GroupBox3, "Label5", "Support/Bug Reports", {24, 48});
    // Blue as links are, light enough to be read on the artwork's dark panel behind them.
    const QColor linkBlue = readableInk(Qt::blue, ArtworkPanel);
    for (QLabel* link : {Label4, Label5}) {
        paintColours(link, Qt::black, linkBlue, Fill::Transparent);
        link->setCursor(Qt::UpArrowCursor);
    }

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(176, 248, 273, 225);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);

    // The memo moves as a whole inside the panel, which clips it; its text is never redrawn
    // line by line. A plain label is all it needs to be: it takes no input, no focus and has
    // no scroll bars, and it lays out its text only when it is first drawn.
    Memo1 = new QLabel(Panel1);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(0, about::CreditsStartTop, 273, about::CreditsMemoHeight);
    Memo1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Memo1->setTextFormat(Qt::PlainText);
    QStringList credits;
    for (const std::string& line : about::creditLines())
        credits << QString::fromStdString(line);
    Memo1->setText(credits.join('\n'));
    Memo1->setEnabled(false);
    // Disabled, yet in the box's colours rather than greyed out.
    paintColours(Panel1, Qt::black, Qt::yellow, Fill::Transparent);
    paintColours(Memo1, Qt::black, Qt::yellow, Fill::Transparent);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(about::CreditsIntervalMs);

    connect(Timer1, &QTimer::timeout, this, guarded(this, &Taboutform::Timer1Timer));
    connect(Shape1, &PictureBox::mouseDown, this, guarded(this, &Taboutform::Shape1MouseDown));
    connect(Label4, &LinkLabel::activated, this, guarded(this, &Taboutform::Label4Click));
    connect(Label5, &LinkLabel::activated, this, guarded(this, &Taboutform::Label5Click));
    // The close mark drawn under the hot spot is a button for the keyboard and screen readers
    // as well, after the two links.
    Shape1->setAccessibleName("Close");
    Shape1->setKeyboardButton(true);
    QWidget::setTabOrder(Label5, Shape1);
}

void Taboutform::FormShow() {
    Timer1->start();
}

void Taboutform::FormClose() {
    Timer1->stop();
}

void Taboutform::Timer1Timer() {
    Memo1->move(Memo1->x(), about::nextCreditsTop(Memo1->y(), Memo1->height()));
}

void Taboutform::Label4Click() {
    const auto report = [](int result) {
        if (!platform::shellOpened(result))
            showMessage("System Not Setup To Run URL Commands");
    };
    report(m_services.shellOpen(links::HomePage, reportLater(this, report)));
}

void Taboutform::Label5Click() {
    const std::string mail =
        std::string("mailto:") + links::SupportAddress + "?subject=TORVEX Support";
    const auto report = [](int result) {
        if (!platform::shellOpened(result))
            showMessage("System Not Setup To Run MAILTO Commands");
    };
    report(m_services.shellOpen(mail, reportLater(this, report)));
}

void Taboutform::Shape1MouseDown(Qt::MouseButton) {
    close();
}

void Taboutform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the screen, not over the main window.
    centreOnScreen(*this);
    guarded(this, &Taboutform::FormShow)();
}

void Taboutform::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        guarded(this, &Taboutform::FormClose)();
}

} // namespace torvex
