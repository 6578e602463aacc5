#include <QAction>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "../overview/classfolder.h"
#include "evaluation/evaluation.h"
#include "programfolder.h"
#include "shell/mdlmain.h"
#include "ui/choicelist.h"
#include "ui/frmlimity.h"
#include "ui/frmoprograme.h"
#include "ui/messageboxes.h"
#include "ui/pictures.h"
#include "ui/statusbar.h"
#include "sheetfile/frmread.h"
#include "overview/frmprehlad.h"
#include "progress/frmvyvoj.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QList<MdbWriter::Table> demoTables()
{
    return MdbWriter::withEveryLimitTable({
        MdbWriter::passwordTable(passwordRows({u"telocvik"_s})),
        MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 1, 0.0, 9.5}, {u"60"_s, 2, 9.6, 10.5}}),
    });
}

// The athletics marks and row signs a sheet shows, the signs as G (good) and B (bad).
QString atlSigns(const PupilSheet &sheet)
{
    QString signs;
    for (const RowSign sign : sheet.imgAtl)
        signs += sign == RowSign::Good ? u'G' : u'B';
    return signs;
}

QStringList atlMarks(const PupilSheet &sheet)
{
    return QStringList(sheet.txtAtlResult.begin(), sheet.txtAtlResult.end());
}

bool anyWindowVisible()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return true;
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Message)

// Start-up, the commands the shell runs, and the orderly end, on real database files.
class TestMdlMain final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startupWithoutDatabase_data();
    void startupWithoutDatabase();
    void normalStart();
    void startupWithMissingTables_data();
    void startupWithMissingTables();
    void mainWindowWaitsForLogin();
    void endCommands_data();
    void endCommands();
    void escapeEndsWithoutQuestion_data();
    void escapeEndsWithoutQuestion();
    void closingMainClosesEverything();
    void leavingLoginEndsProgram_data();
    void leavingLoginEndsProgram();
    void clearKeepsHeaderAndChoices();
    void evaluateUsesTheLimitTable();
    void openingShowsOnlyThatPupilsResults_data();
    void openingShowsOnlyThatPupilsResults();
    void aboutShowsVersionAndFolder();
    void programBinary_data();
    void programBinary();

private:
    // Starts a session on a fresh folder; with login, types the password too.
    bool start(MdlMain *&session, bool login);
    void logIn(MdlMain &session);
    // Opens the pupil of a sheet file into the main window the way named: "Read" through the
    // open dialog, "overview" from the class overview, "progress" as the first record of the
    // pupil's progress.
    void openPupil(const QString &way, const QString &fileName, const QStringList &header);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
    QList<Message> m_messages;
    MsgAnswer m_answer = MsgAnswer::No;
};

void TestMdlMain::init()
{
    m_messages.clear();
    m_answer = MsgAnswer::No;
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message;
        return message.kind == MsgKind::Question ? m_answer : MsgAnswer::Ok;
    });
    m_folder = std::make_unique<ProgramFolder>();
}

void TestMdlMain::cleanup()
{
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
    QTRY_VERIFY(!anyWindowVisible());
}

bool TestMdlMain::start(MdlMain *&session, bool login)
{
    if (!m_folder->write(demoTables()))
        return false;
    m_session = std::make_unique<MdlMain>(m_folder->path());
    session = m_session.get();
    if (!session->Main() || !QTest::qWaitForWindowActive(session->frmLogin()))
        return false;
    if (login)
        logIn(*session);
    return !login || session->frmLogin()->isHidden();
}

void TestMdlMain::logIn(MdlMain &session)
{
    auto *box = session.frmLogin()->findChild<QLineEdit *>(u"txtPassword"_s);
    QTest::keyClicks(box, u"Telocvik"_s);
    QTest::keyClick(box, Qt::Key_Return);
}

void TestMdlMain::startupWithoutDatabase_data()
{
    QTest::addColumn<bool>("writeDatabase");
    QTest::addColumn<QString>("settingsPassword");
    QTest::addColumn<int>("detail");
    QTest::newRow("no database file") << false << ProgramFolder::databasePassword << TextNo::DetailNoDatabase;
    QTest::newRow("wrong database password") << true << u"nespravne"_s << TextNo::DetailWrongPassword;
    QTest::newRow("no database password set") << true << QString() << TextNo::DetailNoPassword;
}

