// Files in the shapes that years of editing in Access leave them in: deleted rows, rows
// moved by an update, deleted and added columns, columns shown in another order, system
// tables with stale row counts, a catalog holding queries, forms and dropped tables, a
// primary key, texts compressed the way Access compresses them. Each is read through the
// program's layer (every live row once, right values, LookupMark and FindPassword finding
// what the rows say) and through the independent reader mdb-reader.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>

#include "jet4/datapage.h"
#include "jet4/format.h"
#include "jet4/tabledef.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "tools/mkdb/fixtures.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "../shell/programfolder.h"

using namespace Qt::StringLiterals;
using MdbWriter::Column;
using MdbWriter::ColumnType;
using MdbWriter::RowFate;
using MdbWriter::Table;

namespace {

struct Probe
{
    QString discipline; // the title as the sheet shows it
    QString year;
    double performance = 0;
    int mark = 0; // -1: the lookup fails
};

struct Shape
{
    MdbWriter::Database db;
    QList<Probe> probes;
    QStringList passwords;         // what FindPassword lists, in order; a null text is NULL
    QStringList damagedAfterWrite; // tables whose data pages are then overwritten with garbage
    QStringList unreadable;        // tables a query on fails
};

const QVariant Null;

Table limits(const QString &name, QList<QVariantList> rows, QList<RowFate> fates = {})
{
    Table t = MdbWriter::limitTable(name, std::move(rows));
    t.fates = std::move(fates);
    return t;
}

Table passwords(QList<QVariantList> rows, QList<RowFate> fates = {})
{
    Table t = MdbWriter::passwordTable(std::move(rows));
    t.fates = std::move(fates);
    return t;
}

// The columns a query shows, in the order it shows them.
QList<int> shownColumns(const Table &t)
{
    if (!t.displayOrder.isEmpty())
        return t.displayOrder;
    QList<int> order;
    for (qsizetype i = 0; i < t.columns.size(); ++i)
        if (!t.columns[i].deleted)
            order.append(int(i));
    return order;
}

// A value as every reader should give it, written out: numbers by their value, whatever
// their type, so that an int, a double and a JSON number compare alike.
QString rendered(const QVariant &v)
{
    if (v.isNull())
        return u"NULL"_s;
    switch (v.typeId()) {
    case QMetaType::QString:
        return u"'"_s + v.toString() + u"'"_s;
    case QMetaType::Bool:
        return v.toBool() ? u"yes"_s : u"no"_s;
    default:
        return QString::number(v.toDouble(), 'g', 17);
    }
}

QString renderedValue(const Column &c, const QVariant &v)
{
    if (v.isNull())
        return rendered(v);
    switch (c.type) {
    case ColumnType::Single:
        return rendered(double(float(v.toDouble())));
    case ColumnType::Text:
    case ColumnType::Memo:
        return rendered(v.toString());
    case ColumnType::YesNo:
        return rendered(v.toBool());
    default:
        return rendered(v.toDouble());
    }
}

// mdb-reader gives money and decimals as texts.
QString renderedJson(const Column &c, const QJsonValue &v)
{
    if (v.isNull())
        return u"NULL"_s;
    if (v.isString() && (c.type == ColumnType::Currency || c.type == ColumnType::Decimal))
        return renderedValue(c, v.toString().toDouble());
    if (v.isString())
        return u"'"_s + v.toString() + u"'"_s;
    if (v.isBool())
        return v.toBool() ? u"yes"_s : u"no"_s;
    return QString::number(v.toDouble(), 'g', 17);
}

// The rows whose fate `shown` accepts, their values in the order of shownColumns.
QList<QStringList> rowsOf(const Table &t, bool (*shown)(RowFate))
{
    QList<QStringList> rows;
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        if (!shown(r < t.fates.size() ? t.fates[r] : RowFate::Live))
            continue;
        QStringList row;
        for (const int i : shownColumns(t)) {
            const bool lacking = t.columns[i].addedLater && r < t.rowsBeforeAddition;
            row.append(renderedValue(t.columns[i], lacking ? Null : t.rows[r][i]));
        }
        rows.append(row);
    }
    return rows;
}

