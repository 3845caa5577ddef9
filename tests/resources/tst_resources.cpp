// The program's built-in pictures must load through Qt at the sizes the main window and the
// splash are laid out for, stored the way skins expect (uncompressed BMP, 24-bit, splash
// 256 colours); the icons must carry every size; and the help file must be a compiled CHM
// whose sources link only to pages it contains.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QTest>
#include <QtEndian>

namespace {

struct BmpHeader {
    bool valid = false;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitCount = 0;
    quint32 compression = 0;
    quint32 headerSize = 0;
};

BmpHeader readBmpHeader(const QByteArray& data) {
    BmpHeader h;
    if (data.size() < 54 || !data.startsWith("BM"))
        return h;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    h.headerSize = qFromLittleEndian<quint32>(p + 14);
    h.width = qFromLittleEndian<qint32>(p + 18);
    h.height = qFromLittleEndian<qint32>(p + 22);
    h.bitCount = qFromLittleEndian<quint16>(p + 28);
    h.compression = qFromLittleEndian<quint32>(p + 30);
    h.valid = true;
    return h;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Names of local files that a page refers to through href or src.
QStringList localReferences(const QString& html) {
    static const QRegularExpression ref(
        QStringLiteral(R"re((?:href|src)\s*=\s*"([^"#:]+)(?:#[^"]*)?")re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto it = ref.globalMatch(html); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

class ResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void builtInPicture_data();
    void builtInPicture();
    void windowIcon();
    void windowsIconHasEverySize();
    void helpFileIsCompiled();
    void helpSourcesAreComplete();
};

void ResourcesTest::builtInPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bits");

    QTest::newRow("background") << "background.bmp" << QSize(676, 393) << 24;
    QTest::newRow("copy pressed") << "copy_pressed.bmp" << QSize(150, 60) << 24;
    QTest::newRow("copy released") << "copy_released.bmp" << QSize(150, 60) << 24;
    QTest::newRow("restore pressed") << "restore_pressed.bmp" << QSize(118, 30) << 24;
    QTest::newRow("restore released") << "restore_released.bmp" << QSize(118, 30) << 24;
    QTest::newRow("about") << "about.bmp" << QSize(24, 25) << 24;
    QTest::newRow("menu") << "menu.bmp" << QSize(55, 22) << 24;
    QTest::newRow("quit") << "quit.bmp" << QSize(19, 19) << 24;
    QTest::newRow("splash") << "splash.bmp" << QSize(512, 384) << 8;
    QTest::newRow("about box") << "about_background.bmp" << QSize(470, 531) << 24;
    QTest::newRow("wizard") << "wizard_background.bmp" << QSize(575, 312) << 24;
    QTest::newRow("wizard back up") << "wizard_back_up.bmp" << QSize(96, 33) << 24;
    QTest::newRow("wizard back pressed") << "wizard_back_pressed.bmp" << QSize(96, 33) << 24;
    QTest::newRow("wizard next up") << "wizard_next_up.bmp" << QSize(96, 33) << 24;
    QTest::newRow("wizard next pressed") << "wizard_next_pressed.bmp" << QSize(96, 33) << 24;
    QTest::newRow("wizard cancel up") << "wizard_cancel_up.bmp" << QSize(52, 33) << 24;
    QTest::newRow("wizard cancel pressed") << "wizard_cancel_pressed.bmp" << QSize(52, 33) << 24;
}

void ResourcesTest::builtInPicture() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, bits);
    const QString path = QStringLiteral(":/pictures/") + name;

    // The file as stored: the skin code saves and reloads these, and other programs edit them.
    const BmpHeader h = readBmpHeader(readAll(path));
    QVERIFY2(h.valid, qPrintable(path + " is missing or not a BMP file"));
    QCOMPARE(h.headerSize, 40u); // BITMAPINFOHEADER, readable everywhere
    QCOMPARE(QSize(h.width, h.height), size);
    QCOMPARE(int(h.bitCount), bits);
    QCOMPARE(h.compression, 0u);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    if (bits == 8) {
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorCount() > 16);
        QVERIFY(image.colorCount() <= 256);
    } else {
        QVERIFY(!image.hasAlphaChannel());
    }
}

