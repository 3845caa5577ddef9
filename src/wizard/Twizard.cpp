#include "Twizard.h"

#include "core/Messages.h"
#include "platform/Error.h"
#include "widgets/ConsoleScrollBar.h"
#include "widgets/GroupTitles.h"
#include "widgets/Guarded.h"
#include "widgets/ListSelection.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "widgets/WindowLook.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

namespace torvex {

Twizard* wizard = nullptr;

namespace {

constexpr int ClientWidth = 578;
constexpr int ClientHeight = 313;
constexpr int PageMargin = 8; // between a page's edges and its instruction frame
// A blue that can be read on black.
const QColor Blue(60, 140, 255);

QFont timesBold(int pixels) {
    QFont font("Times New Roman");
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QFont sansSerif(int pixels, bool bold = false) {
    QFont font("MS Sans Serif");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QPoint place,
                  const QFont& font, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(place);
    return label;
}

PictureBox* makeImage(QWidget* parent, const char* name, QPoint place, const char* picture) {
    auto* box = new PictureBox(parent);
    box->setObjectName(name);
    box->setFit(PictureBox::Fit::AutoSize);
    // Decoded when the wizard is first shown, not while the program starts.
    box->setPictureFile(picture);
    box->move(place);
    return box;
}

// A list whose one selected entry the user can move but not clear, as with a radio group.
class LevelList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags command =
            QListWidget::selectionCommand(index, event);
        if (!index.isValid() ||
            command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
            return QItemSelectionModel::NoUpdate;
        return command;
    }
};

} // namespace

Twizard::Twizard(Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)) {
    buildControls();
}

Twizard::~Twizard() = default;

QFrame* Twizard::makePage(const char* name, const QStringList& instruction) {
    auto* page = new QFrame(this);
    page->setObjectName(name);
    page->setGeometry(290, 20, 287, 237);
    page->setFont(sansSerif(11));
    paintColours(page, Qt::black, Qt::yellow);

    // The instruction sits in a disabled frame: it can be read, not clicked or selected.
    auto* frame = new QGroupBox(page);
    frame->setGeometry(PageMargin, 2, page->width() - 2 * PageMargin, 58);
    frame->setEnabled(false);
    m_instructions.push_back({frame, instruction.join('\n')});
    return page;
}

void Twizard::makeInstructionMemo(QGroupBox* frame, const QString& text) {
    auto* memo = new QPlainTextEdit(frame);
    memo->setGeometry(6, 10, 259, 44);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFont(sansSerif(11, true));
    memo->setPlainText(text);
    paintColours(memo, Qt::black, Qt::yellow);
}

namespace {

using Handler = void (Twizard::*)();
using MouseHandler = void (Twizard::*)(Qt::MouseButton);

// A button drawn as two pictures in one place: the up one takes the mouse and the keyboard,
// the pressed one is raised over it while the button is held.
struct PictureButton {
    PictureBox* Twizard::*up;
    const char* upName;
    const char* upFile;
    PictureBox* Twizard::*pressed;
    const char* pressedName;
    const char* pressedFile;
    QPoint place;
    Handler click;
    bool doubleClickToo; // Next and Back take a double click as a click
    MouseHandler mouseDown;
    MouseHandler mouseUp;
};

const PictureButton PictureButtons[] = {
    {&Twizard::prevun,
     "prevun",
     ":/pictures/wizard_back_up.bmp",
     &Twizard::prevpressed,
     "prevpressed",
     ":/pictures/wizard_back_pressed.bmp",
     {258, 270},
     &Twizard::backbClick,
     true,
     &Twizard::prevunMouseDown,
     &Twizard::prevunMouseUp},
    {&Twizard::nextun,
     "nextun",
     ":/pictures/wizard_next_up.bmp",
     &Twizard::nextpressed,
     "nextpressed",
     ":/pictures/wizard_next_pressed.bmp",
     {355, 270},
     &Twizard::nextbClick,
     true,
     &Twizard::nextunMouseDown,
     &Twizard::nextunMouseUp},
    {&Twizard::cancelunpressed,
     "cancelunpressed",
     ":/pictures/wizard_cancel_up.bmp",
     &Twizard::cancelpressed,
     "cancelpressed",
     ":/pictures/wizard_cancel_pressed.bmp",
     {451, 270},
     &Twizard::cancelunpressedClick,
     false,
     &Twizard::cancelunpressedMouseDown,
     &Twizard::cancelunpressedMouseUp},
};

// Spots over the title bar's buttons in the background picture, which has them drawn.
struct HotSpot {
    PictureBox* Twizard::*spot;
    const char* name;
    QRect place;
    Handler click;
};

const HotSpot HotSpots[] = {
    {&Twizard::minbut, "minbut", {533, 0, 21, 17}, &Twizard::minbutClick},
    {&Twizard::quitbut, "quitbut", {552, 0, 21, 17}, &Twizard::quitbutClick},
};

RadioGroup* makeRadioGroup(QWidget* page, const char* name, QRect place, const char* title,
                           const QStringList& items) {
    auto* group = new RadioGroup(page);
    group->setObjectName(name);
    group->setGeometry(place);
    setTitleWhenShown(*group, title);
    group->setItems(items);
    group->setColours(Qt::black, Qt::yellow);
    // The stored selection of a new window: no click event.
    const QSignalBlocker quiet(group);
    group->setItemIndex(0);
    return group;
}

} // namespace

