#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "atspireader.h"
#include "evaluation/evaluation.h"
#include "overview/frmprehlad.h"
#include "sheetfile/frmread.h"
#include "ui/frmmain.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace {

// The sheet of a pupil as Read shows it: an entry chosen in every list, none of them the
// entry Clear sets.
PupilSheet readSheet()
{
    PupilSheet s;
    s.txtMeno = u"Ľubica"_s;
    s.txtPriezvisko = u"Šťastná"_s;
    s.txtRocnik = u"7"_s;
    for (int r = 0; r < RowsPerArea; ++r) {
        s.cmbAtl[r] = 11 - r;
        s.cmbGym[r] = 8 - r;
        s.cmbGymResult[r] = 1 + r % 3;
        s.cmbSport[r] = 20 - r;
        s.cmbSportResult[r] = 3 - r % 3;
    }
    s.cmbTeoria = 0;
    s.cmbUbory = 1;
    return s;
}

} // namespace

// The windows as a screen reader reads them over the accessibility bus: the program's
// side of the bus answers the reader's calls from this process, the reader asks through a
// connection of its own (tests/ui/atspireader.h).
class TestScreenReader final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowLists_data();
    void mainWindowLists();
    void leavingThePopUp_data();
    void leavingThePopUp();
    void entryChosenWithKeysIsAnnounced();
    void overviewYearList();
    void openDialogFileList();

private:
    // The window's object on the bus, once the window is shown.
    std::optional<AtSpi::Ref> showOnBus(QWidget &window);
    std::optional<AtSpi::Ref> findList(const AtSpi::Ref &window, const QString &label);
    // Shows the window and finds its list with that label on the bus.
    std::optional<AtSpi::Ref> shownList(QWidget &window, const QString &label);
    // The entries of the list's pop-up that the bus says are selected.
    QStringList selectedEntries(const AtSpi::Ref &list);

    std::unique_ptr<AtSpi::Reader> m_reader;
};

void TestScreenReader::initTestCase()
{
    QString error;
    const std::optional<QString> address = AtSpi::busAddress(error);
    if (!address)
        QSKIP(qPrintable(error));
    QVERIFY2(AtSpi::announceScreenReader(error), qPrintable(error));
    m_reader = std::make_unique<AtSpi::Reader>(*address);
    QVERIFY2(m_reader->isConnected(), "no connection to the accessibility bus");
    // The toolkit turns its side on once it hears of the screen reader.
    QTRY_VERIFY2(QAccessible::isActive(),
                 qPrintable(u"the program's side of the accessibility bus stays off on the platform %1"_s.arg(
                     QGuiApplication::platformName())));
}

void TestScreenReader::cleanupTestCase()
{
    m_reader.reset();
}

std::optional<AtSpi::Ref> TestScreenReader::showOnBus(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return std::nullopt;
    std::optional<AtSpi::Ref> top;
    QElapsedTimer waited;
    waited.start();
    while (!(top = m_reader->window(window.windowTitle())) && waited.elapsed() < 5000)
        QTest::qWait(20);
    return top;
}

std::optional<AtSpi::Ref> TestScreenReader::findList(const AtSpi::Ref &window, const QString &label)
{
    // Lists are not walked into: their entries are not what is looked for here.
    for (const AtSpi::Ref &object :
         m_reader->descendants(window, [this](const AtSpi::Ref &o) { return m_reader->role(o) != AtSpi::RoleComboBox; }))
        if (m_reader->role(object) == AtSpi::RoleComboBox && m_reader->description(object) == label)
            return object;
    return std::nullopt;
}

std::optional<AtSpi::Ref> TestScreenReader::shownList(QWidget &window, const QString &label)
{
    const std::optional<AtSpi::Ref> top = showOnBus(window);
    return top ? findList(*top, label) : std::nullopt;
}

QStringList TestScreenReader::selectedEntries(const AtSpi::Ref &list)
{
    QStringList selected;
    for (const AtSpi::Ref &object : m_reader->descendants(list, [](const AtSpi::Ref &) { return true; }))
        if (!(object == list) && m_reader->hasState(object, AtSpi::StateSelected))
            selected << m_reader->name(object);
    return selected;
}

