#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/passworddigest.h"
#include "limitsdb/settings.h"
#include "tools/mkdb/fixtures.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"tajne1234"_s;
constexpr qsizetype kPage = 4096;

MdbWriter::Database soundDatabase(const QString &password = kPassword)
{
    MdbWriter::Database db;
    db.password = password;
    db.tables = {
        MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 2, 9.6, 10.2}, {u"60"_s, 3, 10.3, 11.0}}),
        MdbWriter::passwordTable({{u"heslo"_s}}),
    };
    return db;
}

QByteArray soundImage()
{
    QString error;
    const QByteArray image = MdbWriter::databaseImage(soundDatabase(), &error);
    if (image.isEmpty())
        qFatal("writer failed: %s", qPrintable(error));
    return image;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Connects on what the folder holds: the connect fails at once, with one notification and
// the detail that goes with message 182.
void connectRefused(const QString &folder, int detail)
{
    QElapsedTimer clock;
    clock.start();
    ClsDBaza db(folder, DbSettings::load(folder));
    QSignalSpy failure(&db, &ClsDBaza::ErrorConnect);
    QVERIFY(!db.Connect());
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(failure.count(), 1);
    QVERIFY(failure.at(0).at(0).value<qint32>() != 0);
    QCOMPARE(db.FailureDetail(), LoadText(detail));
}

} // namespace

class TestClsDBaza final : public QObject
{
    Q_OBJECT

private slots:
    void connectionString();
    void folderNamesInTheConnectionString_data();
    void folderNamesInTheConnectionString();
    void connectDisconnectStates();
    void refusedFiles_data();
    void refusedFiles();
    void notRegularFiles_data();
    void notRegularFiles();
    void linkLoops_data();
    void linkLoops();
    void caseVariantOfTheName_data();
    void caseVariantOfTheName();
    void unprotectedFileWithoutPassword();
    void reopenManyTimes();
    void corruptedPagesNeverCrash();
    void settingsFromIni();
    void passwordSetting_data();
    void passwordSetting();
};

void TestClsDBaza::connectionString()
{
    const ClsDBaza db(u"/opt/skola"_s, DbSettings{});
    QCOMPARE(db.ConnectStr, u"Driver={Microsoft Access Driver (*.mdb)};dbq=/opt/skola/morenda.mdb"_s);
    QVERIFY(!db.IsConnected());
}

void TestClsDBaza::folderNamesInTheConnectionString_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"skola"_s;
    QTest::newRow("semicolon") << u"škola; 7.A"_s;
    QTest::newRow("braces") << u"{skola}"_s;
    QTest::newRow("closing brace and semicolon") << u"a}b;c"_s;
    QTest::newRow("another key in the name") << u"x;dbq=y"_s;
    QTest::newRow("leading blank") << u" skola"_s;
}

// Any folder name leads to the folder's database, whatever the connection string is made of.
void TestClsDBaza::folderNamesInTheConnectionString()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(name));
    const QString folder = dir.filePath(name);
    QVERIFY(MdbWriter::writeDatabase(soundDatabase(), QDir(folder).filePath(u"morenda.mdb"_s)));
    ClsDBaza db(folder, DbSettings{u"admin"_s, kPassword});
    QVERIFY2(db.Connect(), qPrintable(db.FailureDetail()));
    db.Disconnect();
}

void TestClsDBaza::connectDisconnectStates()
{
    QTemporaryDir dir;
    QVERIFY(MdbWriter::writeDatabase(soundDatabase(), dir.filePath(u"morenda.mdb"_s)));
    ClsDBaza db(dir.path(), DbSettings{u"admin"_s, kPassword});
    QSignalSpy success(&db, &ClsDBaza::ConnectCuccess);
    QSignalSpy failure(&db, &ClsDBaza::ErrorConnect);

    QVERIFY(db.Disconnect()); // closed already: nothing happens
    QVERIFY(!db.IsConnected());

    QVERIFY(db.Connect());
    QVERIFY(db.IsConnected());
    QCOMPARE(db.Conn.State(), int(Adodb::adStateOpen));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), u"Morenda.mdb"_s);

    QVERIFY(!db.Connect()); // already open: false, silent, still open
    QVERIFY(db.IsConnected());
    QCOMPARE(success.count(), 1);
    QCOMPARE(failure.count(), 0);

    QVERIFY(db.Disconnect());
    QVERIFY(!db.IsConnected());
    QCOMPARE(db.Conn.State(), int(Adodb::adStateClosed));
    QVERIFY(db.Disconnect());

    QVERIFY(db.Connect()); // again after a disconnect
    QCOMPARE(success.count(), 2);
    QCOMPARE(failure.count(), 0);
}

