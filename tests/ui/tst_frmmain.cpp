#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "evaluation/sheetlists.h"
#include "ui/choicelist.h"
#include "ui/frmmain.h"
#include "ui/pictures.h"
#include "ui/statusbar.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace {

QString rowName(const char *name, int r)
{
    return u"%1_%2"_s.arg(QLatin1String(name)).arg(r);
}

QStringList rowControls()
{
    QStringList names;
    for (const char *name : {"cmbAtl", "txtAtl", "txtAtlResult", "imgAtl", "cmbGym", "cmbGymResult", "imgGym",
                             "cmbSport", "cmbSportResult", "imgSport", "LblLegenda1"})
        for (int r = 0; r < RowsPerArea; ++r)
            names << rowName(name, r);
    return names;
}

const QStringList rowSigns = [] {
    QStringList names;
    for (int r = 0; r < RowsPerArea; ++r)
        names << rowName("imgAtl", r) << rowName("imgGym", r) << rowName("imgSport", r);
    return names << u"imgTeoria"_s << u"imgUbory"_s;
}();

const QStringList emptyPictures = {u"imgAtlResult"_s, u"imgGymResult"_s, u"imgSportResult"_s,
                                   u"imgTeoriaResult"_s, u"imgUboryResult"_s, u"ImgResult"_s, u"ImgNumber"_s};

// A sheet with something other than the default in every field.
PupilSheet fullSheet()
{
    PupilSheet s;
    s.txtMeno = u"Ľubica"_s;
    s.txtPriezvisko = u"Šťastná"_s;
    s.txtRocnik = u"7"_s;
    for (int r = 0; r < RowsPerArea; ++r) {
        s.cmbAtl[r] = 11 - r;
        s.txtAtl[r] = u"10,%1"_s.arg(r);
        s.txtAtlResult[r] = QString::number(r);
        s.imgAtl[r] = r % 2 ? RowSign::Good : RowSign::Bad;
        s.cmbGym[r] = 8 - r;
        s.cmbGymResult[r] = r;
        s.imgGym[r] = RowSign::Good;
        s.cmbSport[r] = 20 - r;
        s.cmbSportResult[r] = 4 - r;
        s.imgSport[r] = r == 2 ? RowSign::Good : RowSign::Bad;
    }
    s.cmbTeoria = 0;
    s.imgTeoria = RowSign::Good;
    s.cmbUbory = 1;
    s.imgUbory = RowSign::Good;
    s.imgAtlResult = AreaSign::Passed;
    s.imgGymResult = AreaSign::Failed;
    s.imgSportResult = AreaSign::Passed;
    s.imgTeoriaResult = AreaSign::Empty;
    s.imgUboryResult = AreaSign::Failed;
    s.ImgResult = 4;
    s.ImgNumber = 9;
    return s;
}

} // namespace

class TestFrmMain final : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void everyRowControlExists();
    void fonts_data();
    void fonts();
    void designedState();
    void listsAfterInit_data();
    void listsAfterInit();
    void initRunsOnce();
    void captionsAndHints();
    void menus();
    void sheetRoundTrip();
    void showSheetShowsPictures();
    void positionsOutsideAListShowNothing();
    void accessibleNames_data();
    void accessibleNames();
    void commands_data();
    void commands();
    void escapeCloses_data();
    void escapeCloses();
    void otherKeysStayWithControls();
    void resizingKeepsPlaces();
};