void TestScreenReader::mainWindowLists_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("frame");    // the frame that labels it
    QTest::addColumn<QString>("prepared"); // the entry right after the start, "" for none
    QTest::addColumn<QString>("read");     // after readSheet() is shown
    QTest::addColumn<QString>("cleared");  // after Clear
    const auto row = [](const QString &label, const QString &frame, const QString &prepared, const QString &read,
                        const QString &cleared) {
        QTest::newRow(qPrintable(label)) << label << frame << prepared << read << cleared;
    };
    const QString atletika = u"Atletika:"_s;
    const QString gymnastika = u"Gymnastika:"_s;
    const QString sport = u"Športové hry:"_s;
    row(u"Atletika, disciplína 1"_s, atletika, QString(), u"Skok do výšky"_s, u"Skok do výšky"_s);
    row(u"Atletika, disciplína 2"_s, atletika, QString(), u"Vrh guľou"_s, u"Vrh guľou"_s);
    row(u"Atletika, disciplína 3"_s, atletika, QString(), u"Píp test"_s, u"Píp test"_s);
    row(u"Atletika, disciplína 4"_s, atletika, QString(), u"Ľah - sed"_s, u"Ľah - sed"_s);
    row(u"Atletika, disciplína 5"_s, atletika, QString(), u"Skok do diaľky"_s, u"Skok do diaľky"_s);
    row(u"Gymnastika, disciplína 1"_s, gymnastika, QString(), u"Preskok - skrčka"_s, u"Preskok - skrčka"_s);
    row(u"Gymnastika, disciplína 5"_s, gymnastika, QString(), u"Stojka na rukách"_s, u"Stojka na rukách"_s);
    row(u"Gymnastika, známka 1"_s, gymnastika, QString(), u"2"_s, u"5"_s);
    row(u"Gymnastika, známka 2"_s, gymnastika, QString(), u"3"_s, u"5"_s);
    row(u"Gymnastika, známka 3"_s, gymnastika, QString(), u"4"_s, u"5"_s);
    row(u"Športové hry, disciplína 1"_s, sport, QString(), u"VY - hra"_s, u"VY - hra"_s);
    row(u"Športové hry, disciplína 5"_s, sport, QString(), u"H - hra"_s, u"H - hra"_s);
    row(u"Športové hry, známka 1"_s, sport, QString(), u"4"_s, u"5"_s);
    row(u"Športové hry, známka 2"_s, sport, QString(), u"3"_s, u"5"_s);
    row(u"Športové hry, známka 3"_s, sport, QString(), u"2"_s, u"5"_s);
    row(u"Teória"_s, u"Teória:"_s, u"5"_s, u"1"_s, u"5"_s);
    row(u"Chýbajúce úbory"_s, u"Chýbajúce úbory:"_s, u"3 a viac"_s, u"1"_s, u"3 a viac"_s);
}

void TestScreenReader::mainWindowLists()
{
    QFETCH(QString, label);
    QFETCH(QString, frame);
    QFETCH(QString, prepared);
    QFETCH(QString, read);
    QFETCH(QString, cleared);

    FrmMain window;
    window.InitMainWindow();
    const std::optional<AtSpi::Ref> list = shownList(window, label);
    QVERIFY2(list, qPrintable(u"no list described as \"%1\" on the bus %2"_s.arg(label, m_reader->lastError())));

    QCOMPARE(m_reader->labelledBy(*list), QStringList{frame});
    const auto says = [&](const QString &entry) {
        QCOMPARE(m_reader->name(*list), entry);
        QCOMPARE(m_reader->description(*list), label);
        QCOMPARE(selectedEntries(*list), entry.isEmpty() ? QStringList() : QStringList{entry});
    };
    says(prepared);
    if (QTest::currentTestFailed())
        return;

    window.showSheet(readSheet());
    says(read);
    if (QTest::currentTestFailed())
        return;

    PupilSheet sheet = window.sheet();
    Evaluation::ClearSheet(sheet);
    window.showSheet(sheet);
    says(cleared);
}

// The teacher opens a list and moves through its entries: Enter chooses the entry, Esc
// leaves the list as it was, and the reader is told the same as the screen shows.
void TestScreenReader::leavingThePopUp_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Enter chooses") << Qt::Key_Return << u"3"_s;
    QTest::newRow("Esc keeps the entry") << Qt::Key_Escape << u"5"_s;
}

void TestScreenReader::leavingThePopUp()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, entry);
    FrmMain window;
    window.InitMainWindow();
    const std::optional<AtSpi::Ref> list = shownList(window, u"Teória"_s);
    QVERIFY(list);

    auto *cmbTeoria = window.findChild<QComboBox *>(u"cmbTeoria"_s);
    cmbTeoria->showPopup();
    QTRY_VERIFY(cmbTeoria->view()->isVisible());
    QTest::keyClick(cmbTeoria->view(), Qt::Key_Up);
    QTest::keyClick(cmbTeoria->view(), Qt::Key_Up);
    QCOMPARE(selectedEntries(*list), QStringList{u"3"_s}); // where the teacher stands
    QTest::keyClick(cmbTeoria->view(), key);
    QTRY_VERIFY(!cmbTeoria->view()->isVisible());

    QCOMPARE(cmbTeoria->currentText(), entry);
    QCOMPARE(m_reader->name(*list), entry);
    QTRY_COMPARE(selectedEntries(*list), QStringList{entry});
}

