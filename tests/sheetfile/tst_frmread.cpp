#include "sheetfile/frmread.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<SheetFile::Header>)

namespace {

struct Recorder
{
    QList<int> texts;
    MessageSink sink()
    {
        return [this](const Message &m) {
            texts << m.text;
            return MsgAnswer::Ok;
        };
    }
};

void touch(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the user does in the dialog once it is up.
using Action = std::function<void(FrmRead &)>;

void selectFile(FrmRead &dialog, const QString &name)
{
    auto *list = dialog.findChild<QListWidget *>(u"File1"_s);
    const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    QCOMPARE(dialog.selectedFileName(), name);
}

void click(FrmRead &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

// Runs the Read command and acts in its dialog as soon as the dialog shows.
void runRead(PupilSheet &sheet, const QString &folder, QString &last, Recorder &recorder, int &evaluated,
             const Action &action)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FrmRead *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        acted = true;
        action(*dialog);
        // A step that failed must not leave the modal loop running.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    SheetFile::ReadCommand(nullptr, sheet, folder, last, recorder.sink(), [&](PupilSheet &) { ++evaluated; });
    QVERIFY(acted);
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestFrmRead final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void headerFromFileName_data();
    void headerFromFileName();
    void listsTextFilesOnly();
    void window();
    void openReadsTheChosenFile();
    void closingWithoutAChoiceChangesNothing_data();
    void closingWithoutAChoiceChangesNothing();
    void nameThatGivesNoHeader();
    void windowsNamedFile();

private:
    QTemporaryDir m_dir;
};

void TestFrmRead::init()
{
    SheetFile::ReadConfirmed = 0;
    SheetFile::ReadFileName.clear();
}

void TestFrmRead::headerFromFileName_data()
{
    using Header = SheetFile::Header;
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<std::optional<Header>>("header");

    QTest::newRow("accented names in upper case")
        << u"vzor_šablóna_7.txt"_s << std::optional(Header{u"VZOR"_s, u"ŠABLÓNA"_s, u"7"_s});
    QTest::newRow("surname with an underscore stays whole")
        << u"vzor_prvá_druhá_8.txt"_s << std::optional(Header{u"VZOR"_s, u"PRVÁ_DRUHÁ"_s, u"8"_s});
    QTest::newRow("first name with an underscore splits early")
        << u"a_b_c_7.txt"_s << std::optional(Header{u"A"_s, u"B_C"_s, u"7"_s});
    QTest::newRow("two-character year gives its last character")
        << u"x_y_10.txt"_s << std::optional(Header{u"X"_s, u"Y_"_s, u"0"_s});
    QTest::newRow("empty names") << u"__7.txt"_s << std::optional(Header{QString(), QString(), u"7"_s});
    QTest::newRow("extension in capitals") << u"ľuboš_ťava_9.TXT"_s
                                           << std::optional(Header{u"ĽUBOŠ"_s, u"ŤAVA"_s, u"9"_s});
    QTest::newRow("no underscore to split at") << u"readme.txt"_s << std::optional<Header>();
    QTest::newRow("only the year's underscore") << u"a_7.txt"_s << std::optional<Header>();
    QTest::newRow("too short for a year") << u"_.txt"_s << std::optional<Header>();
    QTest::newRow("extension alone") << u".txt"_s << std::optional<Header>();
}

void TestFrmRead::headerFromFileName()
{
    QFETCH(QString, fileName);
    QFETCH(std::optional<SheetFile::Header>, header);
    const std::optional<SheetFile::Header> got = SheetFile::headerFromFileName(fileName);
    QCOMPARE(got.has_value(), header.has_value());
    if (header) {
        QCOMPARE(got->txtMeno, header->txtMeno);
        QCOMPARE(got->txtPriezvisko, header->txtPriezvisko);
        QCOMPARE(got->txtRocnik, header->txtRocnik);
    }
}

void TestFrmRead::listsTextFilesOnly()
{
    QTemporaryDir dir;
    for (const QString &name : {u"b.TXT"_s, u"a_b_7.txt"_s, u"C.Txt"_s, u"notes.csv"_s, u".skryté.txt"_s,
                                u"txt"_s, u"a.txt.bak"_s})
        touch(dir.filePath(name));
    QVERIFY(QDir(dir.path()).mkdir(u"folder.txt"_s));
    // Links count as what they lead to: a file is listed, a folder, nothing or a FIFO is not.
    QVERIFY(QFile::link(dir.filePath(u"a_b_7.txt"_s), dir.filePath(u"odkaz_b_7.txt"_s)));
    QVERIFY(QFile::link(dir.filePath(u"folder.txt"_s), dir.filePath(u"odkaz_priečinok_7.txt"_s)));
    QVERIFY(QFile::link(dir.filePath(u"nikde.txt"_s), dir.filePath(u"odkaz_nikam_7.txt"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"rura_b_7.txt"_s)).constData(), 0600), 0);

    const QStringList expected{u".skryté.txt"_s, u"a_b_7.txt"_s, u"b.TXT"_s, u"C.Txt"_s, u"odkaz_b_7.txt"_s};
    QCOMPARE(SheetFile::listedFileNames(dir.path()), expected);

    FrmRead dialog(dir.path());
    auto *list = dialog.findChild<QListWidget *>(u"File1"_s);
    QVERIFY(list);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    QCOMPARE(shown, expected);
    QCOMPARE(dialog.selectedFileName(), QString());
}

void TestFrmRead::window()
{
    FrmRead dialog(m_dir.path());
    QCOMPARE(dialog.windowTitle(), u"Open"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"cmdOpen"_s)->text(), u"Open"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"cmdCancel"_s)->text(), u"Cancel"_s);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.size(), QSize(2655 / 15, 3600 / 15));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool); // no task bar entry
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Neither Enter nor Esc closes the dialog; only the buttons and the close box do.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
}