void TestFrmMain::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    const auto row = [](const char *name, const char *parent, int x, int y, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << QRect(x, y, w, h);
    };
    row("fraHlavicka", "centralWidget", 120, 120, 6375, 1335);
    row("fraName", "fraHlavicka", 240, 480, 1575, 615);
    row("txtMeno", "fraName", 120, 240, 1335, 285);
    row("fraPriezvisko", "fraHlavicka", 1920, 480, 1575, 615);
    row("txtPriezvisko", "fraPriezvisko", 120, 240, 1335, 285);
    row("fraRocnik", "fraHlavicka", 3600, 480, 1215, 615);
    row("txtRocnik", "fraRocnik", 120, 240, 975, 285);
    row("cmdRead", "fraHlavicka", 4920, 600, 1215, 495);
    row("FraTabulka", "centralWidget", 120, 1560, 12855, 7215);
    row("FraAtletika", "FraTabulka", 120, 360, 6255, 2655);
    row("Label1_0", "FraAtletika", 600, 480, 855, 255);
    row("Label2_0", "FraAtletika", 2400, 480, 495, 255);
    row("cmbAtl_0", "FraAtletika", 120, 720, 1815, 315);
    row("txtAtl_3", "FraAtletika", 2040, 1800, 1215, 285);
    row("txtAtlResult_4", "FraAtletika", 3360, 2160, 255, 285);
    row("imgAtl_1", "FraAtletika", 3720, 1080, 240, 240);
    row("imgAtlResult", "FraAtletika", 4800, 960, 720, 720);
    row("FraGymnastika", "FraTabulka", 6480, 360, 6255, 2655);
    row("Label1_2", "FraGymnastika", 600, 480, 855, 255);
    row("Label2_1", "FraGymnastika", 2280, 480, 615, 255);
    row("cmbGym_2", "FraGymnastika", 120, 1440, 1815, 315);
    row("cmbGymResult_4", "FraGymnastika", 2160, 2160, 975, 315);
    row("imgGym_0", "FraGymnastika", 3840, 720, 240, 240);
    row("imgGymResult", "FraGymnastika", 4800, 960, 735, 735);
    row("FraSport", "FraTabulka", 120, 3120, 6255, 2655);
    row("Label1_1", "FraSport", 600, 480, 855, 255);
    row("Label2_2", "FraSport", 2280, 480, 735, 255);
    row("cmbSport_1", "FraSport", 120, 1080, 1815, 315);
    row("cmbSportResult_3", "FraSport", 2160, 1800, 975, 315);
    row("imgSport_4", "FraSport", 3720, 2160, 240, 240);
    row("imgSportResult", "FraSport", 4800, 960, 735, 735);
    row("FraTeoria", "FraTabulka", 6480, 3360, 3135, 1095);
    row("cmbTeoria", "FraTeoria", 120, 480, 1455, 315);
    row("imgTeoria", "FraTeoria", 1800, 480, 240, 240);
    row("imgTeoriaResult", "FraTeoria", 2280, 240, 735, 735);
    row("FraUbory", "FraTabulka", 6480, 4680, 3135, 1095);
    row("cmbUbory", "FraUbory", 120, 480, 1455, 315);
    row("imgUbory", "FraUbory", 1800, 480, 240, 240);
    row("imgUboryResult", "FraUbory", 2280, 240, 735, 735);
    row("FrmResult", "FraTabulka", 9720, 3120, 3015, 2655);
    row("ImgNumber", "FrmResult", 120, 600, 975, 1695);
    row("ImgResult", "FrmResult", 1200, 480, 1575, 1935);
    row("cmdResult", "FraTabulka", 9840, 6000, 1575, 1095);
    row("LblLegenda1_0", "FraTabulka", 240, 5880, 1575, 375);
    row("LblLegenda1_1", "FraTabulka", 240, 6120, 1575, 255);
    row("LblLegenda1_2", "FraTabulka", 240, 6360, 1575, 375);
    row("Label3", "FraTabulka", 2280, 5880, 7335, 255);
    row("Label7", "FraTabulka", 2280, 6840, 7335, 255);
    row("cmdSave", "centralWidget", 11640, 7560, 1095, 375);
    row("cmdClear", "centralWidget", 11640, 7920, 1095, 375);
    row("cmdEnd", "centralWidget", 11640, 8280, 1095, 375);
}

void TestFrmMain::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    FrmMain window;
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void TestFrmMain::everyRowControlExists()
{
    FrmMain window;
    for (const QString &name : rowControls())
        QVERIFY2(window.findChild<QWidget *>(name), qPrintable(name));
    // Client area 13080 x 9150 twips: the table area above a 375-twip status bar.
    QCOMPARE(window.centralWidget()->size(), QSize(872, 585));
    QCOMPARE(window.Stb()->objectName(), u"Stb"_s);
    QCOMPARE(window.Stb()->height(), 25);
    QCOMPARE(window.Stb()->panelCount(), 3);
    QVERIFY(!window.windowIcon().isNull());
    for (auto *list : window.findChildren<QComboBox *>())
        QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
    for (auto *box : window.findChildren<QLineEdit *>()) {
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->echoMode(), QLineEdit::Normal);
    }
}

