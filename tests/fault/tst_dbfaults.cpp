#include <QAction>
#include <QDateTime>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "evaluation/sheetlists.h"
#include "limitsdb/adodb.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "shell/frmlogin.h"
#include "shell/mdlmain.h"
#include "ui/frmmain.h"
#include "ui/messageboxes.h"
#include "texts/texttable.h"
#include "../shell/programfolder.h"

using namespace Qt::StringLiterals;

// The database file changes under the running program. The next query opens it again: a
// file touched or put in place by a copy holds what it held, a sound database put in its
// place gives its own answers, as Access would; one that cannot be opened fails every
// query cleanly (message 196 for the evaluation, the limits window's own message), and
// nothing crashes, whatever the engine would find in the file now.
class TestDbFaults final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changedDatabase_data();
    void changedDatabase();
    void damagedRowsDoNotOpen_data();
    void damagedRowsDoNotOpen();
    void rowsLackingAColumn();

private:
    void evaluate();
    void openLimits();

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
    QList<int> m_shown;
};

namespace {

enum class Change {
    Touched,
    ReplacedByCopy,
    ReplacedByOtherDatabase,
    Removed,
    ReplacedByGarbage,
    GarbageInPlace,
    DataPagesGarbage,
    CutShort,
    Emptied,
};

// Another sound database, in which the performance of the tests earns mark 4.
QByteArray otherDatabase()
{
    MdbWriter::Database db;
    db.tables = {MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 4, 0.0, 12.0}}),
                 MdbWriter::passwordTable({{u"telocvik"_s}})};
    db.password = ProgramFolder::databasePassword;
    return MdbWriter::databaseImage(db);
}

// Puts the bytes in place of the file as a copy or a sync client does: a new file renamed
// over the old one.
bool putInPlace(const QString &path, const QByteArray &bytes)
{
    const QString fresh = path + u".new"_s;
    QFile file(fresh);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && (file.close(), true)
           && std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
}

QByteArray garbage(qint64 size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

bool overwrite(const QString &path, qint64 from, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(from) && file.write(bytes) == bytes.size();
}

bool apply(Change change, const QString &path)
{
    constexpr qint64 Page = 4096;
    const qint64 size = QFileInfo(path).size();
    switch (change) {
    case Change::Touched: {
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
               && file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }
    case Change::ReplacedByCopy: {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && putInPlace(path, file.readAll());
    }
    case Change::ReplacedByOtherDatabase:
        return putInPlace(path, otherDatabase());
    case Change::Removed:
        return QFile::remove(path);
    case Change::ReplacedByGarbage:
        return putInPlace(path, garbage(size));
    case Change::GarbageInPlace:
        return overwrite(path, 0, garbage(size));
    case Change::DataPagesGarbage:
        return overwrite(path, Page, garbage(size - Page));
    case Change::CutShort:
        return QFile::resize(path, 4 * Page);
    case Change::Emptied:
        return QFile::resize(path, 0);
    }
    return false;
}

int positionOfCode(const QString &code)
{
    const QStringList titles = SheetLists::athletics();
    for (int i = 0; i < titles.size(); ++i) {
        if (LimitsDb::DisciplineCode(titles.at(i)) == code)
            return i;
    }
    return NoChoice;
}

} // namespace

void TestDbFaults::init()
{
    m_shown.clear();
    MessageBoxes::setTestHandler([this](const Message &m) {
        m_shown.append(m.text);
        return MsgAnswer::Ok;
    });
    m_folder = std::make_unique<ProgramFolder>();
    const MdbWriter::Table limits = MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 1, 5.0, 9.6},
                                                                              {u"60"_s, 2, 9.7, 10.2},
                                                                              {u"60"_s, 3, 10.3, 10.9}});
    QVERIFY(m_folder->write(MdbWriter::withEveryLimitTable({limits, MdbWriter::passwordTable({{u"telocvik"_s}})})));
    m_session = std::make_unique<MdlMain>(m_folder->path());
    QVERIFY(m_session->Main());
    QVERIFY(QTest::qWaitForWindowActive(m_session->frmLogin()));
    auto *password = m_session->frmLogin()->findChild<QLineEdit *>(u"txtPassword"_s);
    QVERIFY(password);
    QTest::keyClicks(password, u"telocvik"_s);
    QTest::keyClick(password, Qt::Key_Return);
    QTRY_VERIFY(m_session->frmLogin()->isHidden());
}