// A reader learns of a new entry of the list it stands on from the name that changes.
void TestScreenReader::entryChosenWithKeysIsAnnounced()
{
    FrmMain window;
    window.InitMainWindow();
    const std::optional<AtSpi::Ref> list = shownList(window, u"Gymnastika, známka 1"_s);
    QVERIFY(list);

    // What a screen reader asks to hear of a list.
    AtSpi::EventSpy names(*m_reader, *list, u"PropertyChange"_s,
                          {u"object:property-change:accessible-name"_s, u"object:value-changed"_s});
    QVERIFY2(names.isListening(), qPrintable(m_reader->lastError()));
    auto *cmbGymResult = window.findChild<QComboBox *>(u"cmbGymResult_0"_s);
    cmbGymResult->setFocus();
    QTest::keyClick(cmbGymResult, Qt::Key_Down); // nothing chosen: the first entry
    QTest::keyClick(cmbGymResult, Qt::Key_Down);
    QTRY_COMPARE(names.values(u"accessible-name"_s), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(m_reader->name(*list), u"2"_s);
    QCOMPARE(m_reader->description(*list), u"Gymnastika, známka 1"_s);
}

// The year list of the class overview, also when the class is read again and the chosen
// year stays.
void TestScreenReader::overviewYearList()
{
    Overview::ClassOverview overview;
    for (const QString &year : {u"6"_s, u"7"_s}) {
        Overview::PupilLine pupil;
        pupil.meno = u"eva"_s;
        pupil.priezvisko = u"čech"_s;
        pupil.rocnik = year;
        pupil.fileName = u"eva_čech_%1.txt"_s.arg(year);
        overview.pupils << pupil;
    }
    FrmPrehlad window;
    window.showClass(overview, u"trieda"_s);
    const std::optional<AtSpi::Ref> list = shownList(window, LoadText(155));
    QVERIFY2(list, "no list described as the year on the bus");
    QCOMPARE(m_reader->name(*list), LoadText(TextNo::OverviewAllYears));
    QCOMPARE(selectedEntries(*list), QStringList{LoadText(TextNo::OverviewAllYears)});

    auto *cmbRocnik = window.findChild<QComboBox *>(u"cmbRocnik"_s);
    cmbRocnik->setCurrentIndex(cmbRocnik->findData(u"7"_s));
    const QString seventh = cmbRocnik->currentText();
    QCOMPARE(m_reader->name(*list), seventh);

    window.showClass(overview, u"trieda"_s);
    QCOMPARE(cmbRocnik->currentText(), seventh);
    QCOMPARE(m_reader->name(*list), seventh);
    QCOMPARE(selectedEntries(*list), QStringList{seventh});
    QCOMPARE(m_reader->description(*list), LoadText(155));
}

// The open dialog's list has no caption on screen: it is named for the reader, and the file
// the teacher picks is its selected entry, the one Open reads.
void TestScreenReader::openDialogFileList()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString &name : {u"eva_čech_7.txt"_s, u"ivan_chovanec_7.txt"_s}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FrmRead dialog(folder.path());
    const std::optional<AtSpi::Ref> top = showOnBus(dialog);
    QVERIFY2(top, "the open dialog is not on the bus");
    std::optional<AtSpi::Ref> list;
    for (const AtSpi::Ref &object : m_reader->descendants(*top, [](const AtSpi::Ref &) { return true; }))
        if (m_reader->role(object) == AtSpi::RoleList)
            list = object;
    QVERIFY2(list, "no list in the open dialog on the bus");
    QCOMPARE(m_reader->name(*list), LoadText(TextNo::SpokenFileList));
    QCOMPARE(selectedEntries(*list), QStringList());

    auto *file1 = dialog.findChild<QListWidget *>(u"File1"_s);
    QListWidgetItem *ivan = file1->findItems(u"ivan_chovanec_7.txt"_s, Qt::MatchExactly).value(0);
    QVERIFY(ivan);
    QTRY_VERIFY(file1->visualItemRect(ivan).isValid()); // the list lays out its files in batches
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, file1->visualItemRect(ivan).center());
    QCOMPARE(dialog.selectedFileName(), u"ivan_chovanec_7.txt"_s);
    QCOMPARE(selectedEntries(*list), QStringList{dialog.selectedFileName()});
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