void TestFrmMain::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    for (const char *name : {"fraHlavicka", "cmdRead", "FraTabulka", "cmdSave", "cmdClear", "cmdEnd"})
        QTest::newRow(name) << QString::fromLatin1(name) << 8.25 << true;
    QTest::newRow("FrmResult") << u"FrmResult"_s << 12.0 << true;
    QTest::newRow("cmdResult") << u"cmdResult"_s << 12.0 << true;
    // A frame's font is for its caption: what stands inside keeps the default.
    QTest::newRow("frame inside a bold frame") << u"fraName"_s << 8.25 << false;
    QTest::newRow("box inside a bold frame") << u"txtMeno"_s << 8.25 << false;
    QTest::newRow("list inside the table") << u"cmbAtl_0"_s << 8.25 << false;
}

void TestFrmMain::fonts()
{
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    FrmMain window;
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->font().family(), u"Arial"_s);
    QCOMPARE(control->font().pointSizeF(), points);
    QCOMPARE(control->font().bold(), bold);
}

void TestFrmMain::designedState()
{
    FrmMain window;
    for (const QString &name : rowSigns) {
        auto *sign = window.findChild<QLabel *>(name);
        QVERIFY2(sign, qPrintable(name));
        QCOMPARE(Pictures::shownEntry(*sign), Pictures::RowBad);
        QCOMPARE(sign->pixmap().deviceIndependentSize().toSize(), QSize(16, 16));
    }
    for (const QString &name : emptyPictures) {
        auto *picture = window.findChild<QLabel *>(name);
        QVERIFY(picture->pixmap().isNull());
    }
    for (auto *list : window.findChildren<QComboBox *>())
        QCOMPARE(list->count(), 0);
    for (auto *box : window.findChildren<QLineEdit *>())
        QVERIFY(box->text().isEmpty());
    const PupilSheet designed = window.sheet();
    QCOMPARE(designed.cmbTeoria, -1); // the lists are filled by InitMainWindow
    QCOMPARE(designed.imgAtl, allRows(RowSign::Bad));
}

void TestFrmMain::listsAfterInit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    for (int r = 0; r < RowsPerArea; ++r) {
        QTest::addRow("athletics row %d", r) << rowName("cmbAtl", r) << SheetLists::athletics() << -1;
        QTest::addRow("gymnastics row %d", r) << rowName("cmbGym", r) << SheetLists::gymnastics() << -1;
        QTest::addRow("games row %d", r) << rowName("cmbSport", r) << SheetLists::sportsGames() << -1;
        QTest::addRow("gymnastics mark row %d", r) << rowName("cmbGymResult", r) << SheetLists::marks() << -1;
        QTest::addRow("games mark row %d", r) << rowName("cmbSportResult", r) << SheetLists::marks() << -1;
    }
    QTest::newRow("theory") << u"cmbTeoria"_s << SheetLists::marks() << 4;
    QTest::newRow("kit") << u"cmbUbory"_s << QStringList({u"0"_s, u"1"_s, u"2"_s, u"3 a viac"_s}) << 3;
}

void TestFrmMain::listsAfterInit()
{
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    FrmMain window;
    window.InitMainWindow();
    auto *list = window.findChild<QComboBox *>(name);
    QVERIFY(list);
    QCOMPARE(ChoiceList::entries(*list), entries);
    QCOMPARE(ChoiceList::position(*list), selected);
    QCOMPARE(ChoiceList::text(*list), selected < 0 ? QString() : entries.at(selected));
    if (name.startsWith(u"cmbAtl")) {
        QCOMPARE(list->count(), 12);
        QCOMPARE(list->itemText(10), u"Vrh guľou"_s);
        QCOMPARE(list->itemText(11), u"Skok do výšky"_s);
    }
}

void TestFrmMain::initRunsOnce()
{
    FrmMain window;
    window.InitMainWindow();
    window.InitMainWindow();
    QCOMPARE(window.findChild<QComboBox *>(u"cmbSport_4"_s)->count(), 21);
    QCOMPARE(window.findChild<QComboBox *>(u"cmbTeoria"_s)->count(), 5);
}

