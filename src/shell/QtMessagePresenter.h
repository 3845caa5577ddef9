#pragma once
// Shows the program's message boxes as real dialogs.

#include "core/Messages.h"

class QWidget;

namespace torvex {

class QtMessagePresenter : public MessagePresenter {
public:
    BoxButton present(const MessageBox& box) override;
};

} // namespace torvex
