// Files written by our writer and then damaged by hand where the reader has to guard itself:
// counts beyond Access's limits, pointers that run in a loop or lead into another table,
// usage maps listing pages the file does not have, chains of long values that loop or end
// too early, a lost page of the catalog. Each refuses the connect, or fails the one field or
// query it touches, with the cause that names what is damaged, and does so at once.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <functional>

#include "jet4/catalog.h"
#include "jet4/datapage.h"
#include "jet4/format.h"
#include "jet4/row.h"
#include "jet4/tabledef.h"
#include "jet4/values.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "limitsdb/tablereading.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "../shell/programfolder.h"

using namespace Qt::StringLiterals;
using MdbWriter::ColumnType;
using MdbWriter::RowFate;
using MdbWriter::Table;

namespace {

// A database image and what a patch needs to find its way in it, read with the format
// module alone (not with the reader under test).
class Image
{
public:
    explicit Image(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }

    const QByteArray &bytes() const { return m_bytes; }
    quint32 pageCount() const { return quint32(m_bytes.size() / Jet4::PageSize); }
    QByteArrayView page(quint32 n) const { return QByteArrayView(m_bytes).sliced(qsizetype(n) * Jet4::PageSize, Jet4::PageSize); }

    void put8(quint32 page, int at, quint8 value) { m_bytes[qsizetype(page) * Jet4::PageSize + at] = char(value); }
    void put16(quint32 page, int at, quint16 value)
    {
        put8(page, at, quint8(value));
        put8(page, at + 1, quint8(value >> 8));
    }
    void put32(quint32 page, int at, quint32 value)
    {
        put16(page, at, quint16(value));
        put16(page, at + 2, quint16(value >> 16));
    }
    // A row pointer as a moved row and a chain of long values store it.
    void putPointer(quint32 page, int at, quint32 pointer)
    {
        put32(page, at, Jet4::rowOf(pointer) | Jet4::pageOf(pointer) << 8);
    }

    // The data pages whose owner field says `owner`, ascending.
    QList<quint32> pagesOwnedBy(quint32 owner) const
    {
        QList<quint32> pages;
        for (quint32 p = 1; p < pageCount(); ++p)
            if (Jet4::byteAt(page(p), 0) == Jet4::DataPage && Jet4::dataPageOwner(page(p)) == owner)
                pages.append(p);
        return pages;
    }

    Jet4::RowSlot slot(quint32 pointer) const { return *Jet4::rowSlot(page(Jet4::pageOf(pointer)), Jet4::rowOf(pointer)); }
    int rowStart(quint32 pointer) const { return slot(pointer).start; }
    // The entry of a row on its page: its start and its flags.
    void putRowFlags(quint32 pointer, quint16 flags)
    {
        const int at = Jet4::DataPageHeaderSize + 2 * Jet4::rowOf(pointer);
        put16(Jet4::pageOf(pointer), at, quint16(rowStart(pointer) | flags));
    }