void TestFrmMain::captionsAndHints()
{
    FrmMain window;
    window.InitMainWindow();
    const auto caption = [&](const QString &name) -> QString {
        QObject *control = window.findChild<QObject *>(name);
        if (auto *frame = qobject_cast<QGroupBox *>(control))
            return frame->title();
        if (auto *button = qobject_cast<QPushButton *>(control))
            return button->text();
        if (auto *label = qobject_cast<QLabel *>(control))
            return label->text();
        return u"<missing>"_s;
    };
    const QList<std::pair<const char *, int>> captions = {
        {"fraHlavicka", 152}, {"fraName", 153},       {"fraPriezvisko", 154}, {"fraRocnik", 155},
        {"cmdRead", 156},     {"FraTabulka", 157},    {"FraAtletika", 158},   {"FraGymnastika", 161},
        {"FraSport", 162},    {"FraTeoria", 164},     {"FraUbory", 165},      {"Label1_0", 159},
        {"Label1_1", 159},    {"Label1_2", 159},      {"Label2_0", 160},      {"Label2_1", 163},
        {"Label2_2", 163},    {"cmdClear", 169},      {"cmdEnd", 170},        {"cmdResult", 167},
        {"cmdSave", 168},     {"FrmResult", 166},     {"Label3", 176},        {"Label4", 177},
        {"Label5", 178},      {"Label6", 179},        {"Label7", 180},        {"LblLegenda1_0", 143},
        {"LblLegenda1_4", 147},
    };
    for (const auto &[name, text] : captions)
        QCOMPARE(caption(QString::fromLatin1(name)), LoadText(text));
    QCOMPARE(window.windowTitle(), LoadText(175));
    QVERIFY(window.windowTitle().endsWith(u' '));
    for (int r = 0; r < RowsPerArea; ++r)
        QCOMPARE(window.findChild<QLineEdit *>(rowName("txtAtl", r))->toolTip(), LoadText(141));
    QCOMPARE(window.findChild<QLineEdit *>(u"txtRocnik"_s)->toolTip(), LoadText(142));
}

void TestFrmMain::menus()
{
    FrmMain window;
    window.InitMainWindow();
    const QList<QAction *> bar = window.menuBar()->actions();
    // The two menus of the layout, the reports' menu, and the help menu last.
    QCOMPARE(bar.size(), 4);
    auto *mnuMenu = window.findChild<QMenu *>(u"mnuMenu"_s);
    auto *mnuLimity = window.findChild<QMenu *>(u"mnuLimity"_s);
    auto *mnuPrehlady = window.findChild<QMenu *>(u"mnuPrehlady"_s);
    auto *mnuPomocnik = window.findChild<QMenu *>(u"mnuPomocnik"_s);
    QCOMPARE(bar.at(0)->menu(), mnuMenu);
    QCOMPARE(bar.at(1)->menu(), mnuLimity);
    QCOMPARE(bar.at(2)->menu(), mnuPrehlady);
    QCOMPARE(bar.last()->menu(), mnuPomocnik);
    QCOMPARE(mnuMenu->title(), u"&Menu"_s);
    QCOMPARE(mnuLimity->title(), u"&Limity"_s);
    QCOMPARE(mnuPrehlady->title(), u"&Prehľady"_s);
    QCOMPARE(mnuPrehlady->actions().constFirst()->objectName(), u"mnuPrehladTriedy"_s);
    QCOMPARE(mnuPrehlady->actions().constFirst()->text(), u"Prehľad &triedy"_s);
    QCOMPARE(mnuPomocnik->title(), u"P&omocník"_s);
    // Each menu of the bar opens with an access key of its own.
    QSet<QChar> keys;
    for (QAction *item : bar) {
        const QString title = item->menu()->title();
        const qsizetype amp = title.indexOf(u'&');
        QVERIFY2(amp >= 0 && amp + 1 < title.size(), qPrintable(title));
        keys.insert(title.at(amp + 1).toLower());
    }
    QCOMPARE(keys.size(), bar.size());

    QStringList menu;
    for (QAction *item : mnuMenu->actions())
        menu << (item->isSeparator() ? u"-"_s + item->objectName() : item->objectName() + u' ' + item->text());
    QCOMPARE(menu, QStringList({u"mnuRead &Načítať"_s, u"mnuSave &Uložiť"_s, u"-mnux"_s, u"mnuEnd &Koniec"_s}));

    QStringList limits;
    for (QAction *item : mnuLimity->actions())
        limits << item->objectName() + u' ' + item->text();
    QCOMPARE(limits, QStringList({u"mnuPiataci &Piataci"_s, u"mnuSiestaci &Siestaci"_s, u"mnuSiedmaci S&iedmaci"_s,
                                  u"mnuOsmaci &Osmaci"_s, u"mnuDeviataci &Deviataci"_s}));

    QStringList help;
    for (QAction *item : mnuPomocnik->actions())
        help << item->objectName() + u' ' + item->text();
    QCOMPARE(help, QStringList({u"mnuOPrograme &O programe"_s}));
}