void ResourcesTest::windowIcon() {
    for (const int size : {16, 64}) {
        QImageReader reader(QStringLiteral(":/icons/torvex-%1.bmp").arg(size), "bmp");
        reader.setAutoDetectImageFormat(false);
        const QImage icon = reader.read();
        QVERIFY2(!icon.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(icon.size(), QSize(size, size));
        // The emblem is round: the corners must be see-through, not a black square on the
        // taskbar.
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
}

void ResourcesTest::windowsIconHasEverySize() {
    // The icon that the Windows resource script names.
    const QString rc = QString::fromLatin1(readAll(TORVEX_RESOURCES_DIR "/torvex.rc"));
    static const QRegularExpression iconLine(QStringLiteral(R"re(\bICON\s+"([^"]+)")re"));
    const auto match = iconLine.match(rc);
    QVERIFY2(match.hasMatch(), "torvex.rc names no icon");
    const QString ico = QStringLiteral(TORVEX_RESOURCES_DIR "/") + match.captured(1);

    QImageReader reader(ico);
    QCOMPARE(reader.format(), QByteArray("ico"));
    QSet<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        sizes.insert(image.width());
    }
    QCOMPARE(sizes, (QSet<int>{16, 24, 32, 48, 64, 256}));
}

void ResourcesTest::helpFileIsCompiled() {
    const QByteArray chm = readAll(QStringLiteral(TORVEX_CHM_PATH));
    QVERIFY2(!chm.isEmpty(), "torvex.chm was not built beside the executable");
    QVERIFY(chm.startsWith("ITSF"));
    QVERIFY(chm.size() > 0x60);
    const auto* p = reinterpret_cast<const uchar*>(chm.constData());
    QCOMPARE(qFromLittleEndian<quint32>(p + 4), 3u); // format version
    const quint64 directoryOffset = qFromLittleEndian<quint64>(p + 0x48);
    const quint64 directoryLength = qFromLittleEndian<quint64>(p + 0x50);
    const quint64 contentOffset = qFromLittleEndian<quint64>(p + 0x58);
    QVERIFY(directoryLength > 0);
    QVERIFY(directoryOffset + directoryLength <= quint64(chm.size()));
    const QByteArray directory = chm.mid(qsizetype(directoryOffset), qsizetype(directoryLength));

    // Every page of the sources is in the compiled file's directory.
    const QDir help(QStringLiteral(TORVEX_RESOURCES_DIR "/help"));
    for (const QString& page : help.entryList({QStringLiteral("*.html")}, QDir::Files))
        QVERIFY2(directory.contains(QByteArray("/") + page.toLatin1()),
                 qPrintable(page + " is missing from torvex.chm"));

    // The compressed pages lie wholly inside the file: a truncated copy fails here. A directory
    // entry is its name's length, the name, then section, offset and length as encoded integers.
    const QByteArray content("::DataSpace/Storage/MSCompressed/Content");
    const qsizetype at = directory.indexOf(content);
    QVERIFY(at > 0);
    QCOMPARE(int(uchar(directory[at - 1])), int(content.size()));
    qsizetype pos = at + content.size();
    auto encodedInt = [&directory, &pos]() {
        quint64 value = 0;
        uchar byte = 0;
        do {
            byte = uchar(directory.at(pos++));
            value = (value << 7) | (byte & 0x7f);
        } while (byte & 0x80);
        return value;
    };
    QCOMPARE(encodedInt(), quint64(0)); // section 0 holds the compressed stream itself
    const quint64 offset = encodedInt();
    const quint64 length = encodedInt();
    QVERIFY(length > 0);
    QVERIFY(contentOffset + offset + length <= quint64(chm.size()));
}

void ResourcesTest::helpSourcesAreComplete() {
    const QDir help(QStringLiteral(TORVEX_RESOURCES_DIR "/help"));

    // Files that the project compiles in.
    const QString project = QString::fromLatin1(readAll(help.filePath("torvex.hhp")));
    QVERIFY(!project.isEmpty());
    const qsizetype filesAt = project.indexOf(QStringLiteral("[FILES]"));
    QVERIFY(filesAt >= 0);
    QSet<QString> compiled;
    for (const QString& line : project.mid(filesAt + 7).split('\n')) {
        const QString name = line.trimmed();
        if (name.startsWith('['))
            break;
        if (!name.isEmpty())
            compiled.insert(name);
    }
    QVERIFY(compiled.contains("index.html"));

    // Every page on disk is compiled in, and every compiled file exists.
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString& page : pages)
        QVERIFY2(compiled.contains(page), qPrintable(page + " is not listed in torvex.hhp"));
    for (const QString& name : compiled)
        QVERIFY2(help.exists(name), qPrintable(name + " is listed in torvex.hhp but missing"));

    // Every link of the pages and of the table of contents leads to a compiled file.
    QStringList sources = pages;
    sources << QStringLiteral("torvex.hhc");
    for (const QString& source : sources) {
        const QString text = QString::fromUtf8(readAll(help.filePath(source)));
        QStringList targets = localReferences(text);
        static const QRegularExpression local(
            QStringLiteral(R"re(<param\s+name="Local"\s+value="([^"]+)")re"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = local.globalMatch(text); it.hasNext();)
            targets << it.next().captured(1);
        QVERIFY2(!targets.isEmpty(), qPrintable(source + " links nowhere"));
        for (const QString& target : targets)
            QVERIFY2(compiled.contains(target),
                     qPrintable(source + " links to " + target + ", which is not compiled in"));
    }
}

QTEST_MAIN(ResourcesTest)
#include "tst_resources.moc"