void TestClsDBaza::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("image"); // a null array: no file at all
    QTest::addColumn<QString>("password");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<int>("detail"); // the text of the detail that goes with message 182

    const QByteArray sound = soundImage();
    const qint32 notDb = Adodb::ErrorNumber::NotADatabase;
    const qint32 damaged = Adodb::ErrorNumber::Damaged;

    QTest::newRow("no file") << QByteArray() << kPassword << Adodb::ErrorNumber::FileNotFound << TextNo::DetailNoDatabase;
    QTest::newRow("wrong password") << sound << u"tajne1235"_s << Adodb::ErrorNumber::WrongPassword << TextNo::DetailWrongPassword;
    QTest::newRow("password in another case") << sound << u"TAJNE1234"_s << Adodb::ErrorNumber::WrongPassword << TextNo::DetailWrongPassword;
    QTest::newRow("password setting missing") << sound << QString() << Adodb::ErrorNumber::WrongPassword << TextNo::DetailNoPassword;
    QTest::newRow("password with a blank after it")
        << sound << kPassword + u' ' << Adodb::ErrorNumber::WrongPassword << TextNo::DetailWrongPassword;
    QTest::newRow("zero length") << QByteArray("") << kPassword << notDb << TextNo::DetailNotAccess2000;
    QTest::newRow("17 bytes") << sound.left(17) << kPassword << notDb << TextNo::DetailNotAccess2000;
    QTest::newRow("header page only") << sound.left(kPage) << kPassword << notDb << TextNo::DetailNotAccess2000;
    QTest::newRow("cut mid-page") << sound.left(sound.size() - 100) << kPassword << notDb << TextNo::DetailNotAccess2000;
    QTest::newRow("last page missing") << sound.left(sound.size() - kPage) << kPassword << damaged << TextNo::DetailDamagedCatalog;
    QTest::newRow("random bytes") << randomBytes(sound.size(), 7) << kPassword << notDb << TextNo::DetailNotAccess2000;
    QTest::newRow("text file") << QByteArray("Disciplina;Znamka\n60;2\n").repeated(1024).left(4 * kPage)
                               << kPassword << notDb << TextNo::DetailNotAccess2000;
    QTest::newRow("sound header over garbage pages")
        << sound.left(kPage) + randomBytes(sound.size() - kPage, 11) << kPassword << damaged << TextNo::DetailDamagedCatalog;
    QTest::newRow("sound header over zero pages")
        << sound.left(kPage) + QByteArray(sound.size() - kPage, '\0') << kPassword << damaged << TextNo::DetailDamagedCatalog;
    {
        QByteArray zeroedData = sound; // page 5 holds the rows of the first user table
        zeroedData.replace(5 * kPage, kPage, QByteArray(kPage, '\0'));
        QTest::newRow("data page zeroed") << zeroedData << kPassword << damaged << TextNo::DetailDamagedTable;
    }
    {
        QByteArray jet3 = sound;
        jet3[0x14] = 0;
        QTest::newRow("version byte 0") << jet3 << kPassword << notDb << TextNo::DetailNotAccess2000;
    }
    {
        QByteArray keyed = sound; // a non-zero database key: every page would be encrypted
        keyed[0x3E] = char(quint8(keyed[0x3E]) ^ 0x01);
        QTest::newRow("encrypted pages") << keyed << kPassword << notDb << TextNo::DetailEncrypted;
    }
}