void TestFrmMain::sheetRoundTrip()
{
    FrmMain window;
    window.InitMainWindow();
    PupilSheet prepared;
    prepared.cmbTeoria = 4;
    prepared.cmbUbory = 3;
    QCOMPARE(window.sheet(), prepared);

    const PupilSheet full = fullSheet();
    window.showSheet(full);
    QCOMPARE(window.sheet(), full);
    QCOMPARE(ChoiceList::text(*window.findChild<QComboBox *>(u"cmbAtl_0"_s)), u"Skok do výšky"_s);
    QCOMPARE(window.findChild<QLineEdit *>(u"txtPriezvisko"_s)->text(), u"Šťastná"_s);

    window.showSheet(prepared);
    QCOMPARE(window.sheet(), prepared);
}

void TestFrmMain::showSheetShowsPictures()
{
    FrmMain window;
    window.InitMainWindow();
    window.showSheet(fullSheet());
    const auto entry = [&](const char *name) { return Pictures::shownEntry(*window.findChild<QLabel *>(QString::fromLatin1(name))); };
    QCOMPARE(entry("imgAtl_1"), Pictures::RowGood);
    QCOMPARE(entry("imgAtl_0"), Pictures::RowBad);
    QCOMPARE(entry("imgAtlResult"), Pictures::AreaPassed);
    QCOMPARE(entry("imgGymResult"), Pictures::AreaFailed);
    QCOMPARE(entry("imgTeoriaResult"), 0);
    QCOMPARE(entry("ImgResult"), 4);
    QCOMPARE(entry("ImgNumber"), 9);
    auto *result = window.findChild<QLabel *>(u"ImgResult"_s);
    QCOMPARE(result->pixmap().deviceIndependentSize().toSize(), QSize(100, 124));
    QCOMPARE(window.findChild<QLabel *>(u"ImgNumber"_s)->pixmap().deviceIndependentSize().toSize(), QSize(60, 108));
    QCOMPARE(window.findChild<QLabel *>(u"imgAtlResult"_s)->pixmap().deviceIndependentSize().toSize(), QSize(48, 48));
}

namespace {

QString accessible(const QWidget &window, const QString &control, QAccessible::Text text = QAccessible::Name)
{
    QWidget *widget = window.findChild<QWidget *>(control);
    QAccessibleInterface *iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return iface ? iface->text(text) : u"(no such control)"_s;
}

} // namespace

