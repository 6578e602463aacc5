#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "limitsdb/clsdbaza.h"
#include "programfolder.h"
#include "shell/clsedit.h"
#include "shell/frmlogin.h"
#include "ui/messageboxes.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace {

// Key clicks for what the test keyboard has, inserted text for the rest (accented letters).
void typeInto(QLineEdit *box, const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

} // namespace

// The login window against a real password table.
class TestFrmLogin final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutAndCaptions();
    void passwords_data();
    void passwords();
    void unreadablePasswordTable_data();
    void unreadablePasswordTable();
    void databaseGoneAfterTheStart();
    void escapeDoesNotLetIn();
    void endButtonAndCloseBox_data();
    void endButtonAndCloseBox();

private:
    struct Session
    {
        ProgramFolder folder;
        std::unique_ptr<ClsDBaza> dbaza;
        std::unique_ptr<ClsEdit> edit;
        std::unique_ptr<FrmLogin> login;
    };
    std::unique_ptr<Session> open(const QList<MdbWriter::Table> &tables);
    QList<Message> m_messages;
    enum Way { ByOk, ByEnter, ByReturnOnOk };
};

std::unique_ptr<TestFrmLogin::Session> TestFrmLogin::open(const QList<MdbWriter::Table> &tables)
{
    auto session = std::make_unique<Session>();
    if (!session->folder.write(tables))
        return {};
    session->dbaza = std::make_unique<ClsDBaza>(session->folder.path(), DbSettings::load(session->folder.path()));
    if (!session->dbaza->Connect())
        return {};
    session->edit = std::make_unique<ClsEdit>(*session->dbaza);
    session->login = std::make_unique<FrmLogin>(*session->edit);
    session->login->show();
    if (!QTest::qWaitForWindowActive(session->login.get()))
        return {};
    return session;
}

void TestFrmLogin::init()
{
    m_messages.clear();
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message;
        return MsgAnswer::Ok;
    });
}

void TestFrmLogin::cleanup()
{
    MessageBoxes::setTestHandler({});
}

void TestFrmLogin::layoutAndCaptions()
{
    auto s = open({MdbWriter::passwordTable(passwordRows({u"telocvik"_s}))});
    QVERIFY(s);
    FrmLogin &login = *s->login;
    QCOMPARE(login.size(), QSize(185, 105));
    QCOMPARE(login.windowTitle(), u"Morenda"_s);
    QVERIFY(!(login.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(login.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(login.windowFlags() & Qt::WindowCloseButtonHint);
    auto *box = login.findChild<QLineEdit *>(u"txtPassword"_s);
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    QVERIFY(box->text().isEmpty());
    // Every typed character shows as "*".
    box->setText(u"tel"_s);
    QCOMPARE(box->displayText(), u"***"_s);
    box->clear();
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(login.findChild<QPushButton *>(u"cmdPass"_s)->text(), LoadText(192));
    QCOMPARE(login.findChild<QPushButton *>(u"cmdEnd"_s)->text(), LoadText(170));
    QCOMPARE(login.findChild<QLabel *>(u"lblPass"_s)->text(), LoadText(193));
    for (auto *button : login.findChildren<QPushButton *>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QCOMPARE(box->geometry(), QRect(720 / 15, 600 / 15, 1335 / 15, 375 / 15));
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), LoadText(193));
}

void TestFrmLogin::passwords_data()
{
    QTest::addColumn<QStringList>("stored"); // a null string is a NULL row
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("way");
    struct Case
    {
        const char *name;
        QStringList stored;
        QString typed;
        bool accepted;
    };
    const QList<Case> cases = {
        {"exact small letters", {u"telocvik"_s}, u"telocvik"_s, true},
        {"capitals typed for small letters", {u"telocvik"_s}, u"TeLoCVIK"_s, true},
        {"accented capitals typed", {u"čučoriedka"_s}, u"ČUČORIEDKA"_s, true},
        {"stored capital never matches", {u"Telocvik"_s}, u"Telocvik"_s, false},
        {"trailing blank counts", {u"telocvik"_s}, u"telocvik "_s, false},
        {"leading blank counts", {u"telocvik"_s}, u" telocvik"_s, false},
        {"accent counts", {u"telocvik"_s}, u"telocvík"_s, false},
        {"second row matches", {u"prve"_s, u"druhe"_s}, u"druhe"_s, true},
        {"empty box, no empty row", {u"telocvik"_s}, QString(), false},
        {"null row matches nothing", {QString()}, QString(), false},
        {"null row before a match", {QString(), u"heslo"_s}, u"HESLO"_s, true},
        {"empty row accepts an empty box", {u""_s}, QString(), true},
        {"empty table", {}, u"telocvik"_s, false},
    };
    for (const Case &c : cases) {
        QTest::addRow("%s, Ok", c.name) << c.stored << c.typed << c.accepted << int(ByOk);
        QTest::addRow("%s, Enter", c.name) << c.stored << c.typed << c.accepted << int(ByEnter);
    }
    for (const Case &c : {cases.at(0), cases.at(3)})
        QTest::addRow("%s, Return on Ok", c.name) << c.stored << c.typed << c.accepted << int(ByReturnOnOk);
}

void TestFrmLogin::passwords()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, way);
    auto s = open({MdbWriter::passwordTable(passwordRows(stored))});
    QVERIFY(s);
    QSignalSpy unloaded(s->login.get(), &FrmLogin::unloaded);
    auto *box = s->login->findChild<QLineEdit *>(u"txtPassword"_s);
    typeInto(box, typed);
    QCOMPARE(box->text(), typed);
    auto *ok = s->login->findChild<QPushButton *>(u"cmdPass"_s);
    switch (way) {
    case ByOk:
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
    case ByEnter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case ByReturnOnOk:
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        break;
    }

    QCOMPARE(s->edit->LastSql, u"SELECT * FROM Password"_s);
    QCOMPARE(s->login->isHidden(), accepted);
    QCOMPARE(unloaded.count(), 0);
    QCOMPARE(box->text(), typed); // kept, whether right or wrong
    if (accepted) {
        QVERIFY(m_messages.isEmpty());
        return;
    }
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, 194);
    QCOMPARE(m_messages.first().title, 174);
    QCOMPARE(m_messages.first().kind, MsgKind::Error);

    // The user may try again, as often as they like.
    box->clear();
    QTest::keyClicks(box, u"nie"_s);
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(m_messages.size(), stored.contains(u"nie"_s) ? 1 : 2);
}