void TestMdlMain::startupWithoutDatabase()
{
    QFETCH(bool, writeDatabase);
    QFETCH(QString, settingsPassword);
    QFETCH(int, detail);
    if (writeDatabase)
        QVERIFY(m_folder->write(demoTables(), settingsPassword));
    else
        m_folder->writeSettings(settingsPassword);

    MdlMain session(m_folder->path());
    QVERIFY(!session.Main());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, 182);
    QCOMPARE(m_messages.first().title, 183);
    QCOMPARE(m_messages.first().kind, MsgKind::Error);
    QCOMPARE(m_messages.first().detail, LoadText(detail).arg(m_folder->path()));
    QVERIFY(!session.frmMain());
    QVERIFY(!session.frmLogin());
    QVERIFY(!session.DBaza);
    QVERIFY(!session.Edit);
    QVERIFY(!anyWindowVisible());
}

void TestMdlMain::normalStart()
{
    MdlMain *session = nullptr;
    QVERIFY(start(session, false));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(session->DBaza && session->DBaza->IsConnected());
    QVERIFY(session->Edit);

    FrmMain *main = session->frmMain();
    QVERIFY(main->isVisible());
    QCOMPARE(main->windowTitle(), LoadText(175));
    StatusBar *stb = main->Stb();
    QCOMPARE(stb->panel(1)->text(), u"Databáza pripravená."_s);
    QCOMPARE(stb->panel(1)->pictureEntry(), Pictures::RowGood);
    for (int panel = 1; panel <= 3; ++panel)
        QCOMPARE(stb->panel(panel)->autoSize(), StatusPanel::AutoSize::Contents);
    QVERIFY(stb->panel(2)->hasPicture());
    QVERIFY(!stb->panel(2)->text().isEmpty());
    QVERIFY(!stb->panel(3)->text().isEmpty());
    // The lists are filled once at start.
    QCOMPARE(ChoiceList::text(*main->findChild<QComboBox *>(u"cmbTeoria"_s)), u"5"_s);
    QCOMPARE(ChoiceList::text(*main->findChild<QComboBox *>(u"cmbUbory"_s)), u"3 a viac"_s);
    QCOMPARE(main->findChild<QComboBox *>(u"cmbAtl_4"_s)->count(), 12);

    FrmLogin *login = session->frmLogin();
    QVERIFY(login->isVisible());
    QCOMPARE(login->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), login);
    QCOMPARE(QApplication::activeWindow(), login);
}

// A database that lacks some of the program's tables starts with a word that names them,
// and the program runs; one with none of them is no database of the program.
void TestMdlMain::startupWithMissingTables_data()
{
    QTest::addColumn<QList<MdbWriter::Table>>("tables");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<Message>("message");

    QList<MdbWriter::Table> withoutSeventh = demoTables();
    withoutSeventh.removeIf([](const MdbWriter::Table &t) { return t.name == u"LimitySiedmaci"_s; });
    QTest::newRow("a limit table lacking")
        << withoutSeventh << true
        << Message{MsgKind::Error, TextNo::TablesMissing, TextNo::TitleWarning,
                   u"Chýbajúce tabuľky: LimitySiedmaci (7. ročník)."_s};
    QTest::newRow("the limit tables lacking")
        << QList<MdbWriter::Table>{MdbWriter::passwordTable(passwordRows({u"telocvik"_s}))} << true
        << Message{MsgKind::Error, TextNo::TablesMissing, TextNo::TitleWarning,
                   u"Chýbajúce tabuľky: LimityPiataci (5. ročník), LimitySiestaci (6. ročník), LimitySiedmaci "
                   "(7. ročník), LimityOsmaci (8. ročník), LimityDeviataci (9. ročník)."_s};
    MdbWriter::Table pupils = MdbWriter::passwordTable(passwordRows({u"telocvik"_s}));
    pupils.name = u"Ziaci"_s;
    QTest::newRow("none of the program's tables")
        << QList<MdbWriter::Table>{pupils} << false
        << Message{MsgKind::Error, TextNo::DatabaseProblem, TextNo::TitleError,
                   LoadText(TextNo::DetailNoProgramTables)
                       .arg(u"LimityPiataci, LimitySiestaci, LimitySiedmaci, LimityOsmaci, LimityDeviataci, Password"_s)};
}

