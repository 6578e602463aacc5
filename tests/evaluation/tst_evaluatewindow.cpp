#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "shell/mdlmain.h"
#include "tools/mkdb/fixtures.h"
#include "ui/choicelist.h"
#include "ui/messageboxes.h"
#include "ui/pictures.h"

using namespace Qt::StringLiterals;

namespace {

const QString databasePassword = u"skuska123"_s;
const QString loginPassword = u"telocvik"_s;

// A program folder with the limit table of year 7, the password table and the settings
// holding the database account.
bool writeProgramFolder(const QString &folder)
{
    QSettings settings(folder + u"/morenda.ini"_s, QSettings::IniFormat);
    settings.setValue(u"database/user"_s, u"admin"_s);
    settings.setValue(u"database/password"_s, databasePassword);
    settings.sync();

    MdbWriter::Database db;
    db.password = databasePassword;
    db.tables = MdbWriter::withEveryLimitTable({
        MdbWriter::limitTable(u"LimitySiedmaci"_s,
                              {
                                  {u"60"_s, 1, 7.0, 8.5},
                                  {u"60"_s, 2, 8.6, 10.2},
                                  {u"60"_s, 3, 10.3, 12.0},
                                  {u"4x10"_s, 1, 9.0, 10.0},
                                  {u"SkokDoDialky"_s, 2, 300.0, 350.0},
                                  {u"PipTest"_s, 5, 0.0, 20.0},
                              }),
        MdbWriter::passwordTable({{loginPassword}}),
    });
    QString error;
    if (!MdbWriter::writeDatabase(db, folder + u"/morenda.mdb"_s, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

template <typename T>
T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

QString rowName(const char *name, int row)
{
    return QString::fromLatin1(name) + u'_' + QString::number(row);
}

} // namespace

// Evaluate in the real main window, behind it the real limit lookup on a real database.
class TestEvaluateWindow final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void evaluate_data();
    void evaluate();

private:
    QList<Message> m_messages;
};

void TestEvaluateWindow::init()
{
    m_messages.clear();
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message;
        return MsgAnswer::Ok;
    });
}

void TestEvaluateWindow::cleanup()
{
    MessageBoxes::setTestHandler({});
}

void TestEvaluateWindow::evaluate_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QList<int>>("atlSigns"); // picture entries of Img
    QTest::addColumn<int>("atlArea");         // picture entry of ImgBig, 0 = none
    QTest::addColumn<int>("imgResult");
    QTest::addColumn<int>("imgNumber");
    QTest::addColumn<QList<int>>("messages");

    const int good = Pictures::RowGood;
    const int bad = Pictures::RowBad;
    QTest::newRow("year 7: athletics marked from the table, final mark 1")
        << u"7"_s << QStringList{u"2"_s, u"2"_s, u"1"_s, u"2"_s, u"5"_s} << QList<int>{good, good, good, good, bad}
        << Pictures::AreaPassed << 3 << 8 << QList<int>{};
    QTest::newRow("year 10: message 196, the other areas still give mark 2")
        << u"10"_s << QStringList(5) << QList<int>{bad, bad, bad, bad, bad} << 0 << 4 << 9 << QList<int>{196};
    QTest::newRow("no year: message 171 only")
        << QString() << QStringList(5) << QList<int>{bad, bad, bad, bad, bad} << 0 << 0 << 0 << QList<int>{171};
}

void TestEvaluateWindow::evaluate()
{
    QFETCH(QString, year);
    QFETCH(QStringList, results);
    QFETCH(QList<int>, atlSigns);
    QFETCH(int, atlArea);
    QFETCH(int, imgResult);
    QFETCH(int, imgNumber);
    QFETCH(QList<int>, messages);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeProgramFolder(folder.path()));
    MdlMain session(folder.path());
    QVERIFY(session.Main());
    FrmMain *window = session.frmMain();
    QVERIFY(window);

    auto *password = control<QLineEdit>(session.frmLogin(), u"txtPassword"_s);
    QVERIFY(password);
    QTest::keyClicks(password, loginPassword);
    QTest::keyClick(password, Qt::Key_Return);
    QTRY_VERIFY(session.frmLogin()->isHidden());
    QVERIFY(m_messages.isEmpty());

    auto *txtRocnik = control<QLineEdit>(window, u"txtRocnik"_s);
    QVERIFY(txtRocnik);
    QTest::keyClicks(txtRocnik, year);

    // 60m twice (point and comma), the shuttle run, the long jump and the beep test.
    const QStringList disciplines{u"60m"_s, u"60m"_s, u"Člnkový beh 4x10m"_s, u"Skok do diaľky"_s, u"Píp test"_s};
    const QStringList performances{u"10.2"_s, u"10,2"_s, u"9,5"_s, u"320"_s, u"12"_s};
    for (int row = 0; row < RowsPerArea; ++row) {
        auto *cmbAtl = control<QComboBox>(window, rowName("cmbAtl", row));
        auto *txtAtl = control<QLineEdit>(window, rowName("txtAtl", row));
        auto *cmbGymResult = control<QComboBox>(window, rowName("cmbGymResult", row));
        auto *cmbSportResult = control<QComboBox>(window, rowName("cmbSportResult", row));
        QVERIFY(cmbAtl && txtAtl && cmbGymResult && cmbSportResult);
        QVERIFY(ChoiceList::selectText(*cmbAtl, disciplines.at(row)));
        QTest::keyClicks(txtAtl, performances.at(row));
        QVERIFY(ChoiceList::selectText(*cmbGymResult, u"1"_s));
        QVERIFY(ChoiceList::selectText(*cmbSportResult, u"2"_s));
    }
    auto *cmbTeoria = control<QComboBox>(window, u"cmbTeoria"_s);
    auto *cmbUbory = control<QComboBox>(window, u"cmbUbory"_s);
    QVERIFY(cmbTeoria && cmbUbory);
    QVERIFY(ChoiceList::selectText(*cmbTeoria, u"2"_s));
    QVERIFY(ChoiceList::selectText(*cmbUbory, u"0"_s));

    auto *cmdResult = control<QPushButton>(window, u"cmdResult"_s);
    QVERIFY(cmdResult);
    QTest::mouseClick(cmdResult, Qt::LeftButton);

    QList<int> shown;
    for (const Message &message : std::as_const(m_messages))
        shown << message.text;
    QCOMPARE(shown, messages);
    if (!m_messages.isEmpty()) {
        const Message &message = m_messages.first();
        QCOMPARE(message.kind, message.text == 196 ? MsgKind::Error : MsgKind::Information);
        QCOMPARE(message.title, message.text == 196 ? 174 : 172);
    }
    for (int row = 0; row < RowsPerArea; ++row) {
        QCOMPARE(control<QLineEdit>(window, rowName("txtAtlResult", row))->text(), results.at(row));
        QCOMPARE(Pictures::shownEntry(*control<QLabel>(window, rowName("imgAtl", row))), atlSigns.at(row));
    }
    QCOMPARE(Pictures::shownEntry(*control<QLabel>(window, u"imgAtlResult"_s)), atlArea);
    QCOMPARE(Pictures::shownEntry(*control<QLabel>(window, u"ImgResult"_s)), imgResult);
    QCOMPARE(Pictures::shownEntry(*control<QLabel>(window, u"ImgNumber"_s)), imgNumber);
}

QTEST_MAIN(TestEvaluateWindow)
#include "tst_evaluatewindow.moc"
