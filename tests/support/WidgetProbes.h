#pragma once
// What tests read off list controls, and a way to ask the X server's tools.

#include <QListWidget>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace torvex::test {

inline QStringList itemsOf(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// -1 when nothing is selected.
inline int selectedRowOf(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

// The standard output of a tool such as xdotool or xwininfo; a text saying so when it fails,
// so that a comparison shows which call it was.
inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString("failed: %1 %2").arg(program, arguments.join(' '));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace torvex::test
