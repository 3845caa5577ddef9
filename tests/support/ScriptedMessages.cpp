/*
 * Answers message boxes from a queue in script order: expect() appends an entry, present() takes
 * the front one, compares its kind and text with the box and returns its answer, and the
 * destructor fails the test for any entries left over. The constructor installs this object as the
 * presenter and keeps the one it replaced, which the destructor puts back, so nested instances
 * must be destroyed in reverse order of creation.
 */
#include "ScriptedMessages.h"

#include <QStringList>
#include <QTest>

namespace torvex::test {

ScriptedMessages::ScriptedMessages() : m_previous(setMessagePresenter(this)) {}

ScriptedMessages::~ScriptedMessages() {
    setMessagePresenter(m_previous);
    // A test that already failed has said why; the boxes it never reached say nothing more.
    if (m_script.empty() || QTest::currentTestFailed())
        return;
    // Each leftover entry is listed in script order, for example: error box "a", plain box "b".
    QStringList missing;
    for (const Expected& box : m_script)
        missing << QStringLiteral("%1 box \"%2\"")
                       .arg(kindName(box.kind), QString::fromStdString(box.text));
    const QString message =
        QStringLiteral("expected box never came: %1").arg(missing.join(QStringLiteral(", ")));
    // With no test function running, as in a fixture torn down after the last test, qFail has no
    // test to fail, so the run is aborted instead.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qFatal("%s (outside any test function)", qPrintable(message));
}

void ScriptedMessages::expect(BoxKind kind, const std::string& text, BoxButton answer) {
    m_script.push_back({kind, text, answer});
}

BoxButton ScriptedMessages::present(const MessageBox& box) {
    m_shown.push_back(box);
    if (onShow)
        onShow(box);
    // With an empty script every box is unexpected: the test fails and the box gets its own escape
    // button, as if it had been dismissed.
    if (m_script.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected %1 box: \"%2\"")
                                    .arg(kindName(box.kind), QString::fromStdString(box.text))),
                     __FILE__, __LINE__);
        return box.escapeButton;
    }
    const Expected next = m_script.front();
    m_script.pop_front();
    // A mismatched box still uses up the entry and gets its answer, so the code under test goes on
    // and each later box is checked against the next entry.
    if (next.kind != box.kind || next.text != box.text) {
        QTest::qFail(qPrintable(QStringLiteral("expected %1 box \"%2\", got %3 box \"%4\"")
                                    .arg(kindName(next.kind), QString::fromStdString(next.text),
                                         kindName(box.kind), QString::fromStdString(box.text))),
                     __FILE__, __LINE__);
    }
    return next.answer;
}

std::vector<std::string> ScriptedMessages::texts() const {
    std::vector<std::string> result;
    for (const MessageBox& box : m_shown)
        result.push_back(box.text);
    return result;
}

// Any value outside the listed kinds falls through the switch and gives "?".
const char* kindName(BoxKind kind) {
    switch (kind) {
    case BoxKind::Plain:
        return "plain";
    case BoxKind::Error:
        return "error";
    case BoxKind::Information:
        return "information";
    case BoxKind::Confirmation:
        return "confirmation";
    case BoxKind::ErrorReport:
        return "error report";
    }
    return "?";
}

} // namespace torvex::test