void TestMdlMain::startupWithMissingTables()
{
    QFETCH(QList<MdbWriter::Table>, tables);
    QFETCH(bool, starts);
    QFETCH(Message, message);
    QVERIFY(m_folder->write(tables));
    MdlMain session(m_folder->path());
    QCOMPARE(session.Main(), starts);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().kind, message.kind);
    QCOMPARE(m_messages.first().text, message.text);
    QCOMPARE(m_messages.first().title, message.title);
    QCOMPARE(m_messages.first().detail, message.detail);
    if (!starts) {
        QVERIFY(!session.frmMain());
        return;
    }
    // Said over the main window, before the login; then the program runs as usual.
    QVERIFY(session.frmMain()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(session.frmLogin()));
}

void TestMdlMain::mainWindowWaitsForLogin()
{
    MdlMain *session = nullptr;
    QVERIFY(start(session, false));
    FrmMain *main = session->frmMain();
    QSignalSpy end(main, &FrmMain::endRequested);
    QSignalSpy unloading(main, &FrmMain::unloading);

    // Through the window system, as a user would: the modal login keeps both away.
    QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
    auto *cmdEnd = main->findChild<QPushButton *>(u"cmdEnd"_s);
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {},
                      cmdEnd->mapTo(main, cmdEnd->rect().center()));
    QVERIFY(main->isVisible());
    QCOMPARE(end.count(), 0);
    QCOMPARE(unloading.count(), 0);
    QVERIFY(m_messages.isEmpty());

    logIn(*session);
    QVERIFY(session->frmLogin()->isHidden());
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(main->isActiveWindow());
    QTest::mouseClick(cmdEnd, Qt::LeftButton);
    QCOMPARE(end.count(), 1);
}

void TestMdlMain::endCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("yes");
    QTest::newRow("End button, No") << u"cmdEnd"_s << false;
    QTest::newRow("End button, Yes") << u"cmdEnd"_s << true;
    QTest::newRow("End menu entry, No") << u"mnuEnd"_s << false;
    QTest::newRow("End menu entry, Yes") << u"mnuEnd"_s << true;
}

void TestMdlMain::endCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, yes);
    MdlMain *session = nullptr;
    QVERIFY(start(session, true));
    QPointer<FrmMain> main = session->frmMain();
    QPointer<FrmLogin> login = session->frmLogin();
    m_answer = yes ? MsgAnswer::Yes : MsgAnswer::No;

    if (auto *button = main->findChild<QPushButton *>(command))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        main->findChild<QAction *>(command)->trigger();

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, 189);
    QCOMPARE(m_messages.first().title, 0);
    QCOMPARE(m_messages.first().kind, MsgKind::Question);
    if (!yes) {
        QVERIFY(main->isVisible());
        QVERIFY(session->DBaza && session->DBaza->IsConnected());
        return;
    }
    QTRY_VERIFY(!main);
    QTRY_VERIFY(!login);
    QVERIFY(!session->DBaza);
    QVERIFY(!session->Edit);
}

void TestMdlMain::escapeEndsWithoutQuestion_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("focus on a button") << u"cmdResult"_s;
    QTest::newRow("focus in the first-name box") << u"txtMeno"_s;
    QTest::newRow("focus in a performance box") << u"txtAtl_0"_s;
}

void TestMdlMain::escapeEndsWithoutQuestion()
{
    QFETCH(QString, focus);
    MdlMain *session = nullptr;
    QVERIFY(start(session, true));
    QPointer<FrmMain> main = session->frmMain();
    QTRY_VERIFY(main->isActiveWindow());
    auto *target = main->findChild<QWidget *>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(m_messages.isEmpty());
    QTRY_VERIFY(!main);
    QVERIFY(!session->DBaza);
}

void TestMdlMain::closingMainClosesEverything()
{
    MdlMain *session = nullptr;
    QVERIFY(start(session, true));
    QPointer<FrmMain> main = session->frmMain();
    QPointer<FrmLogin> login = session->frmLogin();
    main->findChild<QAction *>(u"mnuPiataci"_s)->trigger();
    QPointer<FrmLimity> limits = session->frmLimity();
    QVERIFY(limits);
    QTRY_VERIFY(limits->isVisible());
    QCOMPARE(limits->windowTitle(), LoadText(199));

    QVERIFY(main->close());
    QVERIFY(m_messages.isEmpty());
    QTRY_VERIFY(!main);
    QTRY_VERIFY(!login);
    QTRY_VERIFY(!limits);
    QVERIFY(!session->DBaza);
    QVERIFY(!session->Edit);
    QVERIFY(!anyWindowVisible());
}