void TestFrmRead::openReadsTheChosenFile()
{
    QTemporaryDir dir;
    PupilSheet saved;
    saved.txtMeno = u"Ľubo"_s;
    saved.txtPriezvisko = u"Prvá_Druhá"_s;
    saved.txtRocnik = u"8"_s;
    saved.txtAtl[2] = u"4,05"_s;
    saved.cmbSport[1] = 20;
    QString last;
    SheetFile::SaveSheet(saved, dir.path(), last, {});
    touch(dir.filePath(u"readme.txt"_s));

    PupilSheet sheet;
    sheet.txtMeno = u"Iný"_s;
    Recorder recorder;
    int evaluated = 0;
    last.clear();
    runRead(sheet, dir.path(), last, recorder, evaluated, [](FrmRead &dialog) {
        selectFile(dialog, u"ľubo_prvá_druhá_8.txt"_s);
        click(dialog, "cmdOpen");
    });

    QCOMPARE(SheetFile::ReadConfirmed, quint8(1));
    QCOMPARE(SheetFile::ReadFileName, u"ľubo_prvá_druhá_8.txt"_s);
    QCOMPARE(recorder.texts, QList<int>{187});
    QCOMPARE(evaluated, 1);
    QCOMPARE(last, dir.filePath(u"ľubo_prvá_druhá_8.txt"_s));
    QCOMPARE(sheet.txtMeno, u"ĽUBO"_s);
    QCOMPARE(sheet.txtPriezvisko, u"PRVÁ_DRUHÁ"_s);
    QCOMPARE(sheet.txtRocnik, u"8"_s);
    QCOMPARE(sheet.txtAtl, saved.txtAtl);
    QCOMPARE(sheet.cmbSport, saved.cmbSport);
}

void TestFrmRead::closingWithoutAChoiceChangesNothing_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<quint8>("confirmed");
    QTest::addColumn<QString>("fileName");

    const QString name = u"vzor_šablóna_7.txt"_s;
    QTest::newRow("Cancel") << Action([](FrmRead &d) { click(d, "cmdCancel"); }) << quint8(0) << QString();
    QTest::newRow("Cancel with a file selected") << Action([name](FrmRead &d) {
        selectFile(d, name);
        click(d, "cmdCancel");
    }) << quint8(0) << name;
    QTest::newRow("close box with a file selected") << Action([name](FrmRead &d) {
        selectFile(d, name);
        QVERIFY(d.close());
    }) << quint8(0) << name;
    QTest::newRow("Open without a selection") << Action([](FrmRead &d) { click(d, "cmdOpen"); }) << quint8(1)
                                              << QString();
}

