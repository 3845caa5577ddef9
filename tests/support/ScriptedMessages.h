#pragma once
// Answers message boxes from a script and records them. A box that nobody expected fails the
// test that is running, and so does an expected box that never came: the destructor checks,
// so a fixture that keeps one per test function (made in init(), reset in cleanup()) and a
// local one both fail the test without any check by hand.

#include "core/Messages.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace torvex::test {

class ScriptedMessages : public MessagePresenter {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    // The next box to come: its kind and text, and the button to press.
    void expect(BoxKind kind, const std::string& text, BoxButton answer = BoxButton::Ok);

    BoxButton present(const MessageBox& box) override;

    const std::vector<MessageBox>& shown() const { return m_shown; }
    std::vector<std::string> texts() const;
    bool allAnswered() const { return m_script.empty(); }
    // Runs while a box is open, before it is answered (to look at the state behind it).
    std::function<void(const MessageBox&)> onShow;

private:
    struct Expected {
        BoxKind kind;
        std::string text;
        BoxButton answer;
    };
    std::deque<Expected> m_script;
    std::vector<MessageBox> m_shown;
    MessagePresenter* m_previous;
};

const char* kindName(BoxKind kind);

} // namespace torvex::test