void Twizard::buildControls() {
    setObjectName("wizard");
    setWindowTitle("TORVEX Wizard ");
    setFixedSize(ClientWidth, ClientHeight);
    paintColours(this, Qt::black, Qt::white);

    // Placed, not sized from its picture: the picture is stored compressed, and its size
    // would unpack it all.
    Image1 = new PictureBox(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(rect());
    Image1->setPictureFile(":/pictures/wizard_background.bmp");

    buildGameTypePage();
    buildSpeciesPage();
    buildLevelPage();
    buildDonePage();

    steptext =
        makeLabel(this, "steptext", "Step 1 Choose Game Type", {8, -2}, timesBold(16), Qt::white);

    for (const HotSpot& entry : HotSpots) {
        auto* spot = new PictureBox(this);
        spot->setObjectName(entry.name);
        spot->setGeometry(entry.place);
        spot->setToolTip("Close Wizard");
        connect(spot, &PictureBox::clicked, this, guarded(this, entry.click));
        this->*entry.spot = spot;
    }

    for (const PictureButton& entry : PictureButtons) {
        PictureBox* up = makeImage(this, entry.upName, entry.place, entry.upFile);
        PictureBox* pressed = makeImage(this, entry.pressedName, entry.place, entry.pressedFile);
        // Only the up images take the mouse; the pressed ones lie behind the background.
        pressed->setAttribute(Qt::WA_TransparentForMouseEvents);
        pressed->lower();
        connect(up, &PictureBox::clicked, this, guarded(this, entry.click));
        if (entry.doubleClickToo)
            connect(up, &PictureBox::doubleClicked, this, guarded(this, entry.click));
        connect(up, &PictureBox::mouseDown, this, guarded(this, entry.mouseDown));
        connect(up, &PictureBox::mouseUp, this, guarded(this, entry.mouseUp));
        this->*entry.up = up;
        this->*entry.pressed = pressed;
    }
    nameControls();

    WizardFlow::openingPage(*this);
}

// A screen reader names each control as the artwork captions it. Tab goes from the page's
// choice to the buttons beneath it, left to right, and then to the two spots over the title
// glyphs, which are buttons too.
void Twizard::nameControls() {
    const std::pair<PictureBox*, const char*> buttons[] = {
        {prevun, "Back"},     {nextun, "Next"},   {cancelunpressed, "Cancel"},
        {minbut, "Minimise"}, {quitbut, "Close"},
    };
    QWidget* previous = nullptr;
    for (const auto& [button, name] : buttons) {
        button->setAccessibleName(name);
        button->setKeyboardButton(true);
        if (previous != nullptr)
            QWidget::setTabOrder(previous, button);
        previous = button;
    }
    levlist->setAccessibleName("Level");
}

void Twizard::buildGameTypePage() {
    page1 = makePage("page1", {"Choose a game type below and click next"});
    gametype = makeRadioGroup(
        page1, "gametype", {56, 104, 193, 89}, "I Will Be Playing A:",
        {"Single Player Game", "COOP Game (Multiplayer)", "Deathmatch Game (Multiplayer)"});
}

void Twizard::buildSpeciesPage() {
    racepage = makePage("racepage", {"SINGLE PLAYER SELECTED:", "", "Choose Species Below:"});
    racegroup = makeRadioGroup(racepage, "racegroup", {64, 112, 185, 81},
                               "Species:", {"Marine", "Alien", "Predator"});
}

void Twizard::buildLevelPage() {
    levpage = makePage("levpage", {"Choose a LEVEL from the list below"});
    auto* levelFrame = new QGroupBox(levpage);
    setTitleWhenShown(*levelFrame, "Level");
    levelFrame->setGeometry(56, 64, 209, 129);
    levlist = new LevelList(levelFrame);
    levlist->setObjectName("levlist");
    levlist->setGeometry(8, 16, 193, 105);
    levlist->setSelectionMode(QAbstractItemView::SingleSelection);
    paintColours(levlist, Qt::black, Qt::yellow);
    useConsoleScrollBar(*levlist);
}

void Twizard::buildDonePage() {
    donepage = makePage("donepage", {"DONE - Check The Statistics"});
    auto* stats = new QGroupBox(donepage);
    setTitleWhenShown(*stats, "Stats:");
    // Designed at 8 and 305 wide, past the page's right edge, which cut the frame off there.
    // Inside the page with half the margin of the instruction's frame, the longest values
    // still fit beside their captions.
    stats->setGeometry(PageMargin / 2, 64, donepage->width() - PageMargin, 89);
    // Each value follows its caption, so that the longest ones still fit on the page.
    const auto pair = [this, stats](const char* captionName, const char* caption, const char* name,
                                    const char* text, int top, const QFont& font) {
        QLabel* captionLabel =
            makeLabel(stats, captionName, caption, {6, top}, timesBold(16), Blue);
        QLabel* value = makeLabel(stats, name, text, {6, top}, font, Qt::yellow);
        m_captionedValues.push_back({captionLabel, value, top, font});
        return value;
    };
    copystat = pair("copiedCaption", "File Copied:", "copystat", "YES", 16, timesBold(16));
    levname = pair("levelCaption", "Level Selected:", "levname", "LEVELNAME", 40, timesBold(13));
    gameT = pair("gameTypeCaption", "GameType:", "gameT", "SINGLE PLAYER", 64, timesBold(16));
    makeLabel(donepage, "runCaption", "RUN AVP AND SELECT THIS LEVEL TO PLAY:", {16, 160},
              sansSerif(11), Qt::yellow);
    lev2run = makeLabel(donepage, "lev2run", "THE LEVEL", {16, 176}, timesBold(16), Blue);
}

// Measuring text loads fonts, and a text editor is costly to make: together the larger part
// of building the wizard. Both wait until the wizard is first shown; most runs never show it.
// (Not until it is polished: Qt polishes every widget as soon as the event loop runs.)
void Twizard::layOutTexts() {
    m_textsLaidOut = true;
    // The designed widths fit the captions in the font the wizard was drawn with; where
    // another font stands in for it, a group grows to the right, as far as the page's margin.
    for (RadioGroup* group : {gametype, racegroup}) {
        const int room =
            group->parentWidget()->width() - PageMargin - group->geometry().right() - 1;
        group->resize(group->width() + std::clamp(group->missingWidth(), 0, std::max(room, 0)),
                      group->height());
    }
    for (const auto& [frame, text] : m_instructions)
        makeInstructionMemo(frame, text);
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    for (const CaptionedValue& pair : m_captionedValues) {
        const int baselineShift =
            QFontMetrics(timesBold(16)).ascent() - QFontMetrics(pair.font).ascent();
        pair.value->move(pair.caption->geometry().right() + 7, pair.top + baselineShift);
    }
}

void Twizard::setLabelText(QLabel* label, const std::string& text) {
    label->setText(QString::fromUtf8(text.c_str()));
    if (m_textsLaidOut)
        label->adjustSize();
}

void Twizard::setVisible(bool visible) {
    if (visible && !m_textsLaidOut)
        layOutTexts();
    QDialog::setVisible(visible);
}

void Twizard::showFirstPage() {
    WizardFlow::openingPage(*this);
}

void Twizard::FormShow() {
    m_flow.shown();
}

void Twizard::FormClose() {
    if (m_services.mainWindow)
        m_services.mainWindow->show();
}

void Twizard::nextbClick() {
    if (!m_services.mainWindow)
        throw Error("The wizard has no main window to work with");
    m_flow.next(*this, *m_services.mainWindow);
}

void Twizard::backbClick() {
    m_flow.back(*this);
}

void Twizard::cancelunpressedClick() {
    if (confirm("Exit Wizard?"))
        reject();
}

void Twizard::quitbutClick() {
    reject();
}

void Twizard::minbutClick() {
    // Every window of the program that is on screen goes to the task bar; hidden ones stay
    // hidden when the user brings the program back.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->showMinimized();
}

void Twizard::nextunMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        nextpressed->raise();
}

