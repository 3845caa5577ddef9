/*
 * Builds the folder list from one path. split() breaks the folder into a root and names, and
 * setDirectory() lists the sub-folders, then fills the list with the root, each ancestor and the
 * sub-folders. Each item keeps its full path under Qt::UserRole and its level under DepthRole,
 * which IndentDelegate turns into drawn indent. Activating an item hands its stored path back to
 * setDirectory(), which also moves the linked FileListBox and then emits changed(). The last
 * folder reached on each drive is kept in m_lastOnDrive, so setDrive() can return to it.
 */
#include "DirectoryListBox.h"

#include "FileListBox.h"
#include "Guarded.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QStyledItemDelegate>

#include <cctype>
#include <vector>

namespace torvex {

namespace {

// True for a letter followed by a colon, as in "C:" or "d:\x"; the rest of the path is not looked
// at.
bool hasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// A folder as its root ("C:\", "/") and the names below it.
struct Split {
    std::string root;
    char separator = '\\';
    std::vector<std::string> names;

    // Rebuilds the path of the first `count` names. For root "C:\" and names Games and torvex,
    // upTo(0) is "C:\" and upTo(2) is "C:\Games\torvex", with no trailing separator.
    std::string upTo(std::size_t count) const {
        std::string path = root;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                path += separator;
            path += names[i];
        }
        return path;
    }
};

// Runs of separators and a trailing separator give no empty names, so "C:\Games\\torvex\" splits
// into root "C:\" and the names Games and torvex. A path starting with '/' gets root "/" and '/'
// as its separator; a drive path gets a backslash root whatever separator it used.
Split split(const std::string& path) {
    Split result;
    std::size_t start = 0;
    if (hasDrive(path)) {
        result.root = path.substr(0, 2) + "\\";
        start = 2;
    } else if (!path.empty() && path[0] == '/') {
        result.root = "/";
        result.separator = '/';
    }
    std::string name;
    // Going one past the end lets the last name be pushed when no separator follows it.
    for (std::size_t i = start; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            if (!name.empty())
                result.names.push_back(name);
            name.clear();
        } else {
            name += path[i];
        }
    }
    return result;
}

// Qt::UserRole holds the item's full path; this next role holds its level below the root.
constexpr int DepthRole = Qt::UserRole + 1;

// Each folder is indented by two blanks' width for each level above it. The indent is drawn,
// not written into the name, so that typing a name finds it and a screen reader reads the name.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + indent(option, index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(option, index), 0);
    }

private:
    // Depth 2 in a font whose blank is 4 pixels wide gives a 16-pixel indent; the root, at depth
    // 0, gets none.
    static int indent(const QStyleOptionViewItem& option, const QModelIndex& index) {
        return index.data(DepthRole).toInt() *
               option.fontMetrics.horizontalAdvance(QString(2, ' '));
    }
};

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : BrowseList(parent) {
    setItemDelegate(new IndentDelegate(this));
    // guarded() reports an exception thrown by openItem instead of letting it unwind into the
    // list's signal code.
    connect(this, &QListWidget::itemActivated, this, guarded(this, &DirectoryListBox::openItem));
    // A working folder that cannot be listed leaves the list empty until the user moves.
    try {
        setDirectory(platform::programPathOf(platform::workingFolder()));
    } catch (const std::exception&) {
        try {
            m_directory = platform::programPathOf(platform::workingFolder());
        } catch (const std::exception&) {
            // No working directory at all (its folder is gone): no folder until the user picks.
        }
    }
}

void DirectoryListBox::setFileList(FileListBox* fileList) {
    m_fileList = fileList;
    if (m_fileList != nullptr && !m_directory.empty())
        m_fileList->setDirectory(m_directory);
}

void DirectoryListBox::setDirectory(const std::string& folder) {
    const Split parts = split(folder);
    // Joining the parts again drops doubled and trailing separators, so this is the form that is
    // stored and later compared in openItem.
    const std::string target = parts.upTo(parts.names.size());
    // Read before anything is changed: if listing throws, the directory, the items and the file
    // list stay as they were.
    const std::vector<std::string> subFolders = platform::listFoldersToBrowse(target);

    m_directory = target;
    // drive() reads the m_directory just set, so the map is keyed by the new folder's lower-case
    // letter.
    if (const char letter = drive())
        m_lastOnDrive[letter] = target;
    clear();
    const auto add = [this](const std::string& text, const std::string& path, int depth) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text.c_str()));
        item->setData(Qt::UserRole, QString::fromUtf8(path.c_str()));
        item->setData(DepthRole, depth);
        addItem(item);
        return item;
    };
    add(parts.root, parts.root, 0);
    for (std::size_t i = 0; i < parts.names.size(); ++i)
        add(parts.names[i], parts.upTo(i + 1), int(i) + 1);
    // The current folder is the last of the root-and-ancestor rows, added just before its
    // sub-folders.
    setCurrentRow(count() - 1);
    const int depth = int(parts.names.size()) + 1;
    // Only the root already ends in a separator: under "C:\" a sub-folder path is "C:\Work", while
    // under "C:\Games" it is "C:\Games\Work".
    const std::string below =
        parts.names.empty() ? parts.root : target + std::string(1, parts.separator);
    for (const std::string& name : subFolders)
        add(name, below + name, depth);

    // The file list is re-read before changed() is emitted, so listeners find both lists on the
    // new folder.
    if (m_fileList != nullptr)
        m_fileList->setDirectory(m_directory);
    emit changed();
}

char DirectoryListBox::drive() const {
    return hasDrive(m_directory) ? char(std::tolower(static_cast<unsigned char>(m_directory[0])))
                                 : '\0';
}

void DirectoryListBox::setDrive(char letter) {
    letter = char(std::tolower(static_cast<unsigned char>(letter)));
    const auto last = m_lastOnDrive.find(letter);
    // The lookup uses the lower-case letter; with no folder remembered for 'd', this moves to
    // "D:\".
    setDirectory(last != m_lastOnDrive.end() ? last->second
                                             : std::string(1, char(std::toupper(letter))) + ":\\");
}

void DirectoryListBox::openItem(QListWidgetItem* item) {
    // The item's stored full path, not its shown name, which is only the last part of it.
    const std::string folder = item->data(Qt::UserRole).toString().toUtf8().toStdString();
    // Opening the folder that is already current changes nothing, so nothing is re-read.
    if (folder != m_directory)
        setDirectory(folder);
}

} // namespace torvex
