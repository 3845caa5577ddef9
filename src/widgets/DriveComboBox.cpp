/*
 * Fills a combo box with the system's drives and links it to a DirectoryListBox. A user's pick
 * goes through pickDrive(), which moves the folder list; setDrive() only changes what the box
 * shows, and setDirList() uses it to match the list's drive.
 */
#include "DriveComboBox.h"

#include "DirectoryListBox.h"
#include "Guarded.h"
#include "platform/paths.h"

#include <cctype>

namespace torvex {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    for (const std::string& drive : platform::drives())
        addItem(QString::fromUtf8(drive.c_str()));
    // The first character of the entry's text is taken as its drive letter.
    connect(this, &QComboBox::activated, this, guarded([this](int index) {
                const QString text = itemText(index);
                if (!text.isEmpty())
                    pickDrive(text.at(0).toLatin1());
            }));
}

void DriveComboBox::setDirList(DirectoryListBox* dirList) {
    m_dirList = dirList;
    if (m_dirList != nullptr)
        setDrive(m_dirList->drive());
}

char DriveComboBox::drive() const {
    const QString text = currentText();
    return text.isEmpty() ? '\0' : text.at(0).toLatin1();
}

void DriveComboBox::setDrive(char letter) {
    const QString name = QString(QChar(std::tolower(static_cast<unsigned char>(letter)))) + ":";
    // findText gives -1 for a name not in the box, and index -1 shows no entry, so drive() then
    // returns 0.
    setCurrentIndex(findText(name));
}

void DriveComboBox::pickDrive(char letter) {
    setDrive(letter);
    // Picking the drive that is shown already is no change of drive.
    if (m_dirList == nullptr ||
        std::tolower(static_cast<unsigned char>(letter)) == m_dirList->drive())
        return;
    // The folder list changes nothing when its move throws, so setting the box back to the list's
    // drive restores the state before the pick; the rethrow reaches guarded() to be reported.
    try {
        m_dirList->setDrive(letter);
    } catch (...) {
        setDrive(m_dirList->drive());
        throw;
    }
}

} // namespace torvex
