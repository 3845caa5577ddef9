#pragma once
// A list of the files of one folder that match a mask, as the toolkit's file list shows them.

#include <QListWidget>

#include <string>

namespace torvex {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    void setMask(const std::string& mask);
    const std::string& mask() const { return m_mask; }

    // Points the list at a folder (program path) and reads it.
    void setDirectory(const std::string& folder);
    const std::string& directory() const { return m_directory; }

    // Reads the folder again. Reading makes it the current directory; a folder that cannot be
    // read throws and leaves the items as they were.
    void reread();

    QStringList names() const;

private:
    std::string m_mask = "*.*";
    std::string m_directory;
    std::string m_noStartFolder; // why the start folder could not be taken
};

} // namespace torvex
