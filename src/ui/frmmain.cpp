#include "frmmain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "evaluation/sheetlists.h"
#include "ui/accessiblecontrols.h"
#include "ui/buttonkeys.h"
#include "ui/captionstyle.h"
#include "ui/choicelist.h"
#include "ui/fonts.h"
#include "ui/keypreview.h"
#include "ui/pictures.h"
#include "ui/statusbar.h"
#include "ui/windowplacement.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui_frmmain.h"

namespace {

// Twips of the layout to pixels at 96 dots per inch.
constexpr int twips(int t)
{
    return t / 15;
}

template <typename T>
FrmMain::Row<T> findRow(QWidget *window, const char *name)
{
    FrmMain::Row<T> row{};
    for (int r = 0; r < RowsPerArea; ++r) {
        row[r] = window->findChild<T *>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(r));
        Q_ASSERT(row[r]);
    }
    return row;
}

} // namespace

FrmMain::FrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::FrmMain>())
{
    applyFonts();
    // Made in the window's font: made before, it would measure itself in the application's
    // and load that font only for this.
    m_stb = new StatusBar(this);
    m_ui->setupUi(this);
    applyResultFonts();
    setWindowIcon(Pictures::windowIcon());
    m_stb->setObjectName(QStringLiteral("Stb"));
    m_stb->setFixedHeight(twips(375));
    setStatusBar(m_stb);
    for (int panel = 0; panel < 3; ++panel) {
        const auto style = panel == 0 ? StatusPanel::Style::Text
                                      : panel == 1 ? StatusPanel::Style::Time : StatusPanel::Style::Date;
        m_stb->addPanel(style, twips(1440));
    }

    m_cmbAtl = findRow<QComboBox>(this, "cmbAtl");
    m_txtAtl = findRow<QLineEdit>(this, "txtAtl");
    m_txtAtlResult = findRow<QLineEdit>(this, "txtAtlResult");
    m_imgAtl = findRow<QLabel>(this, "imgAtl");
    m_cmbGym = findRow<QComboBox>(this, "cmbGym");
    m_cmbGymResult = findRow<QComboBox>(this, "cmbGymResult");
    m_imgGym = findRow<QLabel>(this, "imgGym");
    m_cmbSport = findRow<QComboBox>(this, "cmbSport");
    m_cmbSportResult = findRow<QComboBox>(this, "cmbSportResult");
    m_imgSport = findRow<QLabel>(this, "imgSport");
    m_lblLegenda1 = findRow<QLabel>(this, "LblLegenda1");

    for (QComboBox *list : findChildren<QComboBox *>())
        ChoiceList::prepare(*list);

    // As designed, every row sign shows bad until something is evaluated.
    PupilSheet designed;
    for (int r = 0; r < RowsPerArea; ++r) {
        showRowSign(*m_imgAtl[r], designed.imgAtl[r]);
        showRowSign(*m_imgGym[r], designed.imgGym[r]);
        showRowSign(*m_imgSport[r], designed.imgSport[r]);
    }
    showRowSign(*m_ui->imgTeoria, designed.imgTeoria);
    showRowSign(*m_ui->imgUbory, designed.imgUbory);
    // The area and final pictures are empty, and so is what they say.
    for (QLabel *empty : {m_ui->imgAtlResult, m_ui->imgGymResult, m_ui->imgSportResult, m_ui->imgTeoriaResult,
                          m_ui->imgUboryResult, m_ui->ImgResult, m_ui->ImgNumber})
        Pictures::clear(*empty);

    // Made after the controls, so it outlives them when the window goes.
    auto *captionStyle = new CaptionInBorderStyle(style()->name());
    captionStyle->setParent(this);
    for (QGroupBox *frame : m_ui->centralWidget->findChildren<QGroupBox *>())
        frame->setStyle(captionStyle);
    // The controls keep their places whatever the window's size.
    m_ui->centralWidget->setFixedSize(twips(13080), twips(8775));
    resize(minimumSizeHint());
    WindowPlacement::placeOnFirstShow(*this, WindowPlacement::Centre::OnScreen);

    QAction *mnux = m_ui->mnuMenu->insertSeparator(m_ui->mnuEnd);
    mnux->setObjectName(QStringLiteral("mnux"));
    // The school's details for the printouts, after the reports themselves.
    m_ui->mnuPrehlady->addSeparator()->setObjectName(QStringLiteral("mnuPrehladyx"));
    m_mnuUdajeSkoly = m_ui->mnuPrehlady->addAction(QString());
    m_mnuUdajeSkoly->setObjectName(QStringLiteral("mnuUdajeSkoly"));
    // The help menu stays the last of the bar, after every menu of the layout.
    m_mnuPomocnik = m_ui->menuBar->addMenu(QString());
    m_mnuPomocnik->setObjectName(QStringLiteral("mnuPomocnik"));
    m_mnuOPrograme = m_mnuPomocnik->addAction(QString());
    m_mnuOPrograme->setObjectName(QStringLiteral("mnuOPrograme"));

    connect(m_ui->cmdResult, &QPushButton::clicked, this, &FrmMain::cmdResultClicked);
    connect(m_ui->cmdSave, &QPushButton::clicked, this, &FrmMain::saveRequested);
    connect(m_ui->mnuSave, &QAction::triggered, this, &FrmMain::saveRequested);
    connect(m_ui->cmdRead, &QPushButton::clicked, this, &FrmMain::readRequested);
    connect(m_ui->mnuRead, &QAction::triggered, this, &FrmMain::readRequested);
    connect(m_ui->cmdClear, &QPushButton::clicked, this, &FrmMain::cmdClearClicked);
    connect(m_ui->cmdEnd, &QPushButton::clicked, this, &FrmMain::endRequested);
    connect(m_ui->mnuEnd, &QAction::triggered, this, &FrmMain::endRequested);
    connect(m_ui->mnuPrehladTriedy, &QAction::triggered, this, &FrmMain::classOverviewRequested);
    connect(m_ui->mnuVyvojZiaka, &QAction::triggered, this, &FrmMain::pupilProgressRequested);
    connect(m_ui->mnuHodnotenieTriedy, &QAction::triggered, this, &FrmMain::classGradingRequested);
    // A pupil's progress needs the pupil: the entry is there while the header is filled.
    const auto headerFilled = [this] {
        m_ui->mnuVyvojZiaka->setEnabled(!m_ui->txtMeno->text().isEmpty() && !m_ui->txtPriezvisko->text().isEmpty()
                                        && !m_ui->txtRocnik->text().isEmpty());
    };
    for (QLineEdit *field : {m_ui->txtMeno, m_ui->txtPriezvisko, m_ui->txtRocnik})
        connect(field, &QLineEdit::textChanged, this, headerFilled);
    connect(m_mnuUdajeSkoly, &QAction::triggered, this, &FrmMain::schoolDetailsRequested);
    connect(m_mnuOPrograme, &QAction::triggered, this, &FrmMain::aboutRequested);
    const std::array<std::pair<QAction *, quint8>, 5> years = {{
        {m_ui->mnuPiataci, 5},
        {m_ui->mnuSiestaci, 6},
        {m_ui->mnuSiedmaci, 7},
        {m_ui->mnuOsmaci, 8},
        {m_ui->mnuDeviataci, 9},
    }};
    for (const auto &[item, year] : years)
        connect(item, &QAction::triggered, this, [this, year = year] { emit limitsRequested(year); });

    // The window has no default button: Return in a text box presses nothing.
    ButtonKeys::pressOnReturn({m_ui->cmdResult, m_ui->cmdClear, m_ui->cmdSave, m_ui->cmdRead, m_ui->cmdEnd});

    // Esc closes the window at once, wherever the focus is; the shift state does not matter.
    new KeyPreview(this, [this](const QKeyEvent &key) {
        if (key.key() != Qt::Key_Escape)
            return false;
        close();
        return true;
    });
}