void TestMdlMain::leavingLoginEndsProgram_data()
{
    QTest::addColumn<bool>("endButton");
    QTest::newRow("login End button") << true;
    QTest::newRow("login close box") << false;
}

void TestMdlMain::leavingLoginEndsProgram()
{
    QFETCH(bool, endButton);
    MdlMain *session = nullptr;
    QVERIFY(start(session, false));
    QPointer<FrmMain> main = session->frmMain();
    QPointer<FrmLogin> login = session->frmLogin();
    if (endButton)
        QTest::mouseClick(login->findChild<QPushButton *>(u"cmdEnd"_s), Qt::LeftButton);
    else
        login->close();
    QVERIFY(m_messages.isEmpty());
    QTRY_VERIFY(!main);
    QTRY_VERIFY(!login);
    QVERIFY(!session->DBaza);
    QVERIFY(!anyWindowVisible());
}

void TestMdlMain::clearKeepsHeaderAndChoices()
{
    MdlMain *session = nullptr;
    QVERIFY(start(session, true));
    FrmMain *main = session->frmMain();
    PupilSheet before = main->sheet();
    before.txtMeno = u"Ján"_s;
    before.txtPriezvisko = u"Kráľ"_s;
    before.txtRocnik = u"5"_s;
    before.cmbAtl = {0, 3, 11, -1, 5};
    before.cmbGym = {8, -1, 0, 1, 2};
    before.cmbSport = {20, 0, -1, 4, 7};
    before.txtAtl = {u"9,5"_s, u"12"_s, u""_s, u"x"_s, u"3.2"_s};
    before.txtAtlResult = {u"1"_s, u"0"_s, u""_s, u""_s, u"4"_s};
    before.cmbGymResult = {0, 1, 2, 3, -1};
    before.cmbSportResult = {4, 3, -1, 1, 0};
    before.imgAtl = allRows(RowSign::Good);
    before.imgTeoria = RowSign::Good;
    before.cmbTeoria = 0;
    before.cmbUbory = 0;
    before.imgAtlResult = AreaSign::Passed;
    before.imgUboryResult = AreaSign::Failed;
    before.ImgResult = 3;
    before.ImgNumber = 8;
    main->showSheet(before);

    QTest::mouseClick(main->findChild<QPushButton *>(u"cmdClear"_s), Qt::LeftButton);
    const PupilSheet after = main->sheet();
    QVERIFY(m_messages.isEmpty()); // no question
    QCOMPARE(after.txtMeno, before.txtMeno);
    QCOMPARE(after.txtPriezvisko, before.txtPriezvisko);
    QCOMPARE(after.txtRocnik, before.txtRocnik);
    QCOMPARE(after.cmbAtl, before.cmbAtl);
    QCOMPARE(after.cmbGym, before.cmbGym);
    QCOMPARE(after.cmbSport, before.cmbSport);
    QCOMPARE(after.txtAtl, allRows(QString()));
    QCOMPARE(after.txtAtlResult, allRows(QString()));
    QCOMPARE(after.cmbGymResult, allRows(4));
    QCOMPARE(after.cmbSportResult, allRows(4));
    QCOMPARE(after.cmbTeoria, 4);
    QCOMPARE(after.cmbUbory, 3);
    QCOMPARE(after.imgAtl, allRows(RowSign::Bad));
    QCOMPARE(after.imgTeoria, RowSign::Bad);
    QCOMPARE(after.imgAtlResult, AreaSign::Empty);
    QCOMPARE(after.imgUboryResult, AreaSign::Empty);
    QCOMPARE(after.ImgResult, 0);
    QCOMPARE(after.ImgNumber, 0);
    QCOMPARE(ChoiceList::text(*main->findChild<QComboBox *>(u"cmbGymResult_0"_s)), u"5"_s);
}

