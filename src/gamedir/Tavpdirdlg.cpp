#include "Tavpdirdlg.h"

#include "widgets/Guarded.h"

#include "core/AppControl.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "gamedir/GameDirSearch.h"
#include "gamedir/RememberedGameDir.h"
#include "platform/Error.h"
#include "platform/GameFolder.h"
#include "platform/SharedText.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FileListBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace torvex {

Tavpdirdlg* avpdirdlg = nullptr;

namespace {

// The choice is kept for this user in any case, so that it wins over the registry and the
// launchers at the next start. Where the shared configuration file could not be written, the
// player is told what could not be written, why, and where the choice is kept.
void keepForThisUser(const std::string& folder, const std::string& sharedFailure) {
    try {
        gamedir::rememberGameDir(folder);
    } catch (const Error& error) {
        if (sharedFailure.empty())
            showMessage("The game's folder is kept in the shared file only",
                        std::string(error.what()) + ".\nThe next start finds it in " +
                            platform::displayPath(ConfigFileName) +
                            " when the game's registry key names no other.");
        else
            showMessage("The game's folder is used until Torvex ends",
                        sharedFailure + ".\n" + error.what() + ".");
        return;
    }
    if (!sharedFailure.empty())
        showMessage("The game's folder is kept for this user only",
                    sharedFailure + ".\nTorvex uses " + platform::displayPath(folder) +
                        " and finds it again at the next start, kept in " +
                        gamedir::rememberedGameDirFile() + ".");
}

} // namespace

Tavpdirdlg::Tavpdirdlg(Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)) {
    setWindowTitle("Enter Your Avp Directory");
    setFixedSize(308, 187);
    move(211, 182);

    // The frame's title and the label's height are set when the dialog is first shown.
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(0, 0, 305, 41);
    olddir = new ElidedLabel("No Dir Specified", GroupBox1);
    olddir->move(8, 20);

    FileListBox1 = new FileListBox(this);
    FileListBox1->setGeometry(0, 48, 145, 97);
    FileListBox1->setMask(platform::GameProgramMask);
    DirectoryListBox1 = new DirectoryListBox(this);
    DirectoryListBox1->setGeometry(160, 48, 145, 97);
    DriveComboBox1 = new DriveComboBox(this);
    DriveComboBox1->setGeometry(0, 152, 145, 19);

    Button1 = new QPushButton("&OK", this);
    Button1->setGeometry(160, 152, 65, 33);
    Button1->setEnabled(false);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setGeometry(232, 152, 65, 33);
    // Enter opens a folder in the folder list rather than pressing a button.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    connect(FileListBox1, &QListWidget::itemSelectionChanged, this,
            guarded(this, &Tavpdirdlg::FileListBox1Click));
    connect(DirectoryListBox1, &DirectoryListBox::changed, this,
            guarded(this, &Tavpdirdlg::DirectoryListBox1Change));
    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tavpdirdlg::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tavpdirdlg::Button2Click));
    // As in a file dialog, Enter or a double click on the file chooses it and presses OK.
    connect(FileListBox1, &QListWidget::itemActivated, this, guarded([this](QListWidgetItem* item) {
                FileListBox1->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
                if (Button1->isEnabled())
                    Button1->click();
            }));

    // Nothing on screen names the three lists; a screen reader says what each holds.
    FileListBox1->setAccessibleName("Files");
    DirectoryListBox1->setAccessibleName("Folders");
    DriveComboBox1->setAccessibleName("Drive");

    // The three lists start on the working directory, or where the game is likelier to be.
    try {
        DirectoryListBox1->setFileList(FileListBox1);
        if (const std::string start = gamedir::dialogStartFolder(); !start.empty())
            DirectoryListBox1->setDirectory(start);
    } catch (const std::exception&) {
        // An unreadable working directory leaves the file list empty; the user moves on.
    }
    DriveComboBox1->setDirList(DirectoryListBox1);
}

// Text is measured only when the dialog is first about to show: measuring loads fonts, and
// most runs never open the dialog.
void Tavpdirdlg::setVisible(bool visible) {
    if (visible && GroupBox1->title().isEmpty()) {
        GroupBox1->setTitle("Current AVP Dir:");
        olddir->resize(290, olddir->sizeHint().height());
        m_designedSize = size();
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            m_designedPlaces.emplace_back(control, control->geometry());
        m_designedPlaces.emplace_back(olddir, olddir->geometry());
        layOutForFont();
    }
    if (visible)
        olddir->setToolTip(QString::fromUtf8(gamedir::gameLocationDetails().c_str()));
    QDialog::setVisible(visible);
}

namespace {

// Windows' dialog font, which the dialog's places were designed for; the dialog itself takes
// the desktop's font.
QFont designedFont() {
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    return font;
}

} // namespace