void TestFrmMain::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("prepared"); // after InitMainWindow
    QTest::addColumn<QString>("evaluated"); // after the sheet of fullSheet() is shown
    const auto same = [](const char *control, const QString &name) {
        QTest::newRow(control) << QString::fromLatin1(control) << name << name;
    };
    // Frames by their own caption, inner ones too.
    same("fraHlavicka", u"Základné údaje"_s);
    same("fraName", u"Meno"_s);
    same("fraRocnik", u"Ročník"_s);
    same("FraTabulka", u"Tabuľka"_s);
    same("FraAtletika", u"Atletika:"_s);
    same("FraUbory", u"Chýbajúce úbory:"_s);
    same("FrmResult", u"Výsledná známka"_s);
    // The header boxes by their frame's caption.
    same("txtMeno", u"Meno"_s);
    same("txtPriezvisko", u"Priezvisko"_s);
    same("txtRocnik", u"Ročník"_s);
    // Row controls by area, column and row.
    same("txtAtl_0", u"Atletika, výkon 1"_s);
    same("txtAtl_4", u"Atletika, výkon 5"_s);
    same("txtAtlResult_3", u"Atletika, známka 4"_s);
    // Lists by their chosen entry (their labels: tst_screenreader, over the bus).
    const auto list = [](const char *control, const QString &prepared, const QString &shown) {
        QTest::newRow(control) << QString::fromLatin1(control) << prepared << shown;
    };
    list("cmbAtl_1", QString(), u"Vrh guľou"_s);
    list("cmbGym_0", QString(), u"Preskok - skrčka"_s);
    list("cmbGymResult_2", QString(), u"3"_s);
    list("cmbSport_4", QString(), u"H - hra"_s);
    list("cmbSportResult_1", QString(), u"4"_s);
    list("cmbTeoria", u"5"_s, u"1"_s);
    list("cmbUbory", u"3 a viac"_s, u"1"_s);
    // Pictures as they show.
    QTest::newRow("imgAtl_0") << u"imgAtl_0"_s << u"zlý"_s << u"zlý"_s;
    QTest::newRow("imgAtl_1") << u"imgAtl_1"_s << u"zlý"_s << u"dobrý"_s;
    QTest::newRow("imgGym_3") << u"imgGym_3"_s << u"zlý"_s << u"dobrý"_s;
    QTest::newRow("imgUbory") << u"imgUbory"_s << u"zlý"_s << u"dobrý"_s;
    QTest::newRow("imgAtlResult") << u"imgAtlResult"_s << QString() << u"splnené"_s;
    QTest::newRow("imgGymResult") << u"imgGymResult"_s << QString() << u"nesplnené"_s;
    QTest::newRow("imgTeoriaResult") << u"imgTeoriaResult"_s << QString() << QString();
    QTest::newRow("ImgResult") << u"ImgResult"_s << QString() << u"výsledná známka 2"_s;
    QTest::newRow("ImgNumber") << u"ImgNumber"_s << QString() << u"výsledná známka 2"_s;
}

void TestFrmMain::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, prepared);
    QFETCH(QString, evaluated);
    FrmMain window;
    window.InitMainWindow();
    QCOMPARE(accessible(window, control), prepared);

    window.showSheet(fullSheet());
    // At once: no event has run between the pictures and their names.
    QCOMPARE(accessible(window, control), evaluated);
}

void TestFrmMain::positionsOutsideAListShowNothing()
{
    FrmMain window;
    window.InitMainWindow();
    PupilSheet odd;
    odd.cmbAtl[0] = 12;
    odd.cmbGymResult[1] = -7;
    odd.cmbUbory = 4;
    odd.ImgResult = 9; // a digit is no final face
    odd.ImgNumber = 2;
    window.showSheet(odd);
    const PupilSheet shown = window.sheet();
    QCOMPARE(shown.cmbAtl[0], -1);
    QCOMPARE(shown.cmbGymResult[1], -1);
    QCOMPARE(shown.cmbUbory, -1);
    QCOMPARE(shown.ImgResult, 0);
    QCOMPARE(shown.ImgNumber, 0);
}

void TestFrmMain::commands_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("key"); // pressed on the focused button; 0: a click, or the menu entry
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("year");
    const std::pair<const char *, const char *> buttons[] = {{"cmdResult", "cmdResultClicked"},
                                                             {"cmdSave", "saveRequested"},
                                                             {"cmdRead", "readRequested"},
                                                             {"cmdClear", "cmdClearClicked"},
                                                             {"cmdEnd", "endRequested"}};
    const std::pair<const char *, int> ways[] = {
        {"click", 0}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const auto &[button, signal] : buttons) {
        for (const auto &[way, key] : ways)
            QTest::addRow("%s, %s", button, way) << QString::fromLatin1(button) << key << QString::fromLatin1(signal)
                                                 << 0;
    }
    QTest::newRow("mnuSave") << u"mnuSave"_s << 0 << u"saveRequested"_s << 0;
    QTest::newRow("mnuRead") << u"mnuRead"_s << 0 << u"readRequested"_s << 0;
    QTest::newRow("mnuEnd") << u"mnuEnd"_s << 0 << u"endRequested"_s << 0;
    QTest::newRow("mnuPiataci") << u"mnuPiataci"_s << 0 << u"limitsRequested"_s << 5;
    QTest::newRow("mnuSiestaci") << u"mnuSiestaci"_s << 0 << u"limitsRequested"_s << 6;
    QTest::newRow("mnuSiedmaci") << u"mnuSiedmaci"_s << 0 << u"limitsRequested"_s << 7;
    QTest::newRow("mnuOsmaci") << u"mnuOsmaci"_s << 0 << u"limitsRequested"_s << 8;
    QTest::newRow("mnuDeviataci") << u"mnuDeviataci"_s << 0 << u"limitsRequested"_s << 9;
    QTest::newRow("mnuOPrograme") << u"mnuOPrograme"_s << 0 << u"aboutRequested"_s << 0;
    // Return in a text box: the window has no default button.
    for (const char *box : {"txtMeno", "txtPriezvisko", "txtRocnik", "txtAtl_0", "txtAtlResult_4"})
        QTest::addRow("Return in %s", box) << QString::fromLatin1(box) << int(Qt::Key_Return) << QString() << 0;
}