void TestMdlMain::evaluateUsesTheLimitTable()
{
    MdlMain *session = nullptr;
    QVERIFY(start(session, true));
    FrmMain *main = session->frmMain();
    PupilSheet sheet = main->sheet();
    sheet.txtRocnik = u"5"_s;
    sheet.cmbAtl[0] = 0; // 60m
    sheet.txtAtl[0] = u"10,1"_s;
    main->showSheet(sheet);
    QTest::mouseClick(main->findChild<QPushButton *>(u"cmdResult"_s), Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(main->findChild<QLineEdit *>(u"txtAtlResult_0"_s)->text(), u"2"_s);
    QVERIFY(session->Edit->LastSql.contains(u"LimityPiataci"_s));
    // Nothing else was passed, so the final mark is 5 with its two pictures.
    const PupilSheet evaluated = main->sheet();
    QCOMPARE(evaluated.ImgResult, 7);
    QCOMPARE(evaluated.ImgNumber, 12);

    // A performance that is no number: message 196, the program goes on. The row marked
    // before it shows its new mark while the message is up.
    sheet = evaluated;
    sheet.txtAtl[0] = u"9"_s;
    sheet.cmbAtl[1] = 0;
    sheet.txtAtl[1] = u"5:53"_s;
    main->showSheet(sheet);
    QString markBehindMessage;
    MessageBoxes::setTestHandler([&](const Message &message) {
        m_messages << message;
        markBehindMessage = main->findChild<QLineEdit *>(u"txtAtlResult_0"_s)->text();
        return MsgAnswer::Ok;
    });
    QTest::mouseClick(main->findChild<QPushButton *>(u"cmdResult"_s), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, 196);
    QCOMPARE(markBehindMessage, u"1"_s);
    QVERIFY(main->isVisible());
}

void TestMdlMain::openPupil(const QString &way, const QString &fileName, const QStringList &header)
{
    FrmMain *main = m_session->frmMain();
    if (way == u"Read") {
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<FrmRead *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *list = dialog->findChild<QListWidget *>(u"File1"_s);
            const QList<QListWidgetItem *> items = list->findItems(fileName, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            list->setCurrentItem(items.first());
            QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOpen"_s), Qt::LeftButton);
        });
        QTest::mouseClick(main->findChild<QPushButton *>(u"cmdRead"_s), Qt::LeftButton);
        return;
    }
    QTableView *table = nullptr;
    int row = 0;
    if (way == u"overview") {
        main->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
        QVERIFY(m_session->frmPrehlad());
        table = m_session->frmPrehlad()->findChild<QTableView *>(u"grdPrehlad"_s);
        const QList<Overview::PupilLine> shown = m_session->frmPrehlad()->shownPupils();
        while (row < shown.size() && shown.at(row).fileName != fileName)
            ++row;
        QVERIFY(row < shown.size());
    } else {
        for (const auto &[name, text] : {std::pair{u"txtMeno"_s, header.at(0)}, {u"txtPriezvisko"_s, header.at(1)},
                                         {u"txtRocnik"_s, header.at(2)}})
            main->findChild<QLineEdit *>(name)->setText(text);
        main->findChild<QAction *>(u"mnuVyvojZiaka"_s)->trigger();
        QVERIFY(m_session->frmVyvoj());
        table = m_session->frmVyvoj()->findChild<QTableView *>(u"grdZaznamy"_s);
    }
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, 0));
    QTest::keyClick(table, Qt::Key_Return);
}

void TestMdlMain::openingShowsOnlyThatPupilsResults_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("performances"); // of the second pupil, 60m each
    QTest::addColumn<QList<int>>("messages");
    QTest::addColumn<QStringList>("marksBehind196"); // the athletics marks on screen while 196 is up
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("signs");
    QTest::addColumn<int>("finalMark");

    // The first pupil ran five times with mark 1 and got the final mark 1. The second ran
    // twice: a 25 that no limit row holds (mark 0, the sign as a new sheet shows it), or a
    // time typed with a colon (message 196, the rows from there on unmarked).
    const QStringList fewer{u"10"_s, u"25"_s, QString(), QString(), QString()};
    const QStringList wrong{u"9"_s, u"5:53"_s, QString(), QString(), QString()};
    const QStringList marked{u"2"_s, u"0"_s, QString(), QString(), QString()};
    const QStringList markedToTheError{u"1"_s, QString(), QString(), QString(), QString()};
    for (const QString &way : {u"Read"_s, u"overview"_s, u"progress"_s}) {
        QTest::addRow("%s, fewer performances", qPrintable(way))
            << way << fewer << QList<int>{187} << QStringList() << marked << u"GBBBB"_s << 2;
        QTest::addRow("%s, fewer performances, message 196", qPrintable(way))
            << way << wrong << QList<int>{196, 187} << markedToTheError << markedToTheError << u"GBBBB"_s << 2;
    }
}