// At the designed font, or a smaller one, the designed places. A larger font would show only
// a few rows of the lists and cut names off: the whole dialog grows with it instead.
void Tavpdirdlg::layOutForFont() {
    if (m_designedPlaces.empty())
        return;
    const double scale = std::max(1.0, double(QFontMetrics(font()).lineSpacing()) /
                                           QFontMetrics(designedFont()).lineSpacing());
    const auto scaled = [scale](int length) { return int(std::lround(length * scale)); };
    setFixedSize(scaled(m_designedSize.width()), scaled(m_designedSize.height()));
    for (const auto& [control, place] : m_designedPlaces) {
        if (control == olddir) {
            olddir->setGeometry(scaled(place.x()), scaled(place.y()), scaled(place.width()),
                                olddir->sizeHint().height());
        } else {
            control->setGeometry(scaled(place.x()), scaled(place.y()), scaled(place.width()),
                                 scaled(place.height()));
        }
    }
}

void Tavpdirdlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layOutForFont();
}

int Tavpdirdlg::selectedFile() const {
    const auto selected = FileListBox1->selectedItems();
    return selected.isEmpty() ? -1 : FileListBox1->row(selected.front());
}

// Every entry is one of the game's programs (AvP.exe, AvP_Classic.exe).
void Tavpdirdlg::FileListBox1Click() {
    if (selectedFile() >= 0)
        Button1->setEnabled(true);
}

void Tavpdirdlg::DirectoryListBox1Change() {
    Button1->setEnabled(selectedFile() >= 0);
    DriveComboBox1->setDrive(DirectoryListBox1->drive());
}

namespace {

// The folder, or the nearest one above it that still exists: a game that was moved or removed
// must not keep the player from choosing its new place. Empty when not even its drive is there.
std::string nearestExistingFolder(std::string folder) {
    while (!folder.empty()) {
        if (platform::directoryExists(folder))
            return folder;
        const std::size_t cut =
            folder.find_last_of("\\/", folder.size() >= 2 ? folder.size() - 2 : 0);
        if (cut == std::string::npos || cut + 1 >= folder.size())
            break;
        folder.resize(cut + 1); // a root keeps its separator
    }
    return {};
}

} // namespace

void Tavpdirdlg::presetFromGameDir() {
    if (GameDir.empty())
        return;
    olddir->setText(QString::fromUtf8(GameDir.c_str()));
    const std::string folder = nearestExistingFolder(GameDir);
    if (folder.empty())
        return;
    DirectoryListBox1->setDirectory(folder);
    // Steam's copy keeps its program in bin.
    if (FileListBox1->count() == 0 && platform::isGameFolder(folder)) {
        const char separator = folder.front() == '/' ? '/' : '\\';
        const std::string bin =
            folder + (folder.back() == separator ? "" : std::string(1, separator)) + "bin";
        if (platform::directoryExists(bin))
            DirectoryListBox1->setDirectory(bin);
    }
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
    Button1->setEnabled(selectedFile() >= 0);
    DriveComboBox1->setDrive(DirectoryListBox1->directory().front());
}

void Tavpdirdlg::Button1Click() {
    const int selected = selectedFile();
    if (selected < 0)
        return;
    // A folder of the Linux disk outside any prefix keeps its own separator.
    std::string folder = FileListBox1->directory();
    const char separator = !folder.empty() && folder.front() == '/' ? '/' : '\\';
    if (folder.empty() || folder.back() != separator)
        folder += separator;
    // The program in Steam's bin folder stands for the game's folder above it.
    if (const auto game = platform::gameFolderOfProgram(
            folder + FileListBox1->nameOf(*FileListBox1->item(selected))))
        folder = *game;

    std::string sharedFailure;
    // Without a prefix (a copy on the Linux disk) there is no Windows folder to write to.
    if (gamedir::canHoldSharedConfigFile()) {
        try {
            gamedir::writeSharedConfigFile(folder);
        } catch (const Error& error) {
            // A standard user may not write the Windows folder: the choice still counts, and is
            // kept for this user.
            sharedFailure = error.what();
        }
    }
    gamedir::setGameDir(folder);
    keepForThisUser(folder, sharedFailure);
    if (m_services.showBackupsOf)
        m_services.showBackupsOf(LevelDir);
    close();
}

void Tavpdirdlg::Button2Click() {
    close();
}

void Tavpdirdlg::FormCloseQuery(bool& CanClose) {
    if (GameDir.empty() && showError("You MUST Specify AVP location",
                                     {BoxButton::Ok, BoxButton::Cancel}) == BoxButton::Cancel) {
        showMessage("No AVP Dir Specified..Quitting!!");
        requestQuit();
    }
    CanClose = !GameDir.empty();
}

void Tavpdirdlg::reject() {
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (CanClose)
        QDialog::reject();
}

} // namespace torvex
