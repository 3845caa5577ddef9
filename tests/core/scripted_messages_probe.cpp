// Test functions that tst_messages runs in a child process, to see that ScriptedMessages fails
// a test whose expected box never came, wherever the script lives.

#include "ScriptedMessages.h"

#include <QTest>

#include <memory>

using namespace torvex;

class ScriptedMessagesProbe : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<test::ScriptedMessages>(); }
    void cleanup() { m_fixture.reset(); }

    void localScriptAnswered() {
        test::ScriptedMessages boxes;
        boxes.expect(BoxKind::Plain, "DONE!");
        showMessage("DONE!");
    }
    void localScriptUnanswered() {
        test::ScriptedMessages boxes;
        boxes.expect(BoxKind::Plain, "DONE!");
        boxes.expect(BoxKind::Error, "Couldnt Copy File!!");
        showMessage("DONE!");
    }
    void fixtureScriptUnanswered() { m_fixture->expect(BoxKind::Information, "RESTORED!"); }
    void failedBeforeTheBox() {
        test::ScriptedMessages boxes;
        boxes.expect(BoxKind::Plain, "DONE!");
        QFAIL("the step before the box failed");
    }

private:
    std::unique_ptr<test::ScriptedMessages> m_fixture;
};

QTEST_APPLESS_MAIN(ScriptedMessagesProbe)
#include "scripted_messages_probe.moc"