void Twizard::nextunMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        nextpressed->lower();
}

void Twizard::prevunMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        prevpressed->raise();
}

void Twizard::prevunMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        prevpressed->lower();
}

void Twizard::cancelunpressedMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        cancelpressed->raise();
}

void Twizard::cancelunpressedMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        cancelpressed->lower();
}

void Twizard::setStepText(const std::string& text) {
    setLabelText(steptext, text);
}

void Twizard::raisePage(WizardPage page) {
    QFrame* front = nullptr;
    switch (page) {
    case WizardPage::GameType:
        front = page1;
        break;
    case WizardPage::Species:
        front = racepage;
        break;
    case WizardPage::Level:
        front = levpage;
        break;
    case WizardPage::Done:
        front = donepage;
        break;
    }
    front->raise();
    // The pages beneath are hidden as well as covered: Tab and screen readers reach only the
    // page on screen, and the keys cannot change a choice on a page the player cannot see.
    front->show();
    for (QFrame* other : {page1, racepage, levpage, donepage})
        if (other != front)
            other->hide();
}

void Twizard::setBackShown(bool shown) {
    prevun->setVisible(shown);
}

void Twizard::setNextShown(bool shown) {
    nextun->setVisible(shown);
}

int Twizard::gameTypeIndex() const {
    return gametype->itemIndex();
}