FrmMain::~FrmMain() = default;

void FrmMain::applyFonts()
{
    // The window's own default, set before the controls exist so they take it as they are
    // made. The layout gives the bold frames their font and sets the controls inside them
    // back to regular: a frame's font is for its caption only.
    setFont(arialFont(8.25, false));
}

void FrmMain::applyResultFonts()
{
    // The pictures in the large result frame keep the window's default.
    const QFont standard = arialFont(8.25, false);
    m_ui->ImgNumber->setFont(standard);
    m_ui->ImgResult->setFont(standard);
}

void FrmMain::InitMainWindow()
{
    if (m_initialised)
        return;
    m_initialised = true;

    const QStringList athletics = SheetLists::athletics();
    const QStringList gymnastics = SheetLists::gymnastics();
    const QStringList games = SheetLists::sportsGames();
    const QStringList marks = SheetLists::marks();
    for (int r = 0; r < RowsPerArea; ++r) {
        for (const QString &entry : athletics)
            ChoiceList::append(*m_cmbAtl[r], entry);
        for (const QString &entry : gymnastics)
            ChoiceList::append(*m_cmbGym[r], entry);
        for (const QString &entry : marks) {
            ChoiceList::append(*m_cmbGymResult[r], entry);
            ChoiceList::append(*m_cmbSportResult[r], entry);
        }
        for (const QString &entry : games)
            ChoiceList::append(*m_cmbSport[r], entry);
        m_txtAtl[r]->setToolTip(LoadText(141));
        ChoiceList::append(*m_ui->cmbTeoria, marks.at(r));
        m_lblLegenda1[r]->setText(LoadText(143 + r));
    }
    for (const QString &entry : SheetLists::kit())
        ChoiceList::append(*m_ui->cmbUbory, entry);
    ChoiceList::selectText(*m_ui->cmbTeoria, QStringLiteral("5"));
    ChoiceList::selectText(*m_ui->cmbUbory, QStringLiteral("3 a viac"));
    m_ui->txtRocnik->setToolTip(LoadText(142));

    m_ui->mnuMenu->setTitle(LoadText(148));
    m_ui->mnuRead->setText(LoadText(149));
    m_ui->mnuSave->setText(LoadText(150));
    m_ui->mnuEnd->setText(LoadText(151));
    m_mnuPomocnik->setTitle(LoadText(TextNo::MenuHelp));
    m_mnuOPrograme->setText(LoadText(TextNo::MenuAbout));
    m_ui->fraHlavicka->setTitle(LoadText(152));
    m_ui->fraName->setTitle(LoadText(153));
    m_ui->fraPriezvisko->setTitle(LoadText(154));
    m_ui->fraRocnik->setTitle(LoadText(155));
    m_ui->cmdRead->setText(LoadText(156));
    m_ui->FraTabulka->setTitle(LoadText(157));
    m_ui->FraAtletika->setTitle(LoadText(158));
    m_ui->FraGymnastika->setTitle(LoadText(161));
    m_ui->FraSport->setTitle(LoadText(162));
    m_ui->FraTeoria->setTitle(LoadText(164));
    m_ui->FraUbory->setTitle(LoadText(165));
    m_ui->Label1_0->setText(LoadText(159));
    m_ui->Label1_1->setText(LoadText(159));
    m_ui->Label1_2->setText(LoadText(159));
    m_ui->Label2_0->setText(LoadText(160));
    m_ui->Label2_1->setText(LoadText(163));
    m_ui->Label2_2->setText(LoadText(163));
    m_ui->cmdClear->setText(LoadText(169));
    m_ui->cmdEnd->setText(LoadText(170));
    m_ui->cmdResult->setText(LoadText(167));
    m_ui->cmdSave->setText(LoadText(168));
    m_ui->FrmResult->setTitle(LoadText(166));
    setWindowTitle(LoadText(175));
    m_ui->Label3->setText(LoadText(176));
    m_ui->Label4->setText(LoadText(177));
    m_ui->Label5->setText(LoadText(178));
    m_ui->Label6->setText(LoadText(179));
    m_ui->Label7->setText(LoadText(180));
    // The reports' menu, after the menus the layout fixes.
    m_ui->mnuPrehlady->setTitle(LoadText(TextNo::MenuReports));
    m_ui->mnuPrehladTriedy->setText(LoadText(TextNo::MenuClassOverview));
    m_ui->mnuVyvojZiaka->setText(LoadText(TextNo::MenuPupilProgress));
    m_ui->mnuHodnotenieTriedy->setText(LoadText(TextNo::MenuClassGrading));
    m_mnuUdajeSkoly->setText(LoadText(TextNo::MenuSchoolDetails));
    nameControls();
}

