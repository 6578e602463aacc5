#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../shell/login.h"
#include "../shell/programfolder.h"
#include "sheetfile/frmread.h"
#include "shell/mdlmain.h"
#include "ui/messageboxes.h"

using namespace Qt::StringLiterals;

// Save and Read as the user runs them in the main window, on a real database file.
class TestSheetCommands final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveThenReadThroughTheDialog();

private:
    // Acts in the open dialog once the Read command has shown it.
    void inDialog(const std::function<void(FrmRead &)> &action);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
    QList<int> m_messages;
};

void TestSheetCommands::init()
{
    m_messages.clear();
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message.text;
        return MsgAnswer::Ok;
    });
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->write(MdbWriter::withEveryLimitTable({
        MdbWriter::passwordTable(passwordRows({u"telocvik"_s})),
        MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 1, 0.0, 9.5}, {u"60"_s, 2, 9.6, 10.5}}),
    })));
    m_session = std::make_unique<MdlMain>(m_folder->path());
    QVERIFY(m_session->Main());
    QVERIFY(logIn(*m_session));
}

void TestSheetCommands::cleanup()
{
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

void TestSheetCommands::inDialog(const std::function<void(FrmRead &)> &action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<FrmRead *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

void TestSheetCommands::saveThenReadThroughTheDialog()
{
    FrmMain *main = m_session->frmMain();
    PupilSheet sheet = main->sheet();
    sheet.txtMeno = u"Vzor"_s;
    sheet.txtPriezvisko = u"Šablóna"_s;
    sheet.txtRocnik = u"5"_s;
    sheet.cmbAtl[0] = 0; // 60m
    sheet.txtAtl[0] = u"10,1"_s;
    sheet.cmbGymResult[2] = 1;
    main->showSheet(sheet);
    const PupilSheet saved = main->sheet();

    QTest::mouseClick(main->findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    main->findChild<QAction *>(u"mnuSave"_s)->trigger();
    const QString path = QDir(m_folder->path()).filePath(u"vzor_šablóna_5.txt"_s);
    QCOMPARE(m_messages, (QList<int>{184, 184}));
    QCOMPARE(m_session->Edit->LastFileName, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray record = SheetFile::encodeRecord(saved).bytes;
    QCOMPARE(file.readAll(), record + record);

    // Another pupil on screen; the dialog brings the saved one back and evaluates it.
    sheet = PupilSheet();
    sheet.txtMeno = u"Iný"_s;
    main->showSheet(sheet);
    inDialog([](FrmRead &dialog) {
        auto *list = dialog.findChild<QListWidget *>(u"File1"_s);
        const QList<QListWidgetItem *> items = list->findItems(u"vzor_šablóna_5.txt"_s, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdOpen"_s), Qt::LeftButton);
    });
    QTest::mouseClick(main->findChild<QPushButton *>(u"cmdRead"_s), Qt::LeftButton);

    QCOMPARE(m_messages, (QList<int>{184, 184, 187}));
    const PupilSheet read = main->sheet();
    QCOMPARE(read.txtMeno, u"VZOR"_s);
    QCOMPARE(read.txtPriezvisko, u"ŠABLÓNA"_s);
    QCOMPARE(read.txtRocnik, u"5"_s);
    QCOMPARE(read.txtAtl, saved.txtAtl);
    QCOMPARE(read.cmbGymResult, saved.cmbGymResult);
    QCOMPARE(read.txtAtlResult[0], u"2"_s); // looked up in the limit table of year 5
    QCOMPARE(read.ImgNumber, 12);           // final mark 5: most areas were not passed
    QVERIFY(!m_session->frmRead());

    // The close box of a second Read leaves everything as the first one left it.
    inDialog([](FrmRead &dialog) { QVERIFY(dialog.close()); });
    main->findChild<QAction *>(u"mnuRead"_s)->trigger();
    QCOMPARE(m_messages.size(), 3);
    QCOMPARE(main->sheet(), read);
}

QTEST_MAIN(TestSheetCommands)
#include "tst_sheetcommands.moc"
