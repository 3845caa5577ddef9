#include "Tskinform.h"

#include "SkinChoice.h"
#include "SkinConfig.h"
#include "SkinFiles.h"
#include "SkinLoader.h"
#include "core/Globals.h"
#include "core/Links.h"
#include "core/Messages.h"
#include "platform/Error.h"
#include "platform/ProgramFiles.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "widgets/Contrast.h"
#include "widgets/GroupTitles.h"
#include "widgets/Guarded.h"
#include "widgets/ListSelection.h"
#include "widgets/PictureBox.h"
#include "widgets/ReportLater.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include <utility>

namespace torvex {

Tskinform* skinform = nullptr;

namespace {

QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes.c_str(), qsizetype(bytes.size()));
}

QListWidgetItem* addRow(QListWidget* list, const QString& row, int height) {
    auto* item = new QListWidgetItem(row, list);
    item->setSizeHint(QSize(0, height));
    return item;
}

// Folder entries keep their name's own bytes beside the shown text, which cannot hold every
// name a Linux file system allows.
constexpr int EntryBytes = Qt::UserRole;

void addEntry(QListWidget* list, const std::string& entry, int height) {
    QListWidgetItem* item = addRow(list, text(entry), height);
    item->setData(EntryBytes, QByteArray::fromStdString(entry));
}

std::string entryOf(const QListWidgetItem* item) {
    return item->data(EntryBytes).toByteArray().toStdString();
}

// A list that only displays: no border, and its own colours (useDesktopColours), kept when the
// group around it is disabled.
QListWidget* makeDisplayList(QWidget* parent, const char* name, QRect place) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(place);
    list->setFrameShape(QFrame::NoFrame);
    QFont font("Times New Roman");
    font.setPixelSize(16);
    list->setFont(font);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long value is cut at the list's edge, as the rows were designed, not shortened to "...".
    list->setTextElideMode(Qt::ElideNone);
    return list;
}

constexpr int SkinRowHeight = 13;
constexpr int DataRowHeight = 19;

} // namespace

Tskinform::Services Tskinform::Services::standard() {
    Services services;
    services.folder = platform::programFiles().writable;
    services.shellOpen = [](const std::string& target, platform::LaterResult later) {
        return platform::shellOpen(target, platform::shellOwner(), std::move(later));
    };
    return services;
}

Tskinform::Tskinform(Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)) {
    setObjectName("skinform");
    setWindowTitle("skinform");
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    // Outer size 435 x 280 with a sizeable frame: the client area inside a Windows frame.
    resize(427, 253);
    move(200, 108);

    GroupBox1 = new QGroupBox(this);
    setTitleWhenShown(*GroupBox1, "Skins:");
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 409, 209);

    skinlist = new QListWidget(GroupBox1);
    skinlist->setObjectName("skinlist");
    skinlist->setGeometry(8, 24, 105, 145);
    skinlist->setSelectionMode(QAbstractItemView::SingleSelection);

    preview = new QPushButton("Preview", GroupBox1);
    preview->setObjectName("preview");
    preview->setGeometry(8, 176, 105, 25);
    preview->setEnabled(false);
    Button1 = new QPushButton("Get New Skins", GroupBox1);
    Button1->setObjectName("Button1");
    Button1->setGeometry(120, 176, 97, 25);

    GroupBox2 = new QGroupBox(GroupBox1);
    setTitleWhenShown(*GroupBox2, "Selected Skin Properties:");
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(120, 16, 281, 153);
    GroupBox2->setEnabled(false);
    ListBox2 = makeDisplayList(GroupBox2, "ListBox2", QRect(8, 24, 81, 121));
    for (const char* row : {"Skin Name:", "Creator:", "Email:", "Home Page:", "Desc:"})
        addRow(ListBox2, row, DataRowHeight);
    skindata = makeDisplayList(GroupBox2, "skindata", QRect(96, 24, 177, 121));
    for (const char* row : {"Default", "Guy Who Created Skin", "His Email, or Not Specified",
                            links::HomePage, "The Default Skin!"})
        addRow(skindata, row, DataRowHeight);

    useDesktopColours();

    skindirlist = new QListWidget(GroupBox1);
    skindirlist->setObjectName("skindirlist");
    skindirlist->setGeometry(208, 120, 57, 33);
    skindirlist->hide();

    Button4 = new QPushButton("&OK", this);
    Button4->setObjectName("Button4");
    Button4->setGeometry(264, 224, 75, 25);
    Button5 = new QPushButton("&Cancel", this);
    Button5->setObjectName("Button5");
    Button5->setGeometry(344, 224, 75, 25);

    // The list's heading is the frame's title; the description rows are read as one list.
    skinlist->setAccessibleName("Skins");
    ListBox2->setAccessibleName("Skin properties");
    skindata->setAccessibleName("Selected Skin Properties");

    // Only the buttons apply a skin: none is the dialog's default, so Enter in the list does
    // nothing, and a button is pressed by the mouse or Space.
    for (QPushButton* button : {preview, Button1, Button4, Button5})
        button->setAutoDefault(false);

    // Mouse and arrow keys alike, once the entry is selected; the dialog's own selections
    // block the signal.
    connect(skinlist, &QListWidget::itemSelectionChanged, this,
            guarded(this, &Tskinform::skinlistClick));
    connect(preview, &QPushButton::clicked, this, guarded(this, &Tskinform::previewClick));
    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tskinform::Button1Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &Tskinform::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &Tskinform::Button5Click));
}