void TestClsDBaza::refusedFiles()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, password);
    QFETCH(qint32, number);
    QFETCH(int, detail);

    QTemporaryDir dir;
    if (!image.isNull())
        writeFile(dir.filePath(u"morenda.mdb"_s), image);
    ClsDBaza db(dir.path(), DbSettings{u"admin"_s, password});
    QSignalSpy success(&db, &ClsDBaza::ConnectCuccess);
    QSignalSpy failure(&db, &ClsDBaza::ErrorConnect);

    QVERIFY(!db.Connect());
    QVERIFY(!db.IsConnected());
    QCOMPARE(success.count(), 0);
    QCOMPARE(failure.count(), 1);
    QCOMPARE(failure.at(0).at(0).value<qint32>(), number);
    const QString text = failure.at(0).at(1).toString();
    const Adodb::Error error = db.Conn.lastError();
    QCOMPARE(text, error.source + u' ' + error.description);
    QVERIFY(!error.description.isEmpty());
    QVERIFY2(password.isEmpty() || !text.contains(password), "the password must not be shown");
    const QString expected = detail == TextNo::DetailNoDatabase ? LoadText(detail).arg(dir.path())
                             : detail == TextNo::DetailDamagedTable ? LoadText(detail).arg(u"LimityPiataci"_s)
                                                                    : LoadText(detail);
    QCOMPARE(db.FailureDetail(), expected);
    QVERIFY2(password.isEmpty() || !db.FailureDetail().contains(password), "the password must not be shown");
}

// A folder or a FIFO where morenda.mdb or morenda.ini should be: the connect fails at once
// with its reason, and never waits for a writer that does not come.
void TestClsDBaza::notRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<int>("detail");
    QTest::newRow("FIFO as the database") << u"morenda.mdb"_s << true << TextNo::DetailDatabaseNotAFile;
    QTest::newRow("folder as the database") << u"morenda.mdb"_s << false << TextNo::DetailDatabaseNotAFile;
    QTest::newRow("FIFO as a case variant of the database") << u"Morenda.MDB"_s << true << TextNo::DetailDatabaseNotAFile;
    QTest::newRow("FIFO as the settings") << u"morenda.ini"_s << true << TextNo::DetailSettingsNotAFile;
    QTest::newRow("folder as the settings") << u"morenda.ini"_s << false << TextNo::DetailSettingsNotAFile;
}

void TestClsDBaza::notRegularFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, fifo);
    QFETCH(int, detail);
    QTemporaryDir dir;
    if (name.endsWith(u".ini"_s))
        QVERIFY(MdbWriter::writeDatabase(soundDatabase(), dir.filePath(u"morenda.mdb"_s)));
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    QVERIFY(fifo ? ::mkfifo(path.constData(), 0600) == 0 : QDir(dir.path()).mkdir(name));
    connectRefused(dir.path(), detail);
}

// A symbolic link that leads round in a loop where morenda.mdb or morenda.ini should be is
// said to be one, not a missing file, and stays as it was.
void TestClsDBaza::linkLoops_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("through"); // the other link of the loop; empty: it leads to itself
    QTest::addColumn<int>("detail");
    QTest::newRow("the database leads to itself") << u"morenda.mdb"_s << QString() << TextNo::DetailDatabaseLinkLoop;
    QTest::newRow("the database through another link")
        << u"morenda.mdb"_s << u"skola.mdb"_s << TextNo::DetailDatabaseLinkLoop;
    QTest::newRow("a case variant of the database")
        << u"Morenda.mdb"_s << QString() << TextNo::DetailDatabaseLinkLoop;
    QTest::newRow("the settings lead to themselves") << u"morenda.ini"_s << QString() << TextNo::DetailSettingsLinkLoop;
    QTest::newRow("the settings through another link")
        << u"morenda.ini"_s << u"nastavenia.ini"_s << TextNo::DetailSettingsLinkLoop;
}

void TestClsDBaza::linkLoops()
{
    QFETCH(QString, name);
    QFETCH(QString, through);
    QFETCH(int, detail);
    QTemporaryDir dir;
    if (name.endsWith(u".ini"_s))
        QVERIFY(MdbWriter::writeDatabase(soundDatabase(), dir.filePath(u"morenda.mdb"_s)));
    const QString link = dir.filePath(name);
    const QString target = through.isEmpty() ? link : dir.filePath(through);
    QVERIFY(QFile::link(target, link));
    if (!through.isEmpty())
        QVERIFY(QFile::link(link, target));
    connectRefused(dir.path(), detail);
    QCOMPARE(QFile::symLinkTarget(link), target);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
             (through.isEmpty() ? 1 : 2) + (name.endsWith(u".ini"_s) ? 1 : 0));
}

