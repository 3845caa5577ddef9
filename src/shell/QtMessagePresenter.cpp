#include "QtMessagePresenter.h"

#include <QApplication>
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
    dialog.exec();
    const auto answer = answers.find(dialog.clickedButton());
    return answer != answers.end() ? answer->second : box.escapeButton;
}

} // namespace torvex
