#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "../overview/classfolder.h"
#include "../shell/login.h"
#include "overview/frmprehlad.h"
#include "report/pdfpages.h"
#include "schoolinfo/frmudajeskoly.h"
#include "shell/mdlmain.h"
#include "texts/texttable.h"
#include "ui/messageboxes.h"

using namespace Qt::StringLiterals;

// The window "Údaje školy" as the teacher opens it from the menu "Prehľady", on a real
// folder and database: what it keeps goes into the printouts, and what it cannot keep is
// said while the window stays open with what was typed.
class TestFrmUdajeSkoly final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setOnceForEveryPrintout();
    void settingsThatCannotBeWritten();

private:
    FrmUdajeSkoly *openWindow();
    QString ini() const { return QDir(m_folder->path()).filePath(u"morenda.ini"_s); }

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
    QList<Message> m_messages;
};

void TestFrmUdajeSkoly::init()
{
    m_messages.clear();
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message;
        return MsgAnswer::Ok;
    });
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->write(MdbWriter::withEveryLimitTable(ClassFolder::tables())));
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"9"_s)}));
    m_session = std::make_unique<MdlMain>(m_folder->path());
    QVERIFY(m_session->Main());
    QVERIFY(logIn(*m_session));
}

void TestFrmUdajeSkoly::cleanup()
{
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

FrmUdajeSkoly *TestFrmUdajeSkoly::openWindow()
{
    auto *entry = m_session->frmMain()->findChild<QAction *>(u"mnuUdajeSkoly"_s);
    if (!entry || entry->text() != u"Ú&daje školy…"_s)
        return nullptr;
    entry->trigger();
    FrmUdajeSkoly *window = m_session->frmUdajeSkoly();
    return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

void TestFrmUdajeSkoly::setOnceForEveryPrintout()
{
    const QByteArray database = [this] {
        QFile file(ini());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    FrmUdajeSkoly *window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Údaje školy"_s);
    QVERIFY(window->findChild<QLabel *>(u"lblSkolskyRok"_s)->text().contains(PdfPages::schoolYear(QDate::currentDate())));
    auto *school = window->findChild<QLineEdit *>(u"txtSkola"_s);
    auto *teacher = window->findChild<QLineEdit *>(u"txtVyucujuci"_s);
    QVERIFY(school->text().isEmpty() && teacher->text().isEmpty());
    school->setText(u"ZŠ Ľudovíta Štúra, Mierová 5"_s); // keyClicks knows no "Ľ"
    teacher->setText(u"Mgr. Jana Nová"_s);
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdUlozit"_s), Qt::LeftButton);
    QTRY_VERIFY(!m_session->frmUdajeSkoly());
    QVERIFY(m_messages.isEmpty());

    // The database's settings as they were, the school's after them: the program still opens.
    QFile file(ini());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(database));
    MdlMain again(m_folder->path());
    QVERIFY(again.Main());
    // Opened again, the window shows what it keeps.
    window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->findChild<QLineEdit *>(u"txtSkola"_s)->text(), u"ZŠ Ľudovíta Štúra, Mierová 5"_s);
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdZrusit"_s), Qt::LeftButton);

    // The class overview's printout names them, without the folder's name.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup.sh installs it");
    m_session->frmMain()->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
    QVERIFY(m_session->frmPrehlad());
    QTemporaryDir out;
    QVERIFY(m_session->frmPrehlad()->exportPdf(out.filePath(u"trieda.pdf"_s)));
    const QString page = ClassFolder::pdfPages(out.filePath(u"trieda.pdf"_s)).value(0);
    QVERIFY2(page.contains(u"ZŠ Ľudovíta Štúra, Mierová 5"_s) && page.contains(u"Vyučujúci: Mgr. Jana Nová"_s)
                 && !page.contains(QDir(m_folder->path()).dirName()),
             qPrintable(page));
}

void TestFrmUdajeSkoly::settingsThatCannotBeWritten()
{
    // Since the program started, a folder has taken the settings' place.
    QVERIFY(QFile::rename(ini(), ini() + u".old"_s));
    QVERIFY(QDir(m_folder->path()).mkdir(u"morenda.ini"_s));
    FrmUdajeSkoly *window = openWindow();
    QVERIFY(window);
    auto *school = window->findChild<QLineEdit *>(u"txtSkola"_s);
    school->setText(u"ZŠ Mierová 5"_s);
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdUlozit"_s), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.constFirst().kind, MsgKind::Error);
    QCOMPARE(m_messages.constFirst().text, 448);
    QCOMPARE(m_messages.constFirst().detail, LoadText(240));
    // Nothing typed is lost: the window waits for the teacher.
    QVERIFY(window->isVisible());
    QCOMPARE(school->text(), u"ZŠ Mierová 5"_s);
    QVERIFY(QFileInfo(ini()).isDir());
}

QTEST_MAIN(TestFrmUdajeSkoly)
#include "tst_frmudajeskoly.moc"