void TestMdlMain::openingShowsOnlyThatPupilsResults()
{
    QFETCH(QString, way);
    QFETCH(QStringList, performances);
    QFETCH(QList<int>, messages);
    QFETCH(QStringList, marksBehind196);
    QFETCH(QStringList, marks);
    QFETCH(QString, signs);
    QFETCH(int, finalMark);

    QVERIFY(m_folder->write(MdbWriter::withEveryLimitTable(ClassFolder::tables())));
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"ivan"_s, u"chovanec"_s, u"7"_s, u"9"_s)}));
    PupilSheet second = ClassFolder::record(u"eva"_s, u"čech"_s, u"7"_s, QString());
    second.cmbAtl = {0, 0, NoChoice, NoChoice, NoChoice};
    std::copy(performances.cbegin(), performances.cend(), second.txtAtl.begin());
    QVERIFY(ClassFolder::save(m_folder->path(), {second}));
    m_session = std::make_unique<MdlMain>(m_folder->path());
    QVERIFY(m_session->Main());
    logIn(*m_session);
    QVERIFY(m_session->frmLogin()->isHidden());
    FrmMain *main = m_session->frmMain();

    openPupil(way, u"ivan_chovanec_7.txt"_s, {u"Ivan"_s, u"Chovanec"_s, u"7"_s});
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(atlMarks(main->sheet()), QStringList(5, u"1"_s));
    QCOMPARE(Evaluation::finalMark(main->sheet()), 1);

    // What the window shows behind each message.
    m_messages.clear();
    QList<PupilSheet> behind;
    MessageBoxes::setTestHandler([&](const Message &message) {
        m_messages << message;
        behind << main->sheet();
        return MsgAnswer::Ok;
    });
    openPupil(way, u"eva_čech_7.txt"_s, {u"Eva"_s, u"Čech"_s, u"7"_s});
    QList<int> shown;
    for (const Message &message : std::as_const(m_messages))
        shown << message.text;
    QCOMPARE(shown, messages);

    const PupilSheet after = main->sheet();
    QCOMPARE(after.txtPriezvisko, u"ČECH"_s);
    QCOMPARE(after.txtAtl[1], performances.at(1));
    QCOMPARE(atlMarks(after), marks);
    QCOMPARE(atlSigns(after), signs);
    QCOMPARE(Evaluation::finalMark(after), finalMark);
    // Everything evaluated is on screen before "Načítané".
    QVERIFY(behind.constLast() == after);
    if (!marksBehind196.isEmpty()) {
        // The values read and the rows marked before the faulty one; nothing decided yet, and
        // nothing of the first pupil.
        const PupilSheet at196 = behind.constFirst();
        QCOMPARE(at196.txtAtl, after.txtAtl);
        QCOMPARE(atlMarks(at196), marksBehind196);
        QCOMPARE(atlSigns(at196), u"GBBBB"_s);
        QCOMPARE(at196.imgAtlResult, AreaSign::Empty);
        QCOMPARE(at196.imgGymResult, AreaSign::Empty);
        QCOMPARE(Evaluation::finalMark(at196), 0);
    }
}

void TestMdlMain::aboutShowsVersionAndFolder()
{
    MdlMain *session = nullptr;
    QVERIFY(start(session, true));
    QPointer<FrmMain> main = session->frmMain();
    main->findChild<QAction *>(u"mnuOPrograme"_s)->trigger();
    QPointer<FrmOPrograme> about = main->findChild<FrmOPrograme *>();
    QVERIFY(about);
    QTRY_VERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), u"O programe"_s);
    QCOMPARE(about->findChild<QLabel *>(u"lblVerzia"_s)->text(), u"Verzia " MORENDA_VERSION ""_s);
    QCOMPARE(about->findChild<QLabel *>(u"lblPriecinok"_s)->text(), m_folder->path());
    QTest::mouseClick(about->findChild<QPushButton *>(u"cmdOk"_s), Qt::LeftButton);
    QTRY_VERIFY(!about);
    QVERIFY(main->isVisible());
    QVERIFY(m_messages.isEmpty());

    // Open while the main window closes: it goes with it.
    main->findChild<QAction *>(u"mnuOPrograme"_s)->trigger();
    about = main->findChild<FrmOPrograme *>();
    QVERIFY(main->close());
    QTRY_VERIFY(!main);
    QTRY_VERIFY(!about);
}

