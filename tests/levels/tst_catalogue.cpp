// The catalogue is data that players' muscle memory depends on: order and spelling matter.

#include "levels/LevelCatalogue.h"

#include <QTest>

#include <set>

using namespace torvex;

// Each slot calls LevelCatalogue's static functions directly and creates no object first. The
// checks rest on fixed counts, names and file names, so any change to the catalogue's order or
// spelling shows up here.
class CatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void listsHaveTheirSizeAndEnds_data();
    void listsHaveTheirSizeAndEnds();
    void noModeOffersItsOwnSlotFile();
    void namesAndFilesAreUnique();
    void slotFilesOfOtherModesAreListed();
    void lookupIsExact_data();
    void lookupIsExact();
    void badModeIsRefused();
};

// Each row gives a mode index from 0 to 4, how many names that mode offers, its first and last
// name, and the slot file the mode's level is copied over.
void CatalogueTest::listsHaveTheirSizeAndEnds_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("slot");
    QTest::newRow("ALIEN") << 0 << 22 << "Derelict - M1"
                           << "Tyrargo - PB"
                           << "temple.rif";
    QTest::newRow("MARINE") << 1 << 21 << "Temple - A1"
                            << "Tyrargo - PB"
                            << "derelict.rif";
    QTest::newRow("PREDATOR") << 2 << 21 << "Temple - A1"
                              << "Vaults - MB"
                              << "fall.rif";
    QTest::newRow("COOP") << 3 << 32 << "Derelict - M1"
                          << "Caverns - AB"
                          << "jockeycoop.rif";
    // DEATHMATCH offers 37 names, which is as many as the catalogue has rows in
    // namesAndFilesAreUnique.
    QTest::newRow("DEATHMATCH") << 4 << 37 << "Derelict - M1"
                                << "Hive - COOP"
                                << "jockey.rif";
}

void CatalogueTest::listsHaveTheirSizeAndEnds() {
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, slot);
    const auto names = LevelCatalogue::levelNames(mode);
    QCOMPARE(int(names.size()), count);
    QCOMPARE(QString::fromStdString(names.front()), first);
    QCOMPARE(QString::fromStdString(names.back()), last);
    QCOMPARE(QString::fromStdString(LevelCatalogue::slotFile(mode)), slot);
    // The captions are read by the same index as the mode, so caption 3 must be "COOP". A
    // reordered caption list fails here even when the level lists are right.
    QCOMPARE(QString::fromStdString(LevelCatalogue::playModeCaptions().at(std::size_t(mode))),
             QStringList({"ALIEN", "MARINE", "PREDATOR", "COOP", "DEATHMATCH"}).at(mode));
}

// Every name a mode offers must resolve to a file, and that file must not be the mode's own slot.
// For MARINE (mode 1), no listed name may map to derelict.rif. jockey.rif, the DEATHMATCH slot,
// must not be offered by any mode.
void CatalogueTest::noModeOffersItsOwnSlotFile() {
    for (int mode = 0; mode < LevelCatalogue::PlayModeCount; ++mode) {
        for (const std::string& name : LevelCatalogue::levelNames(mode)) {
            const auto file = LevelCatalogue::levelFile(name);
            QVERIFY2(file.has_value(), name.c_str());
            QVERIFY2(*file != LevelCatalogue::slotFile(mode), name.c_str());
            QVERIFY(*file != "jockey.rif");
        }
    }
}

void CatalogueTest::namesAndFilesAreUnique() {
    std::set<std::string_view> names, files;
    for (const auto& level : LevelCatalogue::levels()) {
        names.insert(level.displayName);
        files.insert(level.levelFile);
    }
    // A set keeps one copy of equal entries. So 37 rows giving 37 names and 37 files proves that
    // no name and no file is repeated.
    QCOMPARE(int(LevelCatalogue::levels().size()), 37);
    QCOMPARE(int(names.size()), 37);
    QCOMPARE(int(files.size()), 37);
}

void CatalogueTest::slotFilesOfOtherModesAreListed() {
    // Rows 1, 12, 23 and 36 hold other modes' slot files, and the whole middle of the big
    // lists must keep catalogue order: check the full MARINE list, which crosses two groups.
    const std::vector<std::string> marine{
        "Temple - A1",    "Escape - A2",   "Ferarco - A3", "Gateway - A4",    "Earthbound - A5",
        "Derelict - AB",  "Invasion - AB", "Tyrargo - AB", "Fury 161 - AB",   "Caverns - AB",
        "Waterfall - P1", "Area 52 - P2",  "Vaults - P3",  "Fury 161 - P4",   "Caverns - P5",
        "Battle - P6",    "Temple - PB",   "Escape - PB",  "Earthbound - PB", "Invasion - PB",
        "Tyrargo - PB"};
    QCOMPARE(LevelCatalogue::levelNames(1), marine);
    const auto& rows = LevelCatalogue::levels();
    // Indices 0, 11, 22 and 35 hold the slot files of MARINE, PREDATOR, ALIEN and COOP. They are
    // listed as ordinary levels of the other modes.
    QCOMPARE(rows[0].levelFile, std::string_view("derelict.rif"));
    QCOMPARE(rows[11].levelFile, std::string_view("fall.rif"));
    QCOMPARE(rows[22].levelFile, std::string_view("temple.rif"));
    QCOMPARE(rows[35].levelFile, std::string_view("jockeycoop.rif"));
}

void CatalogueTest::lookupIsExact_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // empty: no level
    // The key is the name exactly as catalogued, misspelling included. It still maps to the
    // correctly spelt file.
    QTest::newRow("misspelt place") << "Hanger - M6"
                                    << "hangar.rif";
    QTest::newRow("mixed-case file") << "Colony - M2"
                                     << "GenShd1.rif";
    // These two names differ by one letter and map to different files. A lookup that tolerated
    // near matches would mix them up.
    QTest::newRow("Fererco") << "Fererco - MB"
                             << "nost03_m.rif";
    QTest::newRow("Ferarco") << "Ferarco - A3"
                             << "nost03.rif";
    QTest::newRow("dashes") << "Stranded - COOP"
                            << "kens-co-op.rif";
    // Case, doubled spaces, trailing blanks and the empty string all find nothing. The match is
    // byte for byte.
    QTest::newRow("other case") << "hanger - m6"
                                << "";
    QTest::newRow("other spacing") << "Hanger  - M6"
                                   << "";
    QTest::newRow("trailing blank") << "Hanger - M6 "
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

void CatalogueTest::lookupIsExact() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    const auto found = LevelCatalogue::levelFile(name.toStdString());
    // A level must be found exactly when the row names a file. When one is found, its file name is
    // compared as well.
    QCOMPARE(found.has_value(), !file.isEmpty());
    if (found)
        QCOMPARE(QString::fromStdString(*found), file);
}

void CatalogueTest::badModeIsRefused() {
    // The data rows use modes 0 to 4. Mode 5 just past the end and mode -1 just before the start
    // must both throw std::out_of_range, not read outside the lists.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, LevelCatalogue::slotFile(5));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, LevelCatalogue::levelNames(-1));
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication. These checks need none.
QTEST_APPLESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