void FrmMain::nameControls()
{
    // Every frame by its own caption: left alone, a frame inside another would be read by
    // the outer one's.
    for (QGroupBox *frame : m_ui->centralWidget->findChildren<QGroupBox *>())
        frame->setAccessibleName(frame->title());
    m_ui->txtMeno->setAccessibleName(m_ui->fraName->title());
    m_ui->txtPriezvisko->setAccessibleName(m_ui->fraPriezvisko->title());
    m_ui->txtRocnik->setAccessibleName(m_ui->fraRocnik->title());

    // A row control by its area and column and the row's number: "Atletika, výkon 1". A
    // list is read as its chosen entry, so this is its label and not its name.
    const auto area = [](const QGroupBox *frame) { return withoutColon(frame->title()); };
    const auto rowLabel = [](const QString &area, int column, int r) {
        return QStringLiteral("%1, %2 %3").arg(area, LoadText(column).toLower(), QString::number(r + 1));
    };
    const auto name = [&](QLineEdit *box, const QString &area, int column, int r) {
        box->setAccessibleName(rowLabel(area, column, r));
    };
    const auto label = [&](QComboBox *list, const QString &area, int column, int r) {
        AccessibleControls::labelList(*list, rowLabel(area, column, r));
    };
    const QString atletika = area(m_ui->FraAtletika);
    const QString gymnastika = area(m_ui->FraGymnastika);
    const QString sport = area(m_ui->FraSport);
    for (int r = 0; r < RowsPerArea; ++r) {
        label(m_cmbAtl[r], atletika, 159, r);
        name(m_txtAtl[r], atletika, 160, r);
        name(m_txtAtlResult[r], atletika, 163, r);
        label(m_cmbGym[r], gymnastika, 159, r);
        label(m_cmbGymResult[r], gymnastika, 163, r);
        label(m_cmbSport[r], sport, 159, r);
        label(m_cmbSportResult[r], sport, 163, r);
    }
    AccessibleControls::labelList(*m_ui->cmbTeoria, area(m_ui->FraTeoria));
    AccessibleControls::labelList(*m_ui->cmbUbory, area(m_ui->FraUbory));
}