void TestFrmLogin::unreadablePasswordTable_data()
{
    QTest::addColumn<QList<MdbWriter::Table>>("tables");
    MdbWriter::Table otherColumn = MdbWriter::passwordTable(passwordRows({u"telocvik"_s}));
    otherColumn.columns[0].name = u"Heslo"_s;
    MdbWriter::Table otherTable = MdbWriter::passwordTable(passwordRows({u"telocvik"_s}));
    otherTable.name = u"Hesla"_s;
    // A limit table makes the file the program's database, one that lacks the password table.
    const MdbWriter::Table limits = MdbWriter::limitTable(u"LimityPiataci"_s, {});
    QTest::newRow("no table Password") << QList<MdbWriter::Table>{limits, otherTable};
    QTest::newRow("no column HeslaProgram") << QList<MdbWriter::Table>{limits, otherColumn};
}

void TestFrmLogin::unreadablePasswordTable()
{
    QFETCH(QList<MdbWriter::Table>, tables);
    auto s = open(tables);
    QVERIFY(s);
    auto *box = s->login->findChild<QLineEdit *>(u"txtPassword"_s);
    QTest::keyClicks(box, u"telocvik"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, 204);
    QCOMPARE(m_messages.first().title, 183);
    QCOMPARE(m_messages.first().kind, MsgKind::Error);
    QVERIFY(s->login->isVisible());
    QVERIFY(!LoadText(204).isEmpty());
}

// The database is removed while the login waits: the check says that the database cannot
// be read, and why, not that it lacks the table; with the file back the password lets in.
void TestFrmLogin::databaseGoneAfterTheStart()
{
    auto s = open({MdbWriter::passwordTable(passwordRows({u"telocvik"_s}))});
    QVERIFY(s);
    const QString path = s->folder.dir.filePath(u"morenda.mdb"_s);
    QVERIFY(QFile::rename(path, path + u".bak"_s));
    auto *box = s->login->findChild<QLineEdit *>(u"txtPassword"_s);
    QTest::keyClicks(box, u"telocvik"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, 244);
    QCOMPARE(m_messages.first().title, 183);
    QCOMPARE(m_messages.first().detail, LoadText(230).arg(s->folder.path()));
    QVERIFY(s->login->isVisible());

    QVERIFY(QFile::rename(path + u".bak"_s, path));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(s->login->isHidden());
}

void TestFrmLogin::escapeDoesNotLetIn()
{
    auto s = open({MdbWriter::passwordTable(passwordRows({u"telocvik"_s}))});
    QVERIFY(s);
    QSignalSpy unloaded(s->login.get(), &FrmLogin::unloaded);
    QTest::keyClick(s->login->findChild<QLineEdit *>(u"txtPassword"_s), Qt::Key_Escape);
    QVERIFY(s->login->isVisible());
    QCOMPARE(unloaded.count(), 0);
    QVERIFY(m_messages.isEmpty());
}

void TestFrmLogin::endButtonAndCloseBox_data()
{
    QTest::addColumn<int>("key"); // on the focused End button; 0: a click; -1: the close box
    QTest::newRow("End button") << 0;
    QTest::newRow("Return on End") << int(Qt::Key_Return);
    QTest::newRow("Space on End") << int(Qt::Key_Space);
    QTest::newRow("close box") << -1;
}

void TestFrmLogin::endButtonAndCloseBox()
{
    QFETCH(int, key);
    auto s = open({MdbWriter::passwordTable(passwordRows({u"telocvik"_s}))});
    QVERIFY(s);
    QSignalSpy unloaded(s->login.get(), &FrmLogin::unloaded);
    auto *end = s->login->findChild<QPushButton *>(u"cmdEnd"_s);
    // Typed, so that a password check would show a message.
    QTest::keyClicks(s->login->findChild<QLineEdit *>(u"txtPassword"_s), u"nie"_s);
    if (key == 0) {
        QTest::mouseClick(end, Qt::LeftButton);
    } else if (key > 0) {
        end->setFocus();
        QTest::keyClick(end, Qt::Key(key));
    } else {
        QVERIFY(s->login->close());
    }
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!s->login->isVisible());
    QVERIFY(m_messages.isEmpty()); // no question
    QVERIFY(s->edit->LastSql.isEmpty()); // and no password check
}

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