// The property panel lies on the desktop's button face, light or dark: its black names and red
// values keep their hue, made lighter or darker as far as the face needs for them to be read.
// Its heading belongs to a disabled group, which the style would grey out to the point of not
// being read: it keeps the dialog's own text colour.
void Tskinform::useDesktopColours() {
    const QPalette desktop = palette();
    const QColor face = desktop.color(QPalette::Active, QPalette::Button);
    const std::pair<QListWidget*, QColor> lists[] = {{ListBox2, Qt::black}, {skindata, Qt::red}};
    for (const auto& [list, ink] : lists) {
        QPalette colours = list->palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            colours.setColor(group, QPalette::Base, face);
            colours.setColor(group, QPalette::Text, readableInk(ink, face));
        }
        list->setPalette(colours);
    }
    QPalette heading = GroupBox2->palette();
    heading.setColor(QPalette::Disabled, QPalette::WindowText,
                     desktop.color(QPalette::Active, QPalette::WindowText));
    GroupBox2->setPalette(heading);
}

void Tskinform::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The desktop's theme changed while the program runs.
    if (event->type() == QEvent::PaletteChange && ListBox2 != nullptr)
        useDesktopColours();
}

std::string Tskinform::skinFolder() const {
    return skin::SkinPlaces(m_services.folder).skinFolder(CurrentSkin);
}

int Tskinform::selectedRow() const {
    return torvex::selectedRow(*skinlist);
}

void Tskinform::selectRow(int row) {
    const QSignalBlocker quiet(skinlist);
    if (row < 0) {
        skinlist->setCurrentRow(-1);
        skinlist->clearSelection();
    } else {
        skinlist->setCurrentRow(row);
    }
}

// Esc means Cancel, which puts back the skin shown before; the dialog's own Esc would close
// it as the close box does, keeping a previewed skin.
void Tskinform::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        Button5->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tskinform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, &Tskinform::FormShow)();
}

void Tskinform::FormShow() {
    {
        const QSignalBlocker quiet(skinlist);
        skinlist->clear();
    }
    const std::string folder = skin::SkinPlaces(m_services.folder).skinsFolder();
    if (folder != m_listedFolder) {
        // Read once per run; a skins folder that cannot be read lists nothing and is tried
        // again at the next showing.
        skindirlist->clear();
        m_listError.clear();
        try {
            const auto entries = skin::folderListEntries(platform::listDirectories(folder));
            for (const std::string& entry : entries)
                addEntry(skindirlist, entry, SkinRowHeight);
            m_listedFolder = folder;
        } catch (const Error& e) {
            // Shown beneath the message below, which says only that no skin could be chosen.
            m_listError = e.what();
        }
    }
    std::vector<std::string> folderEntries;
    for (int i = 0; i < skindirlist->count(); ++i)
        folderEntries.push_back(entryOf(skindirlist->item(i)));
    const std::vector<std::string> entries = skin::skinEntries(folderEntries);
    {
        const QSignalBlocker quiet(skinlist);
        for (const std::string& entry : entries)
            addEntry(skinlist, entry, SkinRowHeight);
    }

    m_shownSkin = CurrentSkin;
    keepShownPictures();
    const int found = skin::preselectedEntry(entries, DefaultSkinActive, CurrentSkin);
    selectRow(found);
    SavedSkinIndex = found;
    if (found < 0)
        showMessage("Skin Loading Error..Check cfg files and dirs", whyNoneSelected(folder));
    else
        skinlistClick();
}