// Each row Access shows, in the order it shows them.
QList<QStringList> rowsAccessShows(const Table &t)
{
    return rowsOf(t, [](RowFate fate) { return fate != RowFate::Deleted && fate != RowFate::DeletedBothFlags; });
}

// mdb-reader 3.2 takes 0x4000 for the delete flag: it shows a row deleted with 0x8000 alone,
// and the data of a moved row where that data lies instead of where the row stands. Sorted.
QList<QStringList> rowsMdbReaderShows(const Table &t)
{
    QList<QStringList> rows = rowsOf(t, [](RowFate fate) { return fate != RowFate::DeletedBothFlags; });
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Overwrites the data pages of a table with garbage, found by the names of its columns.
bool damageTable(const QString &path, const Table &t)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray image = file.readAll();
    const qsizetype pages = image.size() / Jet4::PageSize;
    QList<quint32> definitions;
    for (qsizetype p = 3; p < pages; ++p) {
        const QByteArrayView page = QByteArrayView(image).sliced(p * Jet4::PageSize, Jet4::PageSize);
        if (Jet4::byteAt(page, 0) != Jet4::TableDefinitionPage)
            continue;
        const Jet4::Result<Jet4::TableDef> def = Jet4::decodeTableDef(page);
        if (def && !def->columns.isEmpty() && def->columns.first().name == t.columns.first().name
            && def->columns.size() == t.columns.size())
            definitions.append(quint32(p));
    }
    if (definitions.size() != 1)
        return false;
    bool damaged = false;
    for (qsizetype p = 3; p < pages; ++p) {
        const QByteArrayView page = QByteArrayView(image).sliced(p * Jet4::PageSize, Jet4::PageSize);
        if (Jet4::byteAt(page, 0) == Jet4::DataPage && Jet4::dataPageOwner(page) == definitions.first()) {
            for (int i = Jet4::DataPageHeaderSize; i < Jet4::PageSize; ++i)
                image[p * Jet4::PageSize + i] = char(i * 37 + 11);
            damaged = true;
        }
    }
    return damaged && file.seek(0) && file.write(image) == image.size();
}

QJsonObject readWithMdbReader(const QString &path, const QStringList &tables)
{
    QProcess node;
    node.start(u"node"_s, QStringList{QStringLiteral(MORENDA_SOURCE_DIR "/tests/tools/dumpmdb.mjs"), path} + tables);
    if (!node.waitForFinished(60000) || node.exitCode() != 0) {
        qWarning("%s", node.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class TestAccessShapes final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shapes_data();
    void shapes();
    void writeFuzzSeeds();

private:
    void compareWithMdbReader(const QString &path, const Shape &shape);
};

void TestAccessShapes::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral(MORENDA_SOURCE_DIR "/tests/tools/node_modules/mdb-reader")),
             "mdb-reader is missing: run npm install --prefix tests/tools (scripts/test.sh does it)");
}

