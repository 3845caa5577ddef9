#pragma once
// A list of the files of one folder that match a mask, as the toolkit's file list shows them.

#include "BrowseList.h"

#include <string>

namespace torvex {

class FileListBox : public BrowseList {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    void setMask(const std::string& mask);
    const std::string& mask() const { return m_mask; }

    // Points the list at a folder (program path) and reads it.
    void setDirectory(const std::string& folder);
    const std::string& directory() const { return m_directory; }

    // Reads the folder again; a folder that cannot be read throws and leaves the items as they
    // were. Starts on the folder the program was started in.
    void reread();

    QStringList names() const;

    // Each item keeps its name's own bytes under this role: a name that is not valid text in
    // the locale shows altered, but is still the file's name.
    static constexpr int NameRole = Qt::UserRole + 1;
    // The name an item stands for, as the file system spells it.
    static std::string nameOf(const QListWidgetItem& item);
    // Puts copies of the items, names' bytes included, into another list.
    void copyItemsTo(QListWidget& list) const;

private:
    std::string m_mask = "*.*";
    std::string m_directory;
    std::string m_noStartFolder; // why the start folder could not be taken
};

} // namespace torvex