    // The catalog's rows: the name of each table and its definition page.
    QHash<QString, quint32> tables() const
    {
        const Jet4::Result<Jet4::TableDef> catalog = Jet4::decodeTableDef(page(Jet4::CatalogDefinitionPage));
        QHash<QString, quint32> found;
        const auto column = [&](QStringView name) {
            return *std::find_if(catalog->columns.cbegin(), catalog->columns.cend(),
                                 [&](const Jet4::ColumnDef &c) { return c.name == name; });
        };
        const Jet4::ColumnDef id = column(Jet4::CatalogColumn::Id), name = column(Jet4::CatalogColumn::Name),
                              type = column(Jet4::CatalogColumn::Type);
        for (const quint32 p : pagesOwnedBy(Jet4::CatalogDefinitionPage)) {
            for (int r = 0; r < Jet4::dataPageRowCount(page(p)); ++r) {
                const Jet4::RowSlot s = slot(Jet4::rowPointer(p, r));
                Jet4::RowView row;
                QByteArrayView idBytes, nameBytes, typeBytes;
                if (s.deleted() || !row.parse(page(p).sliced(s.start, s.end - s.start), catalog->columns)
                    || row.field(id, &idBytes) != Jet4::RowView::Field::Value
                    || row.field(name, &nameBytes) != Jet4::RowView::Field::Value
                    || row.field(type, &typeBytes) != Jet4::RowView::Field::Value
                    || Jet4::get16(typeBytes, 0) != Jet4::TableObject)
                    continue;
                found.insert(Jet4::decodeText(nameBytes), Jet4::definitionPageOf(Jet4::get32(idBytes, 0)));
            }
        }
        return found;
    }
    quint32 definitionOf(const QString &table) const { return tables().value(table); }
    Jet4::TableDef definition(const QString &table) const { return *Jet4::decodeTableDef(page(definitionOf(table))); }
    // Row `row` of the table's first data page.
    quint32 rowOfTable(const QString &table, int row) const
    {
        return Jet4::rowPointer(pagesOwnedBy(definitionOf(table)).first(), row);
    }
    // Where the value of a column of a row starts on the row's page.
    int fieldAt(quint32 pointer, const QString &table, const QString &column) const
    {
        const Jet4::TableDef def = definition(table);
        const Jet4::ColumnDef c = *std::find_if(def.columns.cbegin(), def.columns.cend(),
                                                [&](const Jet4::ColumnDef &d) { return d.name == column; });
        const Jet4::RowSlot s = slot(pointer);
        const QByteArrayView bytes = page(Jet4::pageOf(pointer)).sliced(s.start, s.end - s.start);
        Jet4::RowView row;
        QByteArrayView field;
        if (!row.parse(bytes, def.columns) || row.field(c, &field) != Jet4::RowView::Field::Value)
            qFatal("no value in column %s", qPrintable(column));
        return s.start + int(field.data() - bytes.data());
    }
    // The row a long value kept in other rows starts in.
    quint32 longValueRow(quint32 pointer, const QString &table, const QString &column) const
    {
        return Jet4::get32(page(Jet4::pageOf(pointer)), fieldAt(pointer, table, column) + 4);
    }

private:
    QByteArray m_bytes;
};

using Patch = std::function<void(Image &)>;

struct Damage
{
    QList<Table> tables;
    Patch patch;
    Adodb::Cause cause = Adodb::Cause::None;
    QString fragment; // what the error's description says of the fault
};

const QString Limits = u"LimityPiataci"_s;

Table limits(QList<RowFate> fates = {})
{
    Table t = MdbWriter::limitTable(Limits, {{u"60"_s, 1, 0.0, 9.5}, {u"60"_s, 2, 9.6, 10.5}, {u"60"_s, 3, 10.6, 11.5}});
    t.fates = std::move(fates);
    return t;
}

Table passwords()
{
    return MdbWriter::passwordTable({{u"telocvik"_s}});
}

// Memos as long as this are kept in a chain of two rows of long values.
QString chained(const QString &text)
{
    return text.repeated(6000 / text.size());
}

// The limit table with a teacher's memo column: a short memo in its row, then two long ones.
Table limitsWithMemo()
{
    Table t = MdbWriter::limitTable(Limits, {{u"60"_s, 1, 0.0, 9.5, u"krátka"_s},
                                             {u"60"_s, 2, 9.6, 10.5, chained(u"Meria sa ručne. "_s)},
                                             {u"60"_s, 3, 10.6, 11.5, chained(u"Dva pokusy. "_s)}});
    t.columns.append({u"Poznamka"_s, ColumnType::Memo});
    return t;
}

// The limit table with its discipline codes as memos, the second one a long one.
Table limitsWithMemoCodes()
{
    Table t = limits();
    t.columns[0].type = ColumnType::Memo;
    t.rows[1][0] = u"60"_s + QString(5000, u' '); // blanks at the end do not count
    return t;
}

// The faults of a chain of long values, in the chain of column `column` of row 1.
enum class Chain { Loops, EndsEarly, PageLost, SharedWithRow2 };

Patch breakChain(Chain fault, const QString &column)
{
    return [fault, column](Image &i) {
        const quint32 row1 = i.rowOfTable(Limits, 1);
        const quint32 first = i.longValueRow(row1, Limits, column);
        switch (fault) {
        case Chain::Loops:
            i.putPointer(Jet4::pageOf(first), i.rowStart(first), first);
            break;
        case Chain::EndsEarly:
            i.put32(Jet4::pageOf(first), i.rowStart(first), 0);
            break;
        case Chain::PageLost:
            i.put8(Jet4::pageOf(first), 0, 0);
            break;
        case Chain::SharedWithRow2: {
            const quint32 row2 = i.rowOfTable(Limits, 2);
            i.putPointer(Jet4::pageOf(row2), i.fieldAt(row2, Limits, column) + 4, first);
            break;
        }
        }
    };
}

// Writes the database, patches the image and puts it in a program folder.
bool writeDamaged(ProgramFolder &folder, const MdbWriter::Database &db, const Patch &patch)
{
    if (!folder.write(db))
        return false;
    const QString path = folder.dir.filePath(u"morenda.mdb"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    Image image(file.readAll());
    patch(image);
    return file.seek(0) && file.write(image.bytes()) == image.bytes().size();
}

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Chain)
Q_DECLARE_METATYPE(Patch)
Q_DECLARE_METATYPE(Adodb::Cause)

class TestDamagedFiles final : public QObject
{
    Q_OBJECT

private slots:
    void refusedAtConnect_data();
    void refusedAtConnect();
    void uncheckedFieldFailsAlone_data();
    void uncheckedFieldFailsAlone();
    void changedFileOpenedAgain_data();
    void changedFileOpenedAgain();
    void lostCatalogPage_data();
    void lostCatalogPage();
    void programTablesMissing_data();
    void programTablesMissing();
    void pageTheDiskDoesNotGive_data();
    void pageTheDiskDoesNotGive();
    void tablesByName();
    void writeFuzzSeeds();
};

void TestDamagedFiles::refusedAtConnect_data()
{
    QTest::addColumn<Damage>("damage");
    const auto table = Adodb::Cause::DamagedTable;

    QTest::newRow("definition counting 256 columns") << Damage{
        {limits(), passwords()}, [](Image &i) { i.put16(i.definitionOf(Limits), 45, 256); }, table,
        u"256 columns, more than 255"_s};
    QTest::newRow("definition counting 300 columns with deleted ones") << Damage{
        {limits(), passwords()}, [](Image &i) { i.put16(i.definitionOf(Limits), 41, 300); }, table,
        u"300 columns, more than 255"_s};
    QTest::newRow("data page listing 256 rows") << Damage{
        {limits(), passwords()}, [](Image &i) { i.put16(i.pagesOwnedBy(i.definitionOf(Limits)).first(), 12, 256); },
        table, u"256 rows, more than 255"_s};
    QTest::newRow("row holding more columns than its table") << Damage{
        {limits(), passwords()},
        [](Image &i) {
            const quint32 row = i.rowOfTable(Limits, 1);
            i.put16(Jet4::pageOf(row), i.rowStart(row), 5);
        },
        table, u"holds 5 columns, more than the table's 4"_s};
    QTest::newRow("more live rows than the definition records") << Damage{
        {limits(), passwords()}, [](Image &i) { i.put32(i.definitionOf(Limits), 16, 1); }, table,
        u"more rows than the 1 its definition records"_s};

    QTest::newRow("definition going on on its own page") << Damage{
        {limits(), passwords()},
        [](Image &i) {
            const quint32 definition = i.definitionOf(Limits);
            i.put32(definition, 4, definition);
        },
        table, u"runs in a loop"_s};
    // The moved row's data row points back at it.
    QTest::newRow("moved rows in a loop") << Damage{
        {limits({RowFate::Live, RowFate::Moved}), passwords()},
        [](Image &i) {
            const quint32 header = i.rowOfTable(Limits, 1);
            const quint32 target = Jet4::movedRowTarget(i.page(Jet4::pageOf(header)), i.slot(header));
            i.putPointer(Jet4::pageOf(target), i.rowStart(target), header);
            i.putRowFlags(target, Jet4::DeletedRowFlag | Jet4::MovedRowFlag);
        },
        table, u"leads nowhere"_s};
    QTest::newRow("moved row leading into another table") << Damage{
        {limits({RowFate::Live, RowFate::Moved}), passwords()},
        [](Image &i) {
            const quint32 header = i.rowOfTable(Limits, 1);
            i.putPointer(Jet4::pageOf(header), i.rowStart(header), i.rowOfTable(u"Password"_s, 0));
        },
        table, u"leads to another table's page"_s};
    // The last bit of the table's inline usage map.
    QTest::newRow("usage map listing a page past the end") << Damage{
        {limits(), passwords()},
        [](Image &i) {
            const quint32 map = i.definition(Limits).ownedPages;
            const Jet4::RowSlot s = i.slot(map);
            i.put8(Jet4::pageOf(map), s.end - 1, 0x80);
        },
        table, u"past the end of the file"_s};
    QTest::newRow("long value of a checked column in a loop")
        << Damage{{limitsWithMemoCodes(), passwords()}, breakChain(Chain::Loops, u"Disciplina"_s), table,
                  u"column Disciplina cannot be read: its row at page"_s};
    QTest::newRow("long value of a checked column ending too early")
        << Damage{{limitsWithMemoCodes(), passwords()}, breakChain(Chain::EndsEarly, u"Disciplina"_s), table,
                  u"its rows end too early"_s};
}

void TestDamagedFiles::refusedAtConnect()
{
    QFETCH(Damage, damage);
    ProgramFolder folder;
    MdbWriter::Database content;
    content.tables = damage.tables;
    QVERIFY(writeDamaged(folder, content, damage.patch));

    QElapsedTimer clock;
    clock.start();
    ClsDBaza db(folder.path(), DbSettings::load(folder.path()));
    QVERIFY(!db.Connect());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(u"%1 ms"_s.arg(clock.elapsed())));

