/*
 * Holds a folder and a mask; reread() fills the list from platform::listFiles and stores each
 * name's raw bytes under NameRole, so nameOf() can give back the file system's spelling even where
 * the shown text differs.
 */
#include "FileListBox.h"

#include "platform/Error.h"
#include "platform/files.h"

namespace torvex {

FileListBox::FileListBox(QWidget* parent) : BrowseList(parent) {
    try {
        m_directory = platform::currentDirectory();
    } catch (const std::exception& error) {
        // Started in a folder that is gone: the list has no folder until it is given one, and
        // reading it says why.
        m_noStartFolder =
            std::string("Cannot read the folder the program was started in: ") + error.what();
    }
}

void FileListBox::setMask(const std::string& mask) {
    m_mask = mask;
}

void FileListBox::setDirectory(const std::string& folder) {
    m_directory = folder;
    reread();
}

void FileListBox::reread() {
    // Throws only after a failed start with no folder given since; an empty folder alone is passed
    // on to listFiles.
    if (m_directory.empty() && !m_noStartFolder.empty())
        throw Error(m_noStartFolder);
    // Listed before clear(), so a throw here leaves the old items in place.
    const std::vector<std::string> files = platform::listFiles(m_directory, m_mask);
    clear();
    for (const std::string& name : files) {
        auto* entry = new QListWidgetItem(QString::fromUtf8(name.c_str()), this);
        entry->setData(NameRole, QByteArray::fromStdString(name));
    }
}

std::string FileListBox::nameOf(const QListWidgetItem& item) {
    const QVariant bytes = item.data(NameRole);
    // Items without NameRole, such as ones added by other code, fall back to their shown text.
    return bytes.isValid() ? bytes.toByteArray().toStdString() : item.text().toUtf8().toStdString();
}

void FileListBox::copyItemsTo(QListWidget& list) const {
    for (int i = 0; i < count(); ++i)
        list.addItem(item(i)->clone());
}

QStringList FileListBox::names() const {
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result << item(i)->text();
    return result;
}

} // namespace torvex