// Each shape with its name.
QList<std::pair<const char *, Shape>> accessShapes()
{
    QList<std::pair<const char *, Shape>> all;
    const QString sixty = LoadText(101), hundred = LoadText(102), cricket = LoadText(105);
    {
        Shape s;
        s.db.tables = {limits(u"LimityPiataci"_s,
                              {{u"60"_s, 1, 0.0, 9.5},
                               {u"60"_s, 5, 0.0, 30.0},
                               {u"60"_s, 2, 9.6, 10.5},
                               {u"60"_s, 4, 0.0, 30.0},
                               {u"100"_s, 3, 12.0, 13.0}},
                              {RowFate::Live, RowFate::Deleted, RowFate::Live, RowFate::DeletedBothFlags}),
                       passwords({{u"stare"_s}, {u"telocvik"_s}, {u"zmazane"_s}},
                                 {RowFate::Deleted, RowFate::Live, RowFate::DeletedBothFlags})};
        s.probes = {{sixty, u"5"_s, 9.0, 1}, {sixty, u"5"_s, 10.0, 2}, {sixty, u"5"_s, 20.0, 0}, {hundred, u"5"_s, 12.5, 3}};
        s.passwords = {u"telocvik"_s};
        all.append({"deleted rows, flagged 0x8000 and 0xC000", s});
    }
    {
        Shape s;
        s.db.tables = {limits(u"LimityPiataci"_s,
                              {{u"100"_s, 2, 0.0, 20.0},
                               {u"100"_s, 4, 0.0, 20.0},
                               {u"60"_s, 1, 0.0, 9.5},
                               {u"60"_s, 2, 9.6, 10.5},
                               {u"60"_s, 3, 10.6, 11.5}},
                              {RowFate::Moved, RowFate::Live, RowFate::Moved, RowFate::Live, RowFate::MovedBack}),
                       passwords({{u"prva"_s}, {u"telocvik"_s}}, {RowFate::MovedBack})};
        // The first of two overlapping rows is the moved one: it wins where it stands.
        s.probes = {{hundred, u"5"_s, 10.0, 2}, {sixty, u"5"_s, 9.0, 1}, {sixty, u"5"_s, 10.0, 2}, {sixty, u"5"_s, 11.0, 3}};
        s.passwords = {u"prva"_s, u"telocvik"_s};
        all.append({"moved rows, their data on a later page and on an earlier one", s});
    }
    {
        Shape s;
        Table t{u"LimityPiataci"_s,
                {{u"Cislo"_s, ColumnType::Long},
                 {u"Disciplina"_s, ColumnType::Text, 50},
                 {u"Poznamka"_s, ColumnType::Text, 50},
                 {u"Znamka"_s, ColumnType::Long},
                 {u"Stary"_s, ColumnType::Double},
                 {u"Od"_s, ColumnType::Double},
                 {u"Do"_s, ColumnType::Double}},
                {{7, u"60"_s, u"stará poznámka"_s, 1, 99.0, 0.0, 9.5}, {8, u"60"_s, Null, 2, 98.0, 9.6, 10.5}}};
        t.columns[0].deleted = t.columns[2].deleted = t.columns[4].deleted = true;
        s.db.tables = {t, passwords({{u"telocvik"_s}})};
        s.probes = {{sixty, u"5"_s, 9.0, 1}, {sixty, u"5"_s, 10.0, 2}, {sixty, u"5"_s, 50.0, 0}};
        s.passwords = {u"telocvik"_s};
        all.append({"deleted fixed and variable columns", s});
    }
    {
        Shape s;
        Table t = limits(u"LimityPiataci"_s, {{u"60"_s, 1, 0.0, 9.5, Null}, {u"60"_s, 2, 9.6, 10.5, u"nová"_s}});
        t.columns.append({u"Poznamka"_s, ColumnType::Text, 50, false, true});
        t.rowsBeforeAddition = 1;
        Table p = passwords({{u"telocvik"_s, Null}, {u"druhe"_s, 3}});
        p.columns.append({u"Poradie"_s, ColumnType::Long, 0, false, true});
        p.rowsBeforeAddition = 1;
        // Rows written before the table's first variable column have no offset table.
        Table attendance{u"Dochadzka"_s, {{u"Hodina"_s, ColumnType::Long}, {u"Poznamka"_s, ColumnType::Text, 50, false, true}},
                         {{1, Null}, {2, u"bez úboru"_s}, {3, Null}}};
        attendance.rowsBeforeAddition = 1;
        s.db.tables = {t, p, attendance};
        s.probes = {{sixty, u"5"_s, 9.0, 1}, {sixty, u"5"_s, 10.0, 2}};
        s.passwords = {u"telocvik"_s, u"druhe"_s};
        all.append({"columns added after the first rows", s});
    }
    {
        Shape s;
        Table t{u"LimityPiataci"_s,
                {{u"Od"_s, ColumnType::Double},
                 {u"Do"_s, ColumnType::Double},
                 {u"Disciplina"_s, ColumnType::Text, 50},
                 {u"Znamka"_s, ColumnType::Long}},
                {{0.0, 9.5, u"60"_s, 1}, {9.6, 10.5, u"60"_s, 2}}};
        t.displayOrder = {2, 3, 0, 1};
        s.db.tables = {t, passwords({{u"telocvik"_s}})};
        s.probes = {{sixty, u"5"_s, 9.0, 1}, {sixty, u"5"_s, 10.0, 2}};
        s.passwords = {u"telocvik"_s};
        all.append({"columns shown in another order than their numbers", s});
    }
    {
        Shape s;
        Table aces{u"MSysACEs"_s, {{u"ACM"_s, ColumnType::Long}, {u"SID"_s, ColumnType::Text, 40}}, {{1, u"a"_s}, {2, u"b"_s}}};
        aces.system = true;
        aces.storedRowCount = 7;
        Table queries{u"MSysQueries"_s, {{u"Attribute"_s, ColumnType::Byte}, {u"Name1"_s, ColumnType::Text, 255}},
                      {{0, u"Dotaz"_s}, {5, Null}, {255, u"x"_s}}};
        queries.system = true;
        queries.storedRowCount = 0;
        s.db.tables = {aces, queries, limits(u"LimityPiataci"_s, {{u"60"_s, 1, 0.0, 9.5}}), passwords({{u"telocvik"_s}})};
        s.probes = {{sixty, u"5"_s, 9.0, 1}};
        s.passwords = {u"telocvik"_s};
        all.append({"system tables with stale row counts", s});
    }
    {
        Shape s;
        Table droppedLimits = limits(u"LimityPiataci"_s, {{u"60"_s, 5, 0.0, 30.0}});
        droppedLimits.catalogFate = RowFate::DeletedBothFlags;
        Table droppedPasswords = passwords({{u"stare"_s}});
        droppedPasswords.catalogFate = RowFate::Deleted;
        s.db.tables = {droppedLimits, droppedPasswords, limits(u"LimityPiataci"_s, {{u"60"_s, 2, 0.0, 30.0}}),
                       passwords({{u"telocvik"_s}})};
        s.db.objects = {{u"Dotaz na limity"_s, 5}, {u"Formulár"_s, -32768}, {u"Zostava"_s, -32764},
                        {u"LimitySiestaci"_s, 6}, {u"Modul"_s, -32761}};
        // The linked LimitySiestaci is no table of this file.
        s.probes = {{sixty, u"5"_s, 10.0, 2}, {sixty, u"6"_s, 10.0, -1}};
        s.passwords = {u"telocvik"_s};
        all.append({"a catalog with queries, forms, a linked table and dropped tables", s});
    }
    {
        Shape s;
        Table t{u"LimityPiataci"_s,
                {{u"ID"_s, ColumnType::Long}, {u"Disciplina"_s, ColumnType::Text, 50}, {u"Znamka"_s, ColumnType::Long},
                 {u"Od"_s, ColumnType::Double}, {u"Do"_s, ColumnType::Double}},
                {{1, u"60"_s, 1, 0.0, 9.5}, {2, u"60"_s, 2, 9.6, 10.5}}};
        t.primaryKey = u"ID"_s;
        Table p = passwords({{u"telocvik"_s}});
        p.primaryKey = u"HeslaProgram"_s;
        s.db.tables = {t, p};
        s.probes = {{sixty, u"5"_s, 9.0, 1}, {sixty, u"5"_s, 10.0, 2}};
        s.passwords = {u"telocvik"_s};
        all.append({"primary keys in the definitions", s});
    }
    {
        Shape s;
        Table t{u"LimityPiataci"_s,
                {{u"Disciplina"_s, ColumnType::Text, 50}, {u"Znamka"_s, ColumnType::Byte},
                 {u"Od"_s, ColumnType::Currency}, {u"Do"_s, ColumnType::Decimal}},
                {{u"60"_s, 1, 0.0, 9.55}, {u"60"_s, 2, 9.56, 10.2}, {u"60"_s, 3, 10.21, 11.0}}};
        Table p = passwords({{u"telocvik"_s, true}, {u"zakazane"_s, false}});
        p.columns.append({u"Platne"_s, ColumnType::YesNo});
        s.db.tables = {t, p};
        s.probes = {{sixty, u"5"_s, 9.55, 1}, {sixty, u"5"_s, 9.56, 2}, {sixty, u"5"_s, 10.2, 2}, {sixty, u"5"_s, 10.205, 0}};
        s.passwords = {u"telocvik"_s, u"zakazane"_s};
        all.append({"limits as Byte, Currency and Decimal columns", s});
    }
    {
        Shape s;
        Table wide{u"Dochadzka"_s, {}, {{}}};
        for (int i = 0; i < 60; ++i) {
            wide.columns.append({u"Dlhý názov stĺpca s hodinou číslo %1"_s.arg(i), i % 3 ? ColumnType::Long : ColumnType::Text, 20});
            wide.rows[0].append(i % 3 ? QVariant(i) : QVariant(u"hodina %1"_s.arg(i)));
        }
        s.db.tables = {wide, limits(u"LimityPiataci"_s, {{u"60"_s, 1, 0.0, 9.5}}), passwords({{u"telocvik"_s}})};
        s.probes = {{sixty, u"5"_s, 9.0, 1}};
        s.passwords = {u"telocvik"_s};
        all.append({"a definition over two pages", s});
    }
    {
        Shape s;
        // Memos: short ones in the row, longer ones in a row of a page of their own, the
        // longest in a chain of rows.
        const QString longer = u"Beh na 60 m sa meria ručne stopkami, na desatiny sekundy. "_s.repeated(5);
        const QString longest = u"Žiak beží po vyznačenej dráhe; čas sa zapisuje hneď. "_s.repeated(120);
        Table t = limits(u"LimitySiedmaci"_s, {{u"SkokDoDialky"_s, 3, 300.0, 350.0, u"Skok do diaľky, meria sa v centimetroch"_s},
                                                {u"60"_s, 2, 9.6, 10.5, longer},
                                                {u"60"_s, 3, 10.6, 11.5, longest},
                                                {u"60"_s, 4, 11.6, 12.5, Null}});
        t.columns.append({u"Poznámka"_s, ColumnType::Memo});
        t.textForm = Jet4::TextForm::Mixed;
        Table p = passwords({{u"ľubica"_s}, {u"telocvik"_s}, {u"čšťžýáíé"_s}});
        p.textForm = Jet4::TextForm::Mixed;
        s.db.tables = {t, p};
        s.probes = {{LoadText(108), u"7"_s, 320.0, 3}, {sixty, u"7"_s, 10.0, 2}, {sixty, u"7"_s, 11.0, 3},
                    {sixty, u"7"_s, 12.0, 4}};
        s.passwords = {u"ľubica"_s, u"telocvik"_s, u"čšťžýáíé"_s};
        all.append({"texts compressed as Access compresses them, and memos", s});
    }
    {
        Shape s;
        Table pupils{u"Ziaci"_s, {{u"Meno"_s, ColumnType::Text, 50}, {u"Rocnik"_s, ColumnType::Byte}},
                     {{u"Ľuboš"_s, 5}, {u"Žofia"_s, 9}}};
        Table results{u"Vysledky"_s, {{u"Ziak"_s, ColumnType::Text, 50}, {u"Cas"_s, ColumnType::Double}}, {{u"Ľuboš"_s, 9.8}}};
        results.storedRowCount = 5;
        s.db.tables = {pupils, results, limits(u"LimityPiataci"_s, {{u"60"_s, 1, 0.0, 9.5}}), passwords({{u"telocvik"_s}})};
        s.damagedAfterWrite = {u"Ziaci"_s};
        s.unreadable = {u"Ziaci"_s, u"Vysledky"_s};
        s.probes = {{sixty, u"5"_s, 9.0, 1}};
        s.passwords = {u"telocvik"_s};
        all.append({"damaged tables the program never reads", s});
    }
    {
        Shape s;
        Table t{u"LimityPiataci"_s,
                {{u"Disciplina"_s, ColumnType::Text, 50}, {u"Znamka"_s, ColumnType::Long},
                 {u"Od"_s, ColumnType::Single}, {u"Do"_s, ColumnType::Single}},
                {{u"HODKRIKETKOU"_s, 2, 30.0, 40.0}, {Null, 4, 0.0, 100.0}, {u""_s, 5, 0.0, 100.0},
                 {u"60"_s, 2, 9.6, 10.2}, {u"60"_s, 3, 10.3, 11.0}, {u"100  "_s, 4, 0.0, 20.0}, {u" 1000"_s, 1, 0.0, 5.0}}};
        s.db.tables = {t, passwords({{u"Telocvik"_s}, {Null}, {u"telocvik"_s}})};
        // Texts compare without regard to case or to blanks at their end, but blanks before
        // them count; NULL matches nothing, not even the empty code; a Single 10.2 is a little
        // less than the number 10.2.
        s.probes = {{cricket, u"5"_s, 35.0, 2}, {QString(), u"5"_s, 50.0, 5}, {sixty, u"5"_s, 10.0, 2},
                    {sixty, u"5"_s, 10.2, 0}, {sixty, u"5"_s, 10.5, 3}, {hundred, u"5"_s, 12.0, 4},
                    {LoadText(103), u"5"_s, 3.0, 0}};
        s.passwords = {u"Telocvik"_s, QString(), u"telocvik"_s};
        all.append({"conditions as Access evaluates them", s});
    }
    return all;
}