void TestMdlMain::programBinary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // added to offscreen, test answers
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas"); // @FOLDER@ is the program folder
    QTest::addColumn<QString>("fifo");      // a file of the folder that is a FIFO
    const QString noDatabase = u"message 182 title 183 kind 16 detail "_s + LoadText(TextNo::DetailNoDatabase);
    QTest::newRow("no database") << QStringList() << QStringList() << 1 << noDatabase.arg(u"@FOLDER@"_s) << QString();
    QTest::newRow("FIFO as the database")
        << QStringList() << QStringList() << 1
        << u"message 182 title 183 kind 16 detail "_s + LoadText(TextNo::DetailDatabaseNotAFile) << u"morenda.mdb"_s;
    QTest::newRow("FIFO as the settings")
        << QStringList() << QStringList() << 1
        << u"message 182 title 183 kind 16 detail "_s + LoadText(TextNo::DetailSettingsNotAFile) << u"morenda.ini"_s;
    QTest::newRow("folder that does not exist") << QStringList({u"--folder"_s, u"/nonexistent/morenda"_s})
                                                << QStringList() << 2
                                                << u"morenda: Priečinok programu /nonexistent/morenda neexistuje!\n"
                                                   "message 250 title 183 kind 16"_s
                                                << QString();
    // The command line's faults in Slovak, each followed by the usage.
    const QString usage = u"\nmorenda: Použitie: morenda [--folder PRIEČINOK]"_s;
    QTest::newRow("unknown option") << QStringList({u"--fodler"_s, u"/tmp"_s}) << QStringList() << 2
                                    << u"morenda: Neznáma voľba: --fodler"_s + usage << QString();
    QTest::newRow("unknown short option") << QStringList({u"-x"_s}) << QStringList() << 2
                                          << u"morenda: Neznáma voľba: -x"_s + usage << QString();
    QTest::newRow("missing value") << QStringList({u"--folder"_s}) << QStringList() << 2
                                   << u"morenda: Voľbe --folder chýba hodnota."_s + usage << QString();
    QTest::newRow("empty value") << QStringList({u"--folder="_s}) << QStringList() << 2
                                 << u"morenda: Voľbe --folder chýba hodnota."_s + usage << QString();
    QTest::newRow("unexpected argument") << QStringList({u"--folder"_s, u"/tmp"_s, u"navyse"_s}) << QStringList()
                                         << 2 << u"morenda: Nečakaný argument: navyse"_s + usage << QString();
    QTest::newRow("no display") << QStringList() << QStringList({u"QT_QPA_PLATFORM="_s}) << 2
                                << u"morenda: Morenda je program s oknami a potrebuje displej"_s << QString();
}

void TestMdlMain::programBinary()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    QFETCH(QString, fifo);
    if (fifo != u"morenda.ini"_s)
        m_folder->writeSettings(ProgramFolder::databasePassword); // settings, but no database
    if (!fifo.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(m_folder->dir.filePath(fifo)).constData(), 0600), 0);
    stderrHas.replace(u"@FOLDER@"_s, m_folder->path());
    if (arguments.isEmpty())
        arguments = {u"--folder"_s, m_folder->path()};

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"MORENDA_TEST_ANSWER"_s, u"yes"_s);
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    for (const QString &setting : environment) {
        const QString name = setting.section(u'=', 0, 0);
        if (setting.section(u'=', 1).isEmpty())
            env.remove(name);
        else
            env.insert(name, setting.section(u'=', 1));
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(MORENDA_BIN_DIR "/morenda_testswitches"), arguments);
    QVERIFY(program.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    if (!fifo.isEmpty())
        QVERIFY2(clock.elapsed() < 5000, "the program waited on the FIFO");
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(errors.contains(stderrHas), qPrintable(errors));
    QVERIFY2(!errors.contains(u"qt.qpa"_s) && !errors.contains(u"Aborted"_s), qPrintable(errors));
}

QTEST_MAIN(TestMdlMain)
#include "tst_mdlmain.moc"