void TestClsDBaza::caseVariantOfTheName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("detail"); // @FOLDER@: the program folder
    QTest::newRow("capitalised") << QStringList{u"Morenda.mdb"_s} << true << QString();
    QTest::newRow("upper case") << QStringList{u"MORENDA.MDB"_s} << true << QString();
    QTest::newRow("two variants: neither is taken")
        << QStringList{u"Morenda.mdb"_s, u"MORENDA.MDB"_s} << false
        << LoadText(TextNo::DetailSeveralDatabases).arg(u"MORENDA.MDB, Morenda.mdb"_s);
    QTest::newRow("two variants beside the exact name: it is taken")
        << QStringList{u"Morenda.mdb"_s, u"MORENDA.MDB"_s, u"morenda.mdb"_s} << true << QString();
    QTest::newRow("other name") << QStringList{u"morenda2.mdb"_s} << false
                                << LoadText(TextNo::DetailNoDatabase).arg(u"@FOLDER@"_s);
}

void TestClsDBaza::caseVariantOfTheName()
{
    QFETCH(QStringList, names);
    QFETCH(bool, opens);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    for (const QString &name : std::as_const(names))
        QVERIFY(MdbWriter::writeDatabase(soundDatabase(), dir.filePath(name)));
    ClsDBaza db(dir.path(), DbSettings{u"admin"_s, kPassword});
    QCOMPARE(db.Connect(), opens);
    QCOMPARE(db.IsConnected(), opens);
    QCOMPARE(db.FailureDetail(), detail.replace(u"@FOLDER@"_s, dir.path()));
}

void TestClsDBaza::unprotectedFileWithoutPassword()
{
    QTemporaryDir dir;
    QVERIFY(MdbWriter::writeDatabase(soundDatabase(QString()), dir.filePath(u"morenda.mdb"_s)));
    ClsDBaza open(dir.path(), DbSettings{});
    QVERIFY(open.Connect());
    ClsDBaza wrongUser(dir.path(), DbSettings{u"ucitel"_s, QString()});
    QVERIFY(!wrongUser.Connect());
    QCOMPARE(wrongUser.Conn.lastError().number, Adodb::ErrorNumber::WrongAccount);
    // A password in the settings for a file without one is refused, and says which it is.
    for (const QString &setting : {kPassword, PasswordDigest::make(kPassword)}) {
        ClsDBaza withPassword(dir.path(), DbSettings{u"admin"_s, setting});
        QVERIFY(!withPassword.Connect());
        QCOMPARE(withPassword.Conn.lastError().number, Adodb::ErrorNumber::WrongPassword);
        QCOMPARE(withPassword.FailureDetail(), LoadText(TextNo::DetailPasswordNotSet));
    }
}

void TestClsDBaza::reopenManyTimes()
{
    QTemporaryDir dir;
    QVERIFY(MdbWriter::writeDatabase(soundDatabase(), dir.filePath(u"morenda.mdb"_s)));
    ClsDBaza db(dir.path(), DbSettings{u"admin"_s, kPassword});
    for (int i = 0; i < 40; ++i) {
        QVERIFY(db.Connect());
        QString sql;
        QCOMPARE(LimitsDb::LookupMark(db.Conn, u"60m"_s, u"5"_s, 10.0, sql).toOptional(), std::optional<quint8>(2));
        QVERIFY(!LimitsDb::LookupMark(db.Conn, u"60m"_s, u"4"_s, 10.0, sql)); // a failing query between
        QVERIFY(db.Disconnect());
    }
    QString sql;
    QVERIFY(!LimitsDb::LookupMark(db.Conn, u"60m"_s, u"5"_s, 10.0, sql)); // closed: the query fails
}

// Whatever the bytes, opening and reading either works or fails; it never crashes or hangs.
void TestClsDBaza::corruptedPagesNeverCrash()
{
    const QByteArray sound = soundImage();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"morenda.mdb"_s);
    QRandomGenerator random(2024);
    for (int round = 0; round < 300; ++round) {
        QByteArray image = sound;
        const int changes = 1 + int(random.bounded(40));
        for (int i = 0; i < changes; ++i) {
            const qsizetype at = kPage + qsizetype(random.bounded(quint32(image.size() - kPage)));
            image[at] = char(random.bounded(256));
        }
        writeFile(path, image);
        ClsDBaza db(dir.path(), DbSettings{u"admin"_s, kPassword});
        if (db.Connect()) {
            QString sql;
            LimitsDb::LookupMark(db.Conn, u"60m"_s, u"5"_s, 10.0, sql);
            LimitsDb::limitColumns(db.Conn, 5, 0, sql);
            LimitsDb::FindPassword(db.Conn, sql);
        }
    }
}

