// The four kinds of box and the error report look the same wherever they come from.

#include "ScriptedMessages.h"
#include "platform/Error.h"

#include <QProcess>
#include <QTest>

using namespace torvex;

// Checks the caption, buttons and answer of each box the message functions show, each test
// scripting its boxes in a local ScriptedMessages and then reading what it recorded from shown().
// The last test runs the probe program as a child process, one probe function per row, and judges
// it only by exit code and merged output, so that a failure raised by an unanswered script can
// itself be checked.
class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void kindsHaveTheirCaptionsAndButtons();
    void reportAddsFullStop();
    void errorWithButtonsReturnsTheAnswer();
    void expectedBoxThatNeverCameFailsTheTest_data();
    void expectedBoxThatNeverCameFailsTheTest();
};

void MessagesTest::kindsHaveTheirCaptionsAndButtons() {
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Plain, "DONE!");
    boxes.expect(BoxKind::Error, "Couldnt Copy File!!");
    boxes.expect(BoxKind::Information, "temple.rif RESTORED!");
    boxes.expect(BoxKind::Confirmation, "Sure?", BoxButton::No);
    showMessage("DONE!");
    showError("Couldnt Copy File!!");
    showInformation("temple.rif RESTORED!");
    // The script answers No, so confirm returns false; shown() keeps call order, which the indexes
    // below rely on.
    QVERIFY(!confirm("Sure?"));

    const auto& shown = boxes.shown();
    QCOMPARE(int(shown.size()), 4);
    QCOMPARE(shown[0].caption, std::string("TORVEX"));
    QCOMPARE(shown[1].caption, std::string("Error"));
    QCOMPARE(shown[2].caption, std::string("Information"));
    QCOMPARE(shown[3].caption, std::string("Confirm"));
    // Plain, error and information boxes each offer OK alone.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shown[std::size_t(i)].buttons, std::vector<BoxButton>{BoxButton::Ok});
    QCOMPARE(shown[3].buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
    QCOMPARE(shown[3].escapeButton, BoxButton::No);
}

void MessagesTest::reportAddsFullStop() {
    test::ScriptedMessages boxes;
    // The expected text has a full stop the Error lacks, so the match holds only if
    // reportException adds it.
    boxes.expect(BoxKind::ErrorReport, "No such file or directory.");
    reportException(std::make_exception_ptr(Error("No such file or directory")));
    QCOMPARE(boxes.shown().at(0).caption, std::string("TORVEX"));
}

void MessagesTest::errorWithButtonsReturnsTheAnswer() {
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Error, "You MUST Specify AVP location", BoxButton::Cancel);
    QCOMPARE(showError("You MUST Specify AVP location", {BoxButton::Ok, BoxButton::Cancel}),
             BoxButton::Cancel);
    const MessageBox& box = boxes.shown().at(0);
    // Ok, listed first, is the default; Cancel is the escape button.
    QCOMPARE(box.defaultButton, BoxButton::Ok);
    QCOMPARE(box.escapeButton, BoxButton::Cancel);
}

void MessagesTest::expectedBoxThatNeverCameFailsTheTest_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("neverSays");
    // Each row's "says" must appear in the output and "neverSays" must not: here, a passing run
    // never mentions a missing box.
    QTest::newRow("every box came") << "localScriptAnswered" << true << "PASS   :"
                                    << "never came";
    QTest::newRow("the second box never came")
        << "localScriptUnanswered" << false
        << "FAIL!  : ScriptedMessagesProbe::localScriptUnanswered() expected box never came: "
           "error box \"Couldnt Copy File!!\""
        << "plain box";
    // This script is checked only when cleanup destroys the fixture, after the function returned,
    // so the function must not be reported as passed.
    QTest::newRow("a fixture's script, checked in cleanup")
        << "fixtureScriptUnanswered" << false
        << "fixtureScriptUnanswered() expected box never came: information box \"RESTORED!\""
        << "PASS   : ScriptedMessagesProbe::fixtureScriptUnanswered";
    QTest::newRow("a test that failed first keeps its own reason")
        << "failedBeforeTheBox" << false << "the step before the box failed"
        << "never came";
}

void MessagesTest::expectedBoxThatNeverCameFailsTheTest() {
    QFETCH(QString, function);
    QFETCH(bool, passes);
    QFETCH(QString, says);
    QFETCH(QString, neverSays);
    QProcess probe;
    // Merged channels let readAll take everything the child printed.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QString::fromUtf8(TORVEX_PROBE), {function});
    // Waits at most 30 seconds; the error string tells why it stopped.
    QVERIFY2(probe.waitForFinished(30000), qPrintable(probe.errorString()));
    const QString output = QString::fromUtf8(probe.readAll());
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit, qPrintable(output));
    // A nonzero exit code means the probe failed.
    QCOMPARE(probe.exitCode() == 0, passes);
    QVERIFY2(output.contains(says), qPrintable(output));
    QVERIFY2(!output.contains(neverSays), qPrintable(output));
}

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"