    const Adodb::Error error = db.Conn.lastError();
    QCOMPARE(error.cause, damage.cause);
    QVERIFY2(error.description.contains(damage.fragment), qPrintable(error.description));
    if (damage.cause == Adodb::Cause::DamagedTable) {
        QCOMPARE(error.object, Limits);
        QCOMPARE(db.FailureDetail(), LoadText(TextNo::DetailDamagedTable).arg(Limits));
    } else {
        QCOMPARE(db.FailureDetail(), LoadText(TextNo::DetailDamagedCatalog));
    }
}

// A teacher's memo column in a limit table, its long values damaged: the program's lookups
// and its window work, and only the damaged field, or a condition on its column, fails.
void TestDamagedFiles::uncheckedFieldFailsAlone_data()
{
    QTest::addColumn<Chain>("fault");
    QTest::addColumn<int>("damagedRow");
    QTest::newRow("chain in a loop") << Chain::Loops << 1;
    QTest::newRow("chain ending too early") << Chain::EndsEarly << 1;
    QTest::newRow("page of long values lost") << Chain::PageLost << 1;
    QTest::newRow("chain shared by two values") << Chain::SharedWithRow2 << 2;
}

void TestDamagedFiles::uncheckedFieldFailsAlone()
{
    QFETCH(Chain, fault);
    QFETCH(int, damagedRow);
    const Table table = limitsWithMemo();
    ProgramFolder folder;
    MdbWriter::Database content;
    content.tables = {table, passwords()};
    QVERIFY(writeDamaged(folder, content, breakChain(fault, u"Poznamka"_s)));

    ClsDBaza db(folder.path(), DbSettings::load(folder.path()));
    QVERIFY2(db.Connect(), qPrintable(db.Conn.lastError().description));
    QString sql;
    QCOMPARE(LimitsDb::LookupMark(db.Conn, LoadText(101), u"5"_s, 10.0, sql).toOptional(),
             std::optional<quint8>(2));
    const Adodb::Result<std::array<QString, 4>> shown = LimitsDb::limitColumns(db.Conn, 5, 0, sql);
    QVERIFY(shown);
    QCOMPARE(shown->at(1), u"1\r\n2\r\n3\r\n"_s);

    Adodb::Recordset rs;
    QVERIFY(rs.Open(u"SELECT * FROM LimityPiataci WHERE Disciplina = '60'"_s, db.Conn));
    for (int r = 0; !rs.Eof(); rs.MoveNext(), ++r) {
        const std::optional<QVariant> memo = rs.Fields(u"Poznamka"_s);
        QVERIFY(memo);
        if (r == damagedRow) {
            QVERIFY(memo->isNull());
            QCOMPARE(rs.lastError().cause, Adodb::Cause::DamagedTable);
            QCOMPARE(rs.lastError().object, Limits);
            QVERIFY2(rs.lastError().description.contains(u"column Poznamka"_s), qPrintable(rs.lastError().description));
        } else {
            QCOMPARE(memo->toString(), table.rows[r][4].toString());
        }
    }
    Adodb::Recordset condition;
    QVERIFY(!condition.Open(u"SELECT * FROM LimityPiataci WHERE Poznamka > 'a'"_s, db.Conn));
    QCOMPARE(condition.lastError().cause, Adodb::Cause::DamagedTable);
}