void TestAccessShapes::shapes_data()
{
    QTest::addColumn<Shape>("shape");
    for (const auto &[name, shape] : accessShapes())
        QTest::newRow(name) << shape;
}

void TestAccessShapes::shapes()
{
    QFETCH(Shape, shape);
    ProgramFolder folder;
    QVERIFY(folder.write(shape.db));
    const QString path = folder.dir.filePath(u"morenda.mdb"_s);
    for (const QString &name : std::as_const(shape.damagedAfterWrite)) {
        const auto t = std::find_if(shape.db.tables.cbegin(), shape.db.tables.cend(),
                                    [&](const Table &table) { return table.name == name; });
        QVERIFY(damageTable(path, *t));
    }

    ClsDBaza db(folder.path(), DbSettings::load(folder.path()));
    QVERIFY2(db.Connect(), qPrintable(db.Conn.lastError().description));

    for (const Table &t : std::as_const(shape.db.tables)) {
        if (t.system || t.catalogFate != RowFate::Live)
            continue;
        Adodb::Recordset rs;
        const bool opened = rs.Open(u"SELECT * FROM "_s + t.name, db.Conn);
        if (shape.unreadable.contains(t.name)) {
            QVERIFY2(!opened, qPrintable(t.name));
            QCOMPARE(rs.lastError().number, Adodb::ErrorNumber::Damaged);
            continue;
        }
        QVERIFY2(opened, qPrintable(rs.lastError().description));
        QStringList columns;
        for (const int i : shownColumns(t))
            columns.append(t.columns[i].name);
        QCOMPARE(rs.fieldCount(), columns.size());
        QList<QStringList> rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            for (int f = 0; f < rs.fieldCount(); ++f) {
                QCOMPARE(rs.Fields(columns[f]), rs.Fields(f));
                row.append(rendered(*rs.Fields(f)));
            }
            rows.append(row);
        }
        QCOMPARE(rows, rowsAccessShows(t));
    }

    for (const Probe &p : std::as_const(shape.probes)) {
        QString lastSql;
        const std::optional<quint8> mark =
            LimitsDb::LookupMark(db.Conn, p.discipline, p.year, p.performance, lastSql).toOptional();
        QVERIFY2(mark.has_value() == (p.mark >= 0), qPrintable(lastSql));
        if (mark)
            QVERIFY2(*mark == p.mark, qPrintable(u"%1 gave %2"_s.arg(lastSql).arg(*mark)));
    }

    QString lastSql;
    const std::unique_ptr<Adodb::Recordset> found = LimitsDb::FindPassword(db.Conn, lastSql);
    QStringList stored;
    for (; !found->Eof(); found->MoveNext())
        stored.append(found->Fields(u"HeslaProgram"_s)->toString());
    QStringList expected = shape.passwords;
    for (QString &p : expected)
        p = p.isNull() ? u""_s : p;
    QCOMPARE(stored, expected);

    compareWithMdbReader(path, shape);
}