PupilSheet FrmMain::sheet() const
{
    const auto sign = [](const QLabel *control) {
        return Pictures::shownEntry(*control) == Pictures::RowGood ? RowSign::Good : RowSign::Bad;
    };
    const auto area = [](const QLabel *control) {
        switch (Pictures::shownEntry(*control)) {
        case Pictures::AreaPassed:
            return AreaSign::Passed;
        case Pictures::AreaFailed:
            return AreaSign::Failed;
        default:
            return AreaSign::Empty;
        }
    };

    PupilSheet s;
    s.txtMeno = m_ui->txtMeno->text();
    s.txtPriezvisko = m_ui->txtPriezvisko->text();
    s.txtRocnik = m_ui->txtRocnik->text();
    for (int r = 0; r < RowsPerArea; ++r) {
        s.cmbAtl[r] = ChoiceList::position(*m_cmbAtl[r]);
        s.txtAtl[r] = m_txtAtl[r]->text();
        s.txtAtlResult[r] = m_txtAtlResult[r]->text();
        s.imgAtl[r] = sign(m_imgAtl[r]);
        s.cmbGym[r] = ChoiceList::position(*m_cmbGym[r]);
        s.cmbGymResult[r] = ChoiceList::position(*m_cmbGymResult[r]);
        s.imgGym[r] = sign(m_imgGym[r]);
        s.cmbSport[r] = ChoiceList::position(*m_cmbSport[r]);
        s.cmbSportResult[r] = ChoiceList::position(*m_cmbSportResult[r]);
        s.imgSport[r] = sign(m_imgSport[r]);
    }
    s.cmbTeoria = ChoiceList::position(*m_ui->cmbTeoria);
    s.imgTeoria = sign(m_ui->imgTeoria);
    s.cmbUbory = ChoiceList::position(*m_ui->cmbUbory);
    s.imgUbory = sign(m_ui->imgUbory);
    s.imgAtlResult = area(m_ui->imgAtlResult);
    s.imgGymResult = area(m_ui->imgGymResult);
    s.imgSportResult = area(m_ui->imgSportResult);
    s.imgTeoriaResult = area(m_ui->imgTeoriaResult);
    s.imgUboryResult = area(m_ui->imgUboryResult);
    s.ImgResult = Pictures::shownEntry(*m_ui->ImgResult);
    s.ImgNumber = Pictures::shownEntry(*m_ui->ImgNumber);
    return s;
}