std::string Tskinform::whyNoneSelected(const std::string& skinsFolder) const {
    if (!m_listError.empty())
        return m_listError;
    const std::string wanted = DefaultSkinActive ? std::string(skin::DefaultSkin) : CurrentSkin;
    if (wanted.empty())
        return "No skin has been chosen yet";
    return "There is no folder named \"" + wanted + "\" in " + skinsFolder +
           " (a name must match in case too)";
}

void Tskinform::skinlistClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const std::string name = skin::skinNameOf(entryOf(skinlist->item(row)));
    const std::string folder = skin::SkinPlaces(m_services.folder).skinFolder(name);
    const std::string config = skin::joinPath(folder, "skin.cfg");
    const auto refuse = [&](const std::string& reason) {
        showMessage("Skin.cfg in that dir not found or incorrect!", reason);
        skindata->clear();
        addRow(skindata, "SKIN FILE ERROR", DataRowHeight);
        preview->setEnabled(false);
    };
    if (!platform::fileExists(config)) {
        // Current all the same: OK then closes without applying anything.
        CurrentSkin = name;
        refuse("There is no file " + config);
        return;
    }
    // A skin.cfg that cannot be read, or lacks a description line, cannot be previewed or
    // chosen either: the current skin stays the one before.
    std::vector<std::string> lines;
    try {
        lines = skin::dataLines(platform::readFile(config, skin::MaxSkinConfigBytes),
                                skin::DescriptionLines);
    } catch (const Error& e) {
        refuse(e.what());
        return;
    }
    if (lines.size() < std::size_t(skin::DescriptionLines)) {
        refuse("Cannot read skin " + folder + ": skin.cfg has no data line " +
               std::to_string(lines.size() + 1));
        return;
    }
    CurrentSkin = name;
    skindata->clear();
    for (const std::string& line : lines)
        addRow(skindata, text(line), DataRowHeight);
    preview->setEnabled(true);
}

void Tskinform::applySkin() {
    if (m_services.skinnedWindow == nullptr)
        throw Error("No window to apply the skin to");
    skin::LoadSkin(*m_services.skinnedWindow, skinFolder());
}

void Tskinform::previewClick() {
    applySkin();
}

void Tskinform::Button1Click() {
    const std::string page = std::string(links::HomePage) + links::SkinsPath;
    const auto report = [](int result) {
        if (!platform::shellOpened(result))
            showMessage("System Not Setup To Run URL Commands");
    };
    report(m_services.shellOpen(page, reportLater(this, report)));
}

void Tskinform::Button4Click() {
    if (preview->isEnabled()) {
        applySkin();
        platform::writeFile(skin::SkinPlaces(m_services.folder).currentSkinFile(),
                            skin::currentSkinText(CurrentSkin));
    }
    accept();
}

void Tskinform::Button5Click() {
    if (SavedSkinIndex < 0) {
        // Nothing was selected when the dialog was shown: go back to what was current then,
        // and to the pictures the window showed.
        selectRow(-1);
        CurrentSkin = m_shownSkin;
        putBackShownPictures();
        reject();
        return;
    }
    selectRow(SavedSkinIndex);
    skinlistClick();
    if (preview->isEnabled())
        applySkin();
    reject();
}

void Tskinform::keepShownPictures() {
    m_shownPictures.clear();
    if (m_services.skinnedWindow == nullptr)
        return;
    for (const skin::PictureSlot& slot : skin::pictureSlots())
        for (const char* name : slot.controls)
            if (auto* box = m_services.skinnedWindow->findChild<PictureBox*>(name))
                m_shownPictures.emplace_back(box, box->picture());
}

void Tskinform::putBackShownPictures() {
    for (const auto& [box, picture] : m_shownPictures)
        box->setPicture(picture);
}

} // namespace torvex