int Twizard::speciesIndex() const {
    return racegroup->itemIndex();
}

void Twizard::setLevels(const std::vector<std::string>& names) {
    levlist->clear();
    for (const std::string& name : names)
        levlist->addItem(QString::fromUtf8(name.c_str()));
    if (levlist->count() > 0)
        levlist->setCurrentRow(0);
}

int Twizard::selectedLevel() const {
    return selectedRow(*levlist);
}

std::string Twizard::levelName(int row) const {
    const QListWidgetItem* item = levlist->item(row);
    return item ? item->text().toUtf8().toStdString() : std::string();
}

void Twizard::setDoneTexts(const std::string& copystatText, const std::string& levnameText,
                           const std::string& gameTText, const std::string& lev2runText) {
    setLabelText(copystat, copystatText);
    setLabelText(levname, levnameText);
    setLabelText(gameT, gameTText);
    setLabelText(lev2run, lev2runText);
}

void Twizard::done(int result) {
    QDialog::done(result);
    guarded(this, &Twizard::FormClose)();
}

void Twizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Coming back from the task bar is no new showing: the wizard stays on its page.
    if (event->spontaneous())
        return;
    if (!m_shownBefore) {
        m_shownBefore = true;
        centreOnScreen(*this);
    }
    guarded(this, &Twizard::FormShow)();
}

void Twizard::keyPressEvent(QKeyEvent* event) {
    // Esc would close the wizard past Cancel's question; the wizard is left by its buttons.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace torvex
