// Opening files and addresses through the desktop opener: the file test, the argument handed
// over untouched (no shell), scheme-less web addresses, an opening that never holds the caller
// up, and the results the Windows shell would give for what the opener answers in the end.

#include "ShellTestMain.h"

#include "platform/shellopen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>

using torvex::platform::TargetKind;

Q_DECLARE_METATYPE(TargetKind)

class TestShellOpen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void targetKinds_data();
    void targetKinds();
    void open_data();
    void open();

private:
    QByteArray m_path;
};

void TestShellOpen::initTestCase() {
    m_path = qgetenv("PATH");
}

void TestShellOpen::cleanupTestCase() {
    qputenv("PATH", m_path);
}

void TestShellOpen::targetKinds_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("existsAsFile");
    QTest::addColumn<TargetKind>("kind");
    const auto address = TargetKind::Address;
    const auto web = TargetKind::WebAddressWithoutScheme;
    const auto file = TargetKind::File;
    QTest::newRow("https") << "https://www.torvex.example.org" << false << address;
    QTest::newRow("mailto") << "mailto:support@torvex.example.org?subject=TORVEX Support" << false
                            << address;
    QTest::newRow("drive letter is no scheme") << "C:\\Games\\torvex.chm" << false << file;
    QTest::newRow("host path") << "/usr/share/torvex/torvex.chm" << false << file;
    QTest::newRow("home page") << "www.torvex.example.org" << false << web;
    QTest::newRow("download page") << "www.torvex.example.org/Torvex/Skins" << false << web;
    QTest::newRow("program path below a folder") << "skins\\default" << false << file;
    QTest::newRow("one label is no host") << "localhost/Skins" << false << file;
    QTest::newRow("numbers last is no host name") << "10.0.0.1/Skins" << false << file;
    QTest::newRow("file of that name here") << "torvex.example.org" << true << file;
    QTest::newRow("empty") << "" << false << file;
}

void TestShellOpen::targetKinds() {
    QFETCH(QString, target);
    QFETCH(bool, existsAsFile);
    QFETCH(TargetKind, kind);
    QCOMPARE(torvex::platform::targetKind(target.toStdString(), existsAsFile), kind);
}

void TestShellOpen::open_data() {
    QTest::addColumn<QString>("target"); // "<dir>" stands for the test's folder
    QTest::addColumn<bool>("createTarget");
    QTest::addColumn<QString>("opener");     // what the opener does after recording; "" for none
    QTest::addColumn<int>("result");         // at once
    QTest::addColumn<int>("later");          // when the opener has ended; 0 when none ran
    QTest::addColumn<QString>("handedOver"); // what the opener got; "" when it must not run
    const QString file = "<dir>/help file $(touch pwned) 'x'.chm";
    QTest::newRow("existing file, odd characters") << file << true << "exit 0" << 42 << 42 << file;
    QTest::newRow("missing file") << "<dir>/torvex.chm" << false << "exit 0" << 2 << 0 << "";
    QTest::newRow("address, no file test")
        << "mailto:support@example.org?subject=TORVEX Support" << false << "exit 0" << 42 << 42
        << "mailto:support@example.org?subject=TORVEX Support";
    QTest::newRow("download page without scheme")
        << "www.torvex.example.org/Torvex/Skins" << false << "exit 0" << 42 << 42
        << "https://www.torvex.example.org/Torvex/Skins";
    QTest::newRow("home page without scheme") << "www.torvex.example.org" << false << "exit 0" << 42
                                              << 42 << "https://www.torvex.example.org";
    QTest::newRow("no opener") << "<dir>/torvex.chm" << true << "" << 31 << 0 << "";
    QTest::newRow("no program for the file") << file << true << "exit 3" << 42 << 31 << file;
    QTest::newRow("the chosen program failed") << file << true << "exit 4" << 42 << 31 << file;
    QTest::newRow("file gone by then") << file << true << "exit 2" << 42 << 2 << file;
    QTest::newRow("opener killed") << file << true << "kill -9 $$" << 42 << 31 << file;
    // Without a desktop, xdg-open runs the viewer itself and returns when it is closed; a slow
    // desktop takes its time to fail. Neither may hold the window up meanwhile.
    QTest::newRow("viewer in the foreground") << file << true << "sleep 3" << 42 << 42 << file;
    QTest::newRow("fails after a while") << file << true << "sleep 3; exit 3" << 42 << 31 << file;
}

void TestShellOpen::open() {
    QFETCH(QString, target);
    QFETCH(bool, createTarget);
    QFETCH(QString, opener);
    QFETCH(int, result);
    QFETCH(int, later);
    QFETCH(QString, handedOver);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    target.replace("<dir>", dir.path());
    handedOver.replace("<dir>", dir.path());
    if (createTarget) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString bin = dir.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString record = dir.filePath("opened.txt");
    if (!opener.isEmpty()) {
        QFile script(bin + "/xdg-open");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + "'\n" + opener + "\n")
                .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Only the opener of the test's folder may be found, and sleep for the one that waits.
    QVERIFY(QFile::link(QStandardPaths::findExecutable("sleep"), bin + "/sleep"));
    qputenv("PATH", bin.toUtf8());

    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> answered = answer->get_future();
    QElapsedTimer clock;
    clock.start();
    const int got = torvex::platform::shellOpen(target.toStdString(), 0,
                                                [answer](int end) { answer->set_value(end); });
    const qint64 took = clock.elapsed();
    qputenv("PATH", m_path);

    QCOMPARE(got, result);
    QVERIFY2(took < 1500, qPrintable(QString("the opening held the caller %1 ms").arg(took)));
    if (later != 0) {
        QVERIFY(answered.wait_for(std::chrono::seconds(30)) == std::future_status::ready);
        QCOMPARE(answered.get(), later);
    }
    QFile recorded(record);
    if (handedOver.isEmpty()) {
        QVERIFY(!recorded.exists());
    } else {
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(recorded.readAll()), "1\n" + handedOver + "\n");
    }
    QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
    QVERIFY(!QFile::exists(dir.filePath("pwned")));
}

TORVEX_SHELL_TEST_MAIN(TestShellOpen)

#include "tst_shellopen.moc"
