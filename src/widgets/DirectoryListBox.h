#pragma once
// A folder list as the toolkit's folder list shows it: the drive's root, the folders down to
// the current one, then the current folder's sub-folders. Opening one (double click or Enter)
// makes it current, re-reads the linked file list and then reports the change. Folders are
// program paths (see platform/paths.h).

#include "BrowseList.h"

#include <map>
#include <string>

namespace torvex {

class FileListBox;

class DirectoryListBox : public BrowseList {
    Q_OBJECT
public:
    // Starts on the program's working folder (platform::workingFolder()).
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The file list that follows this folder.
    void setFileList(FileListBox* fileList);

    const std::string& directory() const { return m_directory; }
    // Moves to a folder (trailing separators dropped). Throws Error and changes nothing
    // when the folder cannot be read.
    void setDirectory(const std::string& folder);

    // Lower-case drive letter of the current folder, or 0 when it has none.
    char drive() const;
    // Moves to the folder last shown on that drive, else to its root.
    void setDrive(char letter);

signals:
    void changed();

private:
    void openItem(QListWidgetItem* item);

    std::string m_directory;
    FileListBox* m_fileList = nullptr;
    std::map<char, std::string> m_lastOnDrive;
};

} // namespace torvex
