// The four kinds of box and the error report look the same wherever they come from.

#include "ScriptedMessages.h"
#include "core/Error.h"

#include <QTest>

using namespace torvex;

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void kindsHaveTheirCaptionsAndButtons();
    void reportAddsFullStop();
    void errorWithButtonsReturnsTheAnswer();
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
    QVERIFY(!confirm("Sure?"));

    const auto& shown = boxes.shown();
    QCOMPARE(int(shown.size()), 4);
    QCOMPARE(shown[0].caption, std::string("TORVEX"));
    QCOMPARE(shown[1].caption, std::string("Error"));
    QCOMPARE(shown[2].caption, std::string("Information"));
    QCOMPARE(shown[3].caption, std::string("Confirm"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shown[std::size_t(i)].buttons, std::vector<BoxButton>{BoxButton::Ok});
    QCOMPARE(shown[3].buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
    QCOMPARE(shown[3].escapeButton, BoxButton::No);
}

void MessagesTest::reportAddsFullStop() {
    test::ScriptedMessages boxes;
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
    QCOMPARE(box.defaultButton, BoxButton::Ok);
    QCOMPARE(box.escapeButton, BoxButton::Cancel);
}

QTEST_APPLESS_MAIN(MessagesTest)
#include "tst_messages.moc"