void FrmMain::showSheet(const PupilSheet &s)
{
    // A position that is no entry of its list shows as no choice.
    const auto select = [](QComboBox *list, int position) {
        if (!ChoiceList::selectPosition(*list, position))
            ChoiceList::selectPosition(*list, NoChoice);
    };
    m_ui->txtMeno->setText(s.txtMeno);
    m_ui->txtPriezvisko->setText(s.txtPriezvisko);
    m_ui->txtRocnik->setText(s.txtRocnik);
    for (int r = 0; r < RowsPerArea; ++r) {
        select(m_cmbAtl[r], s.cmbAtl[r]);
        m_txtAtl[r]->setText(s.txtAtl[r]);
        m_txtAtlResult[r]->setText(s.txtAtlResult[r]);
        showRowSign(*m_imgAtl[r], s.imgAtl[r]);
        select(m_cmbGym[r], s.cmbGym[r]);
        select(m_cmbGymResult[r], s.cmbGymResult[r]);
        showRowSign(*m_imgGym[r], s.imgGym[r]);
        select(m_cmbSport[r], s.cmbSport[r]);
        select(m_cmbSportResult[r], s.cmbSportResult[r]);
        showRowSign(*m_imgSport[r], s.imgSport[r]);
    }
    select(m_ui->cmbTeoria, s.cmbTeoria);
    showRowSign(*m_ui->imgTeoria, s.imgTeoria);
    select(m_ui->cmbUbory, s.cmbUbory);
    showRowSign(*m_ui->imgUbory, s.imgUbory);
    showAreaSign(*m_ui->imgAtlResult, s.imgAtlResult);
    showAreaSign(*m_ui->imgGymResult, s.imgGymResult);
    showAreaSign(*m_ui->imgSportResult, s.imgSportResult);
    showAreaSign(*m_ui->imgTeoriaResult, s.imgTeoriaResult);
    showAreaSign(*m_ui->imgUboryResult, s.imgUboryResult);
    // Only the final faces (3 to 7) and digits (8 to 12) belong in these two pictures.
    if (s.ImgResult >= 3 && s.ImgResult <= 7)
        Pictures::show(*m_ui->ImgResult, PictureList::ImgBig, s.ImgResult);
    else
        Pictures::clear(*m_ui->ImgResult);
    if (s.ImgNumber >= 8 && s.ImgNumber <= 12)
        Pictures::show(*m_ui->ImgNumber, PictureList::ImgBig, s.ImgNumber);
    else
        Pictures::clear(*m_ui->ImgNumber);
}

void FrmMain::showRowSign(QLabel &control, RowSign sign)
{
    Pictures::show(control, PictureList::Img, sign == RowSign::Good ? Pictures::RowGood : Pictures::RowBad);
}

void FrmMain::showAreaSign(QLabel &control, AreaSign sign)
{
    switch (sign) {
    case AreaSign::Passed:
        Pictures::show(control, PictureList::ImgBig, Pictures::AreaPassed);
        break;
    case AreaSign::Failed:
        Pictures::show(control, PictureList::ImgBig, Pictures::AreaFailed);
        break;
    case AreaSign::Empty:
        Pictures::clear(control);
        break;
    }
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // Closing is never cancelled; the shell shuts everything down on this signal.
    emit unloading();
    event->accept();
}