void TestDbFaults::cleanup()
{
    if (m_session && m_session->frmMain())
        m_session->frmMain()->close();
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

void TestDbFaults::evaluate()
{
    FrmMain *main = m_session->frmMain();
    PupilSheet sheet = main->sheet();
    sheet.txtMeno = u"Vzor"_s;
    sheet.txtPriezvisko = u"Šablóna"_s;
    sheet.txtRocnik = u"5"_s;
    sheet.cmbAtl[0] = positionOfCode(u"60"_s);
    sheet.txtAtl[0] = u"9,9"_s;
    main->showSheet(sheet);
    auto *button = main->findChild<QPushButton *>(u"cmdResult"_s);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestDbFaults::openLimits()
{
    auto *item = m_session->frmMain()->findChild<QAction *>(u"mnuPiataci"_s);
    QVERIFY(item);
    item->trigger();
}

void TestDbFaults::changedDatabase_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("mark"); // what the lookup gives afterwards; empty: it fails
    QTest::newRow("file touched") << Change::Touched << u"2"_s;
    QTest::newRow("file replaced by a copy of itself") << Change::ReplacedByCopy << u"2"_s;
    QTest::newRow("file replaced by another sound database") << Change::ReplacedByOtherDatabase << u"4"_s;
    QTest::newRow("file removed") << Change::Removed << QString();
    QTest::newRow("file replaced by garbage") << Change::ReplacedByGarbage << QString();
    QTest::newRow("garbage written over the open file") << Change::GarbageInPlace << QString();
    QTest::newRow("garbage over the data pages, header kept") << Change::DataPagesGarbage << QString();
    QTest::newRow("file cut short") << Change::CutShort << QString();
    QTest::newRow("file emptied") << Change::Emptied << QString();
}

void TestDbFaults::changedDatabase()
{
    QFETCH(Change, change);
    QFETCH(QString, mark);

    // The sound file first: the lookup finds mark 2, the limits window shows the table.
    evaluate();
    QCOMPARE(m_session->frmMain()->sheet().txtAtlResult[0], u"2"_s);
    openLimits();
    QCOMPARE(m_shown, QList<int>{});

    // File times keep the kernel's tick: a change inside the tick of the last query would
    // look like no change at all, so the change comes a little later, as in real life.
    QTest::qSleep(20);
    QVERIFY(apply(change, m_folder->dir.filePath(u"morenda.mdb"_s)));

    if (!mark.isEmpty()) {
        evaluate();
        QCOMPARE(m_session->frmMain()->sheet().txtAtlResult[0], mark);
        openLimits();
        QCOMPARE(m_shown, QList<int>{});
        return;
    }
    evaluate();
    QCOMPARE(m_shown, QList<int>{196});
    openLimits();
    QCOMPARE(m_shown, (QList<int>{196, 220}));

    // And again: the failure is not a one-off, and the program still ends cleanly.
    evaluate();
    QCOMPARE(m_shown, (QList<int>{196, 220, 196}));
}

void TestDbFaults::damagedRowsDoNotOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint32>("errorNumber");
    QTest::newRow("sound file it was made from") << u"tiny_null_mark.mdb"_s << 0;
    // Found by fuzzing: a row whose variable offsets run backwards.
    QTest::newRow("row offsets running backwards") << u"regression_row_offsets_backwards.mdb"_s
                                                   << Adodb::ErrorNumber::Damaged;
    // A row without a place for one of its columns.
    QTest::newRow("row without a place for a column") << u"regression_row_without_a_column.mdb"_s
                                                      << Adodb::ErrorNumber::Damaged;
    // A table whose usage map has length 0.
    QTest::newRow("usage map missing") << u"regression_usage_map_missing.mdb"_s << Adodb::ErrorNumber::Damaged;
    // A table claiming more indexes than any table can have.
    QTest::newRow("index count out of all bounds") << u"regression_index_count.mdb"_s
                                                   << Adodb::ErrorNumber::Damaged;
    QTest::newRow("catalog's usage map missing") << u"regression_catalog_usage_map_missing.mdb"_s
                                                 << Adodb::ErrorNumber::Damaged;
    // Pages of usage maps overwritten with rows.
    QTest::newRow("usage maps overwritten") << u"regression_row_column_count.mdb"_s << Adodb::ErrorNumber::Damaged;
}

// Connecting reads every row once, so a row the engine would misread is found before any
// query runs on it.
void TestDbFaults::damagedRowsDoNotOpen()
{
    QFETCH(QString, file);
    QFETCH(qint32, errorNumber);

    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(MORENDA_SOURCE_DIR "/fuzz/corpus/mdbopen/") + file,
                        folder.filePath(u"morenda.mdb"_s)));
    ClsDBaza db(folder.path(), DbSettings{});
    qint32 reported = 0;
    connect(&db, &ClsDBaza::ErrorConnect, this, [&reported](qint32 number, const QString &) { reported = number; });
    QCOMPARE(db.Connect(), errorNumber == 0);
    QCOMPARE(reported, errorNumber);
}

// Rows may hold fewer columns than their table, as rows written before a column was added
// do: the file opens, such rows read the lacking column as NULL, and a condition on it
// matches none of them, as in Access.
void TestDbFaults::rowsLackingAColumn()
{
    MdbWriter::Table limits = MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 1, 5.0, QVariant()},
                                                                        {u"60"_s, 2, 9.7, 10.2},
                                                                        {u"60"_s, 3, 10.3, 10.9}});
    limits.columns[3].addedLater = true;
    limits.rowsBeforeAddition = 1;
    ProgramFolder folder;
    QVERIFY(folder.write({limits, MdbWriter::passwordTable({{u"telocvik"_s}})}));
    ClsDBaza db(folder.path(), DbSettings::load(folder.path()));
    QVERIFY(db.Connect());

    Adodb::Recordset all;
    QVERIFY(all.Open(u"SELECT * FROM LimityPiataci"_s, db.Conn));
    QVERIFY(!all.Eof());
    QCOMPARE(all.Fields(u"Disciplina"_s)->toString(), u"60"_s);
    QVERIFY(all.Fields(u"Do"_s)->isNull());

    QString lastSql;
    const auto lookup = [&](double performance) {
        return LimitsDb::LookupMark(db.Conn, LoadText(101), u"5"_s, performance, lastSql).toOptional();
    };
    QCOMPARE(lookup(9.0), std::optional<quint8>(0));
    QCOMPARE(lookup(10.0), std::optional<quint8>(2));
}

QTEST_MAIN(TestDbFaults)
#include "tst_dbfaults.moc"