void TestClsDBaza::settingsFromIni()
{
    QTemporaryDir dir;
    const DbSettings defaults = DbSettings::load(dir.path());
    QCOMPARE(defaults.user, u"admin"_s);
    QCOMPARE(defaults.password, QString());

    writeFile(dir.filePath(u"morenda.ini"_s), "[database]\nuser=Admin\npassword=ab12cd34e\n");
    const DbSettings set = DbSettings::load(dir.path());
    QCOMPARE(set.user, u"Admin"_s);
    QCOMPARE(set.password, u"ab12cd34e"_s);
}

void TestClsDBaza::passwordSetting_data()
{
    QTest::addColumn<QString>("filePassword");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("opens");
    const QString digest = PasswordDigest::make(kPassword);
    QVERIFY(PasswordDigest::isDigest(digest));
    QVERIFY(!digest.contains(kPassword));
    QVERIFY(PasswordDigest::make(kPassword) != digest); // a fresh salt each time

    QString tampered = digest;
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == u'A' ? u'B' : u'A';
    const QStringList parts = digest.split(u':');

    QTest::newRow("digest of the password") << kPassword << digest << true;
    // The first block of the published PBKDF2-HMAC-SHA256 vector ("passwd", "salt", 1 round).
    QTest::newRow("published vector") << u"passwd"_s
                                      << u"pbkdf2-sha256:1:c2FsdA==:VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s
                                      << true;
    // Digests made by another implementation of the same scheme: many rounds, a salt as the
    // program draws it, and letters beyond ASCII, which are digested as UTF-8.
    QTest::newRow("published vector, 4096 rounds")
        << u"password"_s << u"pbkdf2-sha256:4096:c2FsdA==:xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o="_s << true;
    QTest::newRow("16-byte salt, 1024 rounds")
        << u"telocvik"_s
        << u"pbkdf2-sha256:1024:AAECAwQFBgcICQoLDA0ODw==:okdmiiUR+sRslCADdLevJ974nbuuZYe6m+lqDSLpTtU="_s << true;
    QTest::newRow("letters beyond ASCII")
        << u"žiak-Ťava"_s
        << u"pbkdf2-sha256:1024:EBESExQVFhcYGRobHB0eHw==:9THh5Ds7LzPuxPqKwYZ8Nmzq7Oa4A5WpOva2XjSToIc="_s << true;
    QTest::newRow("the password itself") << kPassword << kPassword << true;
    QTest::newRow("digest of another password") << kPassword << PasswordDigest::make(u"tajne1235"_s) << false;
    QTest::newRow("digest of the capitalised password") << kPassword << PasswordDigest::make(kPassword.toUpper()) << false;
    QTest::newRow("digest changed by hand") << kPassword << tampered << false;
    QTest::newRow("digest without its salt") << kPassword << QStringList{parts[0], parts[1], parts[3]}.join(u':') << false;
    QTest::newRow("digest with no rounds") << kPassword << QStringList{parts[0], u"0"_s, parts[2], parts[3]}.join(u':')
                                           << false;
    QTest::newRow("digest of no password, unprotected file") << QString() << PasswordDigest::make(QString()) << true;
    QTest::newRow("digest of no password, protected file") << kPassword << PasswordDigest::make(QString()) << false;
}

void TestClsDBaza::passwordSetting()
{
    QFETCH(QString, filePassword);
    QFETCH(QString, setting);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    QVERIFY(MdbWriter::writeDatabase(soundDatabase(filePassword), dir.filePath(u"morenda.mdb"_s)));
    ClsDBaza db(dir.path(), DbSettings{u"admin"_s, setting});
    QCOMPARE(db.Connect(), opens);
    if (!opens)
        QCOMPARE(db.Conn.lastError().number, Adodb::ErrorNumber::WrongPassword);
}

QTEST_APPLESS_MAIN(TestClsDBaza)
#include "tst_clsdbaza.moc"
