#pragma once
// The drives of the system (of the Wine prefix on Linux) in a drop-down list. Picking one
// moves the linked folder list to that drive.

#include <QComboBox>

namespace torvex {

class DirectoryListBox;

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    void setDirList(DirectoryListBox* dirList);

    // Lower-case drive letter shown, 0 when none.
    char drive() const;
    // Shows a drive without moving the folder list.
    void setDrive(char letter);

    // What the user's pick does: the folder list moves to the drive. A drive that cannot be
    // read throws, and the box goes back to the folder list's drive.
    void pickDrive(char letter);

private:
    DirectoryListBox* m_dirList = nullptr;
};

} // namespace torvex
