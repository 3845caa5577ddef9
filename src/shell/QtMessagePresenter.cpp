#include "QtMessagePresenter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace torvex {

namespace {

QMessageBox::Icon iconOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error:
    case BoxKind::ErrorReport:
        return QMessageBox::Critical;
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    case BoxKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

const char* captionOf(BoxButton button) {
    switch (button) {
    case BoxButton::Ok:
        return "OK";
    case BoxButton::Cancel:
        return "Cancel";
    case BoxButton::Yes:
        return "&Yes";
    case BoxButton::No:
        return "&No";
    }
    return "OK";
}

// The window manager's title bar shows the caption beside the window's icon and its buttons: a
// box only as wide as a short text cut its caption to "TO...". Room for the caption in a bold
// title font and for four square buttons a little taller than that font.
int captionRoom(const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * button + 16;
}

} // namespace

BoxButton QtMessagePresenter::present(const MessageBox& box) {
    QMessageBox dialog(iconOf(box.kind), QString::fromUtf8(box.caption.c_str()),
                       QString::fromUtf8(box.text.c_str()), QMessageBox::NoButton,
                       QApplication::activeWindow());
    if (!box.detail.empty())
        dialog.setInformativeText(QString::fromUtf8(box.detail.c_str()));
    std::map<QAbstractButton*, BoxButton> answers;
    for (BoxButton button : box.buttons) {
        QPushButton* pushButton = dialog.addButton(captionOf(button), QMessageBox::AcceptRole);
        answers[pushButton] = button;
        if (button == box.defaultButton)
            dialog.setDefaultButton(pushButton);
        if (button == box.escapeButton)
            dialog.setEscapeButton(pushButton);
    }
    // QMessageBox sizes itself to its layout's minimum at every showing: a spacer across the
    // foot of its grid widens it.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addItem(new QSpacerItem(captionRoom(dialog.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    dialog.exec();
    const auto answer = answers.find(dialog.clickedButton());
    return answer != answers.end() ? answer->second : box.escapeButton;
}

} // namespace torvex
