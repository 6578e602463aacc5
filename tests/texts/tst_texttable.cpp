#include "texts/texttable.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextTable final : public QObject
{
    Q_OBJECT

private slots:
    void knownTexts_data();
    void knownTexts();
    void everyNumberHasText();
};

void TestTextTable::knownTexts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("first discipline") << 101 << u"60m"_s;
    QTest::newRow("first of a computed run") << 104 << u"Člnkový beh 4x10m"_s;
    QTest::newRow("last games skill") << 140 << u"VY - hra"_s;
    QTest::newRow("menu access key kept") << 148 << u"&Menu"_s;
    QTest::newRow("menu entry with accent") << 149 << u"&Načítať"_s;
    QTest::newRow("end entry") << 151 << u"&Koniec"_s;
    QTest::newRow("caption keeps its closing blank")
        << 175 << u"Hodnotenie študentov 2.stupňa Základných škôl - Morenda, Kelvora "_s;
    QTest::newRow("start-up error") << 182
                                    << u"Problém s databázou. Chýba súbor Morenda.mdb v rovnakom priečinku ako je program!"_s;
    QTest::newRow("athletics error") << 196
                                     << u"Nesprávne zadané hodnoty v atletike(iba čísla, bodku alebo čiarku)!"_s;
    QTest::newRow("limits caption of year 7") << 194 + 7 << u"7.ročník"_s;
    QTest::newRow("last") << 203 << u"9.ročník"_s;
    QTest::newRow("not in the table") << 100 << QString();
}

void TestTextTable::knownTexts()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(LoadText(number), text);
}

void TestTextTable::everyNumberHasText()
{
    QCOMPARE(firstTextNumber(), 101);
    QVERIFY(lastTextNumber() >= 203);
    for (int n = 101; n <= 203; ++n)
        QVERIFY2(!LoadText(n).isEmpty(), qPrintable(QString::number(n)));
    for (int year = 5; year <= 9; ++year)
        QCOMPARE(LoadText(194 + year).at(0), QChar(u'0' + year));
}

QTEST_APPLESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