// The file changes while the connection is open: the next query opens it again and fails,
// when that fails, with the cause of the new file; put back, it answers again.
void TestDamagedFiles::changedFileOpenedAgain_data()
{
    QTest::addColumn<QByteArray>("replacement"); // null: the file is removed
    QTest::addColumn<Adodb::Cause>("cause");
    MdbWriter::Database sound;
    sound.tables = {limits(), passwords()};
    sound.password = ProgramFolder::databasePassword;
    Image damaged(MdbWriter::databaseImage(sound));
    damaged.put16(damaged.definitionOf(Limits), 45, 256);
    MdbWriter::Database otherPassword = sound;
    otherPassword.password = u"ine"_s;

    QTest::newRow("removed") << QByteArray() << Adodb::Cause::NoFile;
    QTest::newRow("replaced by a text") << QByteArray("Disciplina;Znamka\n").repeated(2000) << Adodb::Cause::NotJet4;
    QTest::newRow("replaced by a database with another password") << MdbWriter::databaseImage(otherPassword)
                                                                  << Adodb::Cause::WrongPassword;
    QTest::newRow("replaced by a damaged limit table") << damaged.bytes() << Adodb::Cause::DamagedTable;
}

void TestDamagedFiles::changedFileOpenedAgain()
{
    QFETCH(QByteArray, replacement);
    QFETCH(Adodb::Cause, cause);
    ProgramFolder folder;
    QVERIFY(folder.write({limits(), passwords()}));
    const QString path = folder.dir.filePath(u"morenda.mdb"_s);
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray sound = original.readAll();
    original.close();
    ClsDBaza db(folder.path(), DbSettings::load(folder.path()));
    QVERIFY(db.Connect());

    const auto lookup = [&db] {
        QString sql;
        return LimitsDb::LookupMark(db.Conn, LoadText(101), u"5"_s, 10.0, sql);
    };
    const auto replace = [&path](const QByteArray &bytes) {
        QFile::remove(path);
        if (bytes.isNull())
            return true;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // File times keep the kernel's tick: a file of the same size in the same place within
    // the tick of the open could look unchanged.
    QTest::qSleep(20);
    QVERIFY(replace(replacement));
    QElapsedTimer clock;
    clock.start();
    const Adodb::Result<quint8> failed = lookup();
    QCOMPARE(failed.toOptional(), std::nullopt);
    QVERIFY(clock.elapsed() < 1000);
    const Adodb::Error error = failed.failure();
    QCOMPARE(error.cause, cause);
    QVERIFY2(error.description.startsWith(u"The database file has changed and cannot be opened again"_s),
             qPrintable(error.description));
    QVERIFY(db.IsConnected());

    QVERIFY(replace(sound));
    QCOMPARE(lookup().toOptional(), std::optional<quint8>(2));
}

// A catalog over several pages, the program's tables on the first: losing a page of other
// objects leaves every table the program reads; losing the first is a damaged catalog, not
// a file without the program's tables. (With a page passed over, any table of the program
// missing makes the catalog damaged, so the file has all six.)
void TestDamagedFiles::lostCatalogPage_data()
{
    QTest::addColumn<int>("lost"); // which of the catalog's data pages
    QTest::addColumn<bool>("opens");
    QTest::newRow("the page of the program's tables") << 0 << false;
    QTest::newRow("a page of queries only") << 2 << true;
}

void TestDamagedFiles::lostCatalogPage()
{
    QFETCH(int, lost);
    QFETCH(bool, opens);
    MdbWriter::Database content;
    content.tables = {limits(), passwords()};
    for (quint8 year = 6; year <= 9; ++year)
        content.tables.append(MdbWriter::limitTable(LimitsDb::LimitTableName(year), {{u"60"_s, 1, 0.0, 9.5}}));
    for (int i = 0; i < 200; ++i)
        content.objects.append({u"Dotaz na výsledky číslo %1"_s.arg(i), Jet4::QueryObject});
    ProgramFolder folder;
    QVERIFY(writeDamaged(folder, content, [lost](Image &i) {
        const QList<quint32> pages = i.pagesOwnedBy(Jet4::CatalogDefinitionPage);
        QVERIFY(pages.size() > lost);
        i.put8(pages[lost], 0, Jet4::IndexLeafPage);
    }));

    ClsDBaza db(folder.path(), DbSettings::load(folder.path()));
    QVERIFY2(db.Connect() == opens, qPrintable(db.Conn.lastError().description));
    if (opens) {
        QString sql;
        QCOMPARE(LimitsDb::LookupMark(db.Conn, LoadText(101), u"5"_s, 10.0, sql).toOptional(),
                 std::optional<quint8>(2));
        return;
    }
    QCOMPARE(db.Conn.lastError().cause, Adodb::Cause::DamagedCatalog);
    QCOMPARE(db.FailureDetail(), LoadText(TextNo::DetailDamagedCatalog));
}

namespace {

// The pages of an image, one of which the disk does not give.
class FailingDisk final : public Adodb::PageSource
{
public:
    FailingDisk(QByteArray image, quint32 failing)
        : m_image(std::move(image))
        , m_failing(failing)
    {
    }
    quint32 pageCount() const override { return quint32(m_image.size() / Jet4::PageSize); }
    std::optional<QByteArray> page(quint32 number) const override
    {
        if (number == m_failing)
            return std::nullopt;
        return m_image.mid(qsizetype(number) * Jet4::PageSize, Jet4::PageSize);
    }

private:
    QByteArray m_image;
    quint32 m_failing;
};

} // namespace

// A file that lacks the program's tables opens as long as one of them is there, and names
// those it lacks; with none of them it is not the program's database, whether it is another
// one or its catalog's rows all read as deleted. The file is left as it was.
void TestDamagedFiles::programTablesMissing_data()
{
    QTest::addColumn<QList<Table>>("tables");
    QTest::addColumn<Patch>("patch");
    QTest::addColumn<QStringList>("missing"); // what the open connection says it lacks
    QTest::addColumn<bool>("opens");

    const QList<Table> all = MdbWriter::withEveryLimitTable({limits(), passwords()});
    const QStringList every{u"LimityPiataci"_s, u"LimitySiestaci"_s, u"LimitySiedmaci"_s,
                            u"LimityOsmaci"_s,  u"LimityDeviataci"_s, u"Password"_s};
    const Patch untouched = [](Image &) {};
    QList<Table> withoutSeventh = all;
    withoutSeventh.removeIf([](const Table &t) { return t.name == u"LimitySiedmaci"_s; });
    QTest::newRow("one limit table lacking") << withoutSeventh << untouched << QStringList{u"LimitySiedmaci"_s}
                                             << true;
    QTest::newRow("only the password table") << QList<Table>{passwords()} << untouched << every.first(5) << true;
    Table pupils = MdbWriter::passwordTable({{u"Ján"_s}});
    pupils.name = u"Ziaci"_s;
    QTest::newRow("another database") << QList<Table>{pupils} << untouched << every << false;
    QTest::newRow("every catalog row reads as deleted")
        << all
        << Patch([](Image &i) {
               for (const quint32 p : i.pagesOwnedBy(Jet4::CatalogDefinitionPage))
                   for (int r = 0; r < Jet4::dataPageRowCount(i.page(p)); ++r)
                       i.putRowFlags(Jet4::rowPointer(p, r), Jet4::DeletedRowFlag);
           })
        << every << false;
}

void TestDamagedFiles::programTablesMissing()
{
    QFETCH(QList<Table>, tables);
    QFETCH(Patch, patch);
    QFETCH(QStringList, missing);
    QFETCH(bool, opens);
    ProgramFolder folder;
    MdbWriter::Database content;
    content.tables = tables;
    QVERIFY(writeDamaged(folder, content, patch));
    QFile file(folder.dir.filePath(u"morenda.mdb"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();

    ClsDBaza db(folder.path(), DbSettings::load(folder.path()));
    QCOMPARE(db.Connect(), opens);
    if (opens) {
        QCOMPARE(db.Conn.missingTables(), missing);
        QCOMPARE(db.FailureDetail(), QString());
    } else {
        QCOMPARE(db.Conn.lastError().cause, Adodb::Cause::NoTables);
        QCOMPARE(db.FailureDetail(), LoadText(TextNo::DetailNoProgramTables).arg(missing.join(u", "_s)));
        QVERIFY(db.Conn.missingTables().isEmpty());
    }
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), before);
}

// A page the disk does not give is a file that cannot be read, not a damaged one, wherever
// the page lies.
void TestDamagedFiles::pageTheDiskDoesNotGive_data()
{
    QTest::addColumn<QString>("page"); // the page that fails
    QTest::newRow("the catalog's definition") << u"catalog definition"_s;
    QTest::newRow("the catalog's rows") << u"catalog rows"_s;
    QTest::newRow("a limit table's definition") << u"table definition"_s;
    QTest::newRow("a limit table's rows") << u"table rows"_s;
}

void TestDamagedFiles::pageTheDiskDoesNotGive()
{
    QFETCH(QString, page);
    MdbWriter::Database db;
    db.tables = {limits(), passwords()};
    const Image image(MdbWriter::databaseImage(db));
    const QHash<QString, quint32> tables = image.tables();
    const quint32 failing = page == u"catalog definition"_s ? Jet4::CatalogDefinitionPage
                            : page == u"catalog rows"_s   ? image.pagesOwnedBy(Jet4::CatalogDefinitionPage).first()
                            : page == u"table definition"_s ? tables.value(Limits)
                                                            : image.pagesOwnedBy(tables.value(Limits)).first();

    const FailingDisk disk(image.bytes(), failing);
    Adodb::TableReader reader(disk);
    const Adodb::Result<Adodb::Catalog> catalog = reader.readCatalog();
    if (page.startsWith(u"catalog"_s)) {
        QVERIFY(!catalog);
        QVERIFY2(catalog.failure().cause == Adodb::Cause::Unreadable, qPrintable(catalog.failure().description));
        return;
    }
    QVERIFY(catalog);
    const std::optional<Adodb::CatalogEntry> limits = catalog->find(Limits);
    const std::optional<Adodb::CatalogEntry> passwords = catalog->find(u"password"_s);
    QVERIFY(limits && passwords);
    const Adodb::Result<Adodb::TableData> unreadable = reader.readTable(*limits, {});
    QVERIFY(!unreadable);
    QVERIFY2(unreadable.failure().cause == Adodb::Cause::Unreadable, qPrintable(unreadable.failure().description));
    QVERIFY(reader.readTable(*passwords, {}));
}

void TestDamagedFiles::tablesByName()
{
    // A catalog as a damaged file may hold it: one name twice, in other letter case.
    Adodb::Catalog catalog;
    catalog.tables = {{u"LimityPiataci"_s, 3, false}, {u"Password"_s, 5, false}, {u"limitypiataci"_s, 9, false},
                      {u"Čísla"_s, 11, false}};
    const std::optional<Adodb::CatalogEntry> password = catalog.find(u"PASSWORD"_s);
    QVERIFY(password && !password->ambiguous);
    QCOMPARE(password->definitionPage, 5u);
    QCOMPARE(password->name, u"Password"_s);
    const std::optional<Adodb::CatalogEntry> limits = catalog.find(u"LimityPiataci"_s);
    QVERIFY(limits && limits->ambiguous);
    QCOMPARE(catalog.find(u"čísla"_s)->definitionPage, 11u);
    QVERIFY(!catalog.find(u"Limity"_s));
    QVERIFY(!catalog.find(u"LimityPiataci "_s));
}

// Not a test: with MORENDA_WRITE_FUZZ_SEEDS=<folder> it writes a few of the damaged files,
// without a database password, as seeds for the fuzz target of .mdb files.
void TestDamagedFiles::writeFuzzSeeds()
{
    const QString folder = qEnvironmentVariable("MORENDA_WRITE_FUZZ_SEEDS");
    if (folder.isEmpty())
        QSKIP("MORENDA_WRITE_FUZZ_SEEDS is not set");
    const auto seed = [&folder](const QString &name, const QList<Table> &tables, const Patch &patch) {
        MdbWriter::Database db;
        db.tables = tables;
        Image image(MdbWriter::databaseImage(db));
        patch(image);
        QFile file(QDir(folder).filePath(u"regression_"_s + name + u".mdb"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(image.bytes()), image.bytes().size());
    };
    seed(u"memo_chain_shared"_s, {limitsWithMemo(), passwords()}, breakChain(Chain::SharedWithRow2, u"Poznamka"_s));
    seed(u"memo_chain_loop"_s, {limitsWithMemo(), passwords()}, breakChain(Chain::Loops, u"Poznamka"_s));
    seed(u"memo_code_chain_short"_s, {limitsWithMemoCodes(), passwords()},
         breakChain(Chain::EndsEarly, u"Disciplina"_s));
    seed(u"moved_row_loop"_s, {limits({RowFate::Live, RowFate::Moved}), passwords()}, [](Image &i) {
        const quint32 header = i.rowOfTable(Limits, 1);
        const quint32 target = Jet4::movedRowTarget(i.page(Jet4::pageOf(header)), i.slot(header));
        i.putPointer(Jet4::pageOf(target), i.rowStart(target), header);
        i.putRowFlags(target, Jet4::DeletedRowFlag | Jet4::MovedRowFlag);
    });
    seed(u"rows_past_count"_s, {limits(), passwords()}, [](Image &i) { i.put32(i.definitionOf(Limits), 16, 1); });
    seed(u"column_count_256"_s, {limits(), passwords()}, [](Image &i) { i.put16(i.definitionOf(Limits), 45, 256); });
    seed(u"catalog_page_lost"_s, {limits(), passwords()}, [](Image &i) {
        i.put8(i.pagesOwnedBy(Jet4::CatalogDefinitionPage).first(), 0, Jet4::IndexLeafPage);
    });
}

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
