#pragma once
// Answers every box with OK and keeps what it showed, for tests that walk a fault through many
// steps, where which boxes come is not the point but must never hang the run.

#include "core/Messages.h"

#include <functional>
#include <string>
#include <vector>

namespace torvex::test {

class AnyBoxes : public MessagePresenter {
public:
    AnyBoxes() : m_previous(setMessagePresenter(this)) {}
    ~AnyBoxes() override { setMessagePresenter(m_previous); }
    AnyBoxes(const AnyBoxes&) = delete;
    AnyBoxes& operator=(const AnyBoxes&) = delete;

    BoxButton present(const MessageBox& box) override {
        shown.push_back(box);
        if (onShow)
            onShow(box);
        return BoxButton::Ok;
    }

    // The boxes' texts, "|" before each.
    std::string texts() const {
        std::string all;
        for (const MessageBox& box : shown)
            all += "|" + box.text;
        return all;
    }

    std::vector<MessageBox> shown;
    std::function<void(const MessageBox&)> onShow;

private:
    MessagePresenter* m_previous;
};

} // namespace torvex::test