void TestFrmRead::closingWithoutAChoiceChangesNothing()
{
    QFETCH(Action, action);
    QFETCH(quint8, confirmed);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    PupilSheet stored;
    stored.txtMeno = u"vzor"_s;
    stored.txtPriezvisko = u"šablóna"_s;
    stored.txtRocnik = u"7"_s;
    stored.txtAtl[0] = u"9.1"_s;
    QString last;
    SheetFile::SaveSheet(stored, dir.path(), last, {});

    // As after an earlier read through Open: a stale confirmation must not decide this one.
    SheetFile::ReadConfirmed = 1;
    SheetFile::ReadFileName = u"vzor_šablóna_7.txt"_s;
    PupilSheet sheet;
    sheet.txtMeno = u"Iná"_s;
    sheet.txtAtl[0] = u"12"_s;
    const PupilSheet before = sheet;
    Recorder recorder;
    int evaluated = 0;
    last = u"before"_s;
    runRead(sheet, dir.path(), last, recorder, evaluated, action);

    QCOMPARE(SheetFile::ReadConfirmed, confirmed);
    QCOMPARE(SheetFile::ReadFileName, fileName);
    QCOMPARE(sheet, before);
    QVERIFY(recorder.texts.isEmpty());
    QCOMPARE(evaluated, 0);
    QCOMPARE(last, u"before"_s);
}

void TestFrmRead::nameThatGivesNoHeader()
{
    QTemporaryDir dir;
    touch(dir.filePath(u"readme.txt"_s), "\"a\"\r\n");
    PupilSheet sheet;
    sheet.txtMeno = u"Iná"_s;
    sheet.txtPriezvisko = u"Žiačka"_s;
    sheet.txtRocnik = u"6"_s;
    const PupilSheet before = sheet;
    Recorder recorder;
    int evaluated = 0;
    QString last;
    runRead(sheet, dir.path(), last, recorder, evaluated, [](FrmRead &dialog) {
        selectFile(dialog, u"readme.txt"_s);
        click(dialog, "cmdOpen");
    });
    QCOMPARE(recorder.texts, QList<int>{216});
    QCOMPARE(sheet, before);
    QCOMPARE(evaluated, 0);
}

void TestFrmRead::windowsNamedFile()
{
    // ján_šimko_7.txt with its name in Windows-1250 bytes, as a copy from Windows keeps it.
    QTemporaryDir dir;
    const QByteArray native = QFile::encodeName(dir.path()) + "/j\xe1n_\x9aimko_7.txt";
    PupilSheet saved;
    saved.txtMeno = u"Ján"_s;
    saved.txtPriezvisko = u"Šimko"_s;
    saved.txtRocnik = u"7"_s;
    saved.txtAtl[0] = u"9,5"_s;
    const QByteArray record = SheetFile::encodeRecord(saved).bytes;
    {
        std::FILE *file = std::fopen(native.constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(record.constData(), 1, std::size_t(record.size()), file), std::size_t(record.size()));
        std::fclose(file);
    }
    const QString shown = u"ján_šimko_7.txt"_s;
    QCOMPARE(SheetFile::listedFileNames(dir.path()), QStringList{shown});

    PupilSheet sheet;
    Recorder recorder;
    int evaluated = 0;
    QString last;
    runRead(sheet, dir.path(), last, recorder, evaluated, [&](FrmRead &dialog) {
        selectFile(dialog, shown);
        click(dialog, "cmdOpen");
    });
    QCOMPARE(recorder.texts, QList<int>{187});
    QCOMPARE(sheet.txtPriezvisko, u"ŠIMKO"_s);
    QCOMPARE(sheet.txtAtl[0], u"9,5"_s);
    QCOMPARE(last, dir.filePath(shown));

    // A save for the pupil goes on in the same file; no second file appears.
    SheetFile::SaveSheet(sheet, dir.path(), last, recorder.sink());
    QCOMPARE(recorder.texts, (QList<int>{187, 184}));
    QCOMPARE(SheetFile::listedFileNames(dir.path()), QStringList{shown});
    QFile file;
    QVERIFY(file.open(std::fopen(native.constData(), "rb"), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(file.readAll(), record + SheetFile::encodeRecord(sheet).bytes);
    // A name that is no UTF-8 is beyond QTemporaryDir's own removal.
    QCOMPARE(::unlink(native.constData()), 0);
}

QTEST_MAIN(TestFrmRead)
#include "tst_frmread.moc"
