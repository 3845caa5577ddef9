#pragma once
// The game directory dialog: the user points at the game's program, AvP.exe or AvP_Classic.exe.

#include <QDialog>

#include <functional>
#include <string>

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

    // The menu's preset before showing: the lists move to GameDir when it is known. Throws
    // when GameDir names a folder that cannot be entered, so the dialog is not opened then.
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

public slots:
    // Every way of closing (Cancel, the close box, Esc) asks the close query first.
    void reject() override;

private:
    int selectedFile() const;

    Services m_services;
};

extern Tavpdirdlg* avpdirdlg;

} // namespace torvex
