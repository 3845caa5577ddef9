#pragma once
// The game directory dialog: the user points at the game's program, AvP.exe or AvP_Classic.exe.

#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace torvex {

class DirectoryListBox;
class DriveComboBox;
class FileListBox;

class Tavpdirdlg : public QDialog {
    Q_OBJECT
public:
    // What the dialog asks of the rest of the program.
    struct Services {
        // Points the main window's backup list at a level folder; none where no main window is.
        std::function<void(const std::string& levelDir)> showBackupsOf;
    };

    explicit Tavpdirdlg(Services services = {}, QWidget* parent = nullptr);

    // The menu's preset before showing: `olddir` shows GameDir when it is known, and the lists
    // move to it, or to the nearest folder above it that still exists.
    void presetFromGameDir();

    QGroupBox* GroupBox1; // "Current AVP Dir:"
    QLabel* olddir;
    FileListBox* FileListBox1;
    DirectoryListBox* DirectoryListBox1;
    DriveComboBox* DriveComboBox1;
    QPushButton* Button1; // OK
    QPushButton* Button2; // Cancel

    void FileListBox1Click();
    void DirectoryListBox1Change();
    void Button1Click();
    void Button2Click();
    void FormCloseQuery(bool& CanClose);

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;

public slots:
    // Every way of closing (Cancel, the close box, Esc) asks the close query first.
    void reject() override;

private:
    int selectedFile() const;
    void layOutForFont();

    Services m_services;
    // The controls' places as designed, for the font the dialog was designed with.
    QSize m_designedSize;
    std::vector<std::pair<QWidget*, QRect>> m_designedPlaces;
};

extern Tavpdirdlg* avpdirdlg;

} // namespace torvex
