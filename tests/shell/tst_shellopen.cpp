// Opening files and addresses through the desktop opener: the file test, the argument handed
// over untouched (no shell), and the results the Windows shell would give.

#include "ShellTests.h"

#include "platform/shellopen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestShellOpen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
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

void TestShellOpen::open_data() {
    QTest::addColumn<QString>("target"); // "<dir>" stands for the test's folder
    QTest::addColumn<bool>("createTarget");
    QTest::addColumn<bool>("openerInstalled");
    QTest::addColumn<int>("result");
    QTest::newRow("existing file, odd characters")
        << "<dir>/help file $(touch pwned) 'x'.chm" << true << true << 42;
    QTest::newRow("missing file") << "<dir>/torvex.chm" << false << true << 2;
    QTest::newRow("address, no file test")
        << "mailto:support@example.org?subject=TORVEX Support" << false << true << 42;
    QTest::newRow("no opener") << "<dir>/torvex.chm" << true << false << 31;
}

void TestShellOpen::open() {
    QFETCH(QString, target);
    QFETCH(bool, createTarget);
    QFETCH(bool, openerInstalled);
    QFETCH(int, result);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    target.replace("<dir>", dir.path());
    if (createTarget) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString bin = dir.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString record = dir.filePath("opened.txt");
    if (openerInstalled) {
        QFile opener(bin + "/xdg-open");
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".part'\n" +
                      "printf 'done\\n' >> '" + record + ".part'\n")
                         .toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", bin.toUtf8());

    const int got = torvex::platform::shellOpen(target.toStdString());
    qputenv("PATH", m_path);

    QCOMPARE(got, result);
    if (result == 42) {
        const auto lines = [&] {
            QFile file(record + ".part");
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QTRY_COMPARE(lines(), "1\n" + target + "\ndone\n");
        QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
        QVERIFY(!QFile::exists(dir.filePath("pwned")));
    } else {
        QVERIFY(!QFile::exists(record + ".part"));
    }
}

int runShellOpenTests(int argc, char** argv) {
    TestShellOpen tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_shellopen.moc"