// The same rows as mdb-reader finds them, but for what it is known to misread: a row
// deleted with 0x8000 alone, the order of moved rows, and a table whose dropped twin's
// catalog row is deleted with 0x8000 alone (it may take the dropped one).
void TestAccessShapes::compareWithMdbReader(const QString &path, const Shape &shape)
{
    QList<Table> compared;
    for (const Table &t : std::as_const(shape.db.tables)) {
        const bool twinDroppedBadly = std::any_of(shape.db.tables.cbegin(), shape.db.tables.cend(), [&](const Table &o) {
            return o.name == t.name && o.catalogFate == RowFate::Deleted;
        });
        if (!t.system && t.catalogFate == RowFate::Live && !twinDroppedBadly && !shape.unreadable.contains(t.name))
            compared.append(t);
    }
    QStringList names;
    for (const Table &t : std::as_const(compared))
        names.append(t.name);
    const QJsonObject dump = readWithMdbReader(path, names);
    QVERIFY2(!dump.isEmpty(), "mdb-reader refused the file");
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue &t : dump[u"tables"_s].toArray())
        byName.insert(t[u"name"_s].toString(), t.toObject());
    for (const Table &t : std::as_const(compared)) {
        const QJsonObject table = byName.value(t.name);
        QStringList columns;
        for (const QJsonValue &c : table[u"columns"_s].toArray())
            columns.append(c[u"name"_s].toString());
        QList<QStringList> rows;
        for (const QJsonValue &r : table[u"rows"_s].toArray()) {
            QStringList row;
            for (const int i : shownColumns(t))
                row.append(renderedJson(t.columns[i], r.toArray().at(columns.indexOf(t.columns[i].name))));
            rows.append(row);
        }
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, rowsMdbReaderShows(t));
    }
}

// Not a test: with MORENDA_WRITE_FUZZ_SEEDS=<folder> it writes every shape, without a
// database password, as a seed for the fuzz target of .mdb files.
void TestAccessShapes::writeFuzzSeeds()
{
    const QString folder = qEnvironmentVariable("MORENDA_WRITE_FUZZ_SEEDS");
    if (folder.isEmpty())
        QSKIP("MORENDA_WRITE_FUZZ_SEEDS is not set");
    for (auto &[name, shape] : accessShapes()) {
        QString file = u"access_"_s + QString::fromLatin1(name).section(u',', 0, 0).simplified().replace(u' ', u'_')
                       + u".mdb"_s;
        const QString path = QDir(folder).filePath(file);
        shape.db.password.clear();
        QVERIFY(MdbWriter::writeDatabase(shape.db, path));
        for (const QString &damaged : std::as_const(shape.damagedAfterWrite))
            QVERIFY(damageTable(path, *std::find_if(shape.db.tables.cbegin(), shape.db.tables.cend(),
                                                    [&](const Table &t) { return t.name == damaged; })));
    }
}

QTEST_GUILESS_MAIN(TestAccessShapes)
#include "tst_accessshapes.moc"