void TestFrmMain::commands()
{
    QFETCH(QString, source);
    QFETCH(int, key);
    QFETCH(QString, signal);
    QFETCH(int, year);
    FrmMain window;
    window.InitMainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const char *const all[] = {"cmdResultClicked", "saveRequested", "readRequested", "cmdClearClicked",
                               "limitsRequested", "endRequested", "aboutRequested", "unloading"};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *name : all) {
        const QMetaMethod method =
            window.metaObject()->method(window.metaObject()->indexOfSignal(
                QMetaObject::normalizedSignature((QByteArray(name) + (qstrcmp(name, "limitsRequested") ? "()" : "(quint8)")).constData())));
        spies.push_back(std::make_unique<QSignalSpy>(&window, method));
    }

    if (auto *control = window.findChild<QWidget *>(source)) {
        if (key) {
            control->setFocus();
            QCOMPARE(QApplication::focusWidget(), control);
            QTest::keyClick(control, Qt::Key(key));
        } else {
            QTest::mouseClick(control, Qt::LeftButton);
        }
    } else {
        window.findChild<QAction *>(source)->trigger();
    }

    for (size_t i = 0; i < spies.size(); ++i) {
        const bool expected = QLatin1String(all[i]) == signal;
        QCOMPARE(spies[i]->count(), expected ? 1 : 0);
        if (expected && year)
            QCOMPARE(spies[i]->first().first().value<quint8>(), quint8(year));
    }
    QVERIFY(window.isVisible()); // even End only asks the shell; the window decides nothing
}

void TestFrmMain::escapeCloses_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("window") << QString() << int(Qt::NoModifier);
    QTest::newRow("first-name box") << u"txtMeno"_s << int(Qt::NoModifier);
    QTest::newRow("performance box") << u"txtAtl_2"_s << int(Qt::NoModifier);
    QTest::newRow("list") << u"cmbSport_3"_s << int(Qt::NoModifier);
    QTest::newRow("with shift") << u"txtRocnik"_s << int(Qt::ShiftModifier);
}

void TestFrmMain::escapeCloses()
{
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    FrmMain window;
    window.InitMainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy unloading(&window, &FrmMain::unloading);
    QSignalSpy end(&window, &FrmMain::endRequested);
    QWidget *target = focus.isEmpty() ? static_cast<QWidget *>(&window) : window.findChild<QWidget *>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(unloading.count(), 1);
    QCOMPARE(end.count(), 0); // no question
    QVERIFY(!window.isVisible());
}

void TestFrmMain::otherKeysStayWithControls()
{
    FrmMain window;
    window.InitMainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy unloading(&window, &FrmMain::unloading);
    auto *box = window.findChild<QLineEdit *>(u"txtAtl_0"_s);
    box->setFocus();
    QTest::keyClicks(box, u"10,2"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), u"10,2"_s);
    QCOMPARE(unloading.count(), 0);
    QVERIFY(window.isVisible());
}

void TestFrmMain::resizingKeepsPlaces()
{
    FrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList names = {u"cmdEnd"_s, u"ImgResult"_s, u"txtMeno"_s, u"cmbUbory"_s};
    QList<QRect> before;
    for (const QString &name : names)
        before << window.findChild<QWidget *>(name)->geometry();
    window.resize(1200, 800);
    QTRY_COMPARE(window.size(), QSize(1200, 800));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(window.findChild<QWidget *>(names.at(i))->geometry(), before.at(i));
    window.resize(400, 300);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(window.findChild<QWidget *>(names.at(i))->geometry(), before.at(i));
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
