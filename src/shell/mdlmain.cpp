#include "mdlmain.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "evaluation/evaluation.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/settings.h"
#include "progress/progresscharts.h"
#include "sheetfile/frmread.h"
#include "sheetfile/sheetcommands.h"
#include "ui/frmlimity.h"
#include "shell/clsedit.h"
#include "shell/frmlogin.h"
#include "ui/frmmain.h"
#include "ui/frmoprograme.h"
#include "ui/messageboxes.h"
#include "ui/statusbar.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

namespace {

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

MdlMain::MdlMain(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_programFolder(programFolder)
{
}

MdlMain::~MdlMain()
{
    // A window still open when the session goes (a test ending early) closes the usual way.
    if (m_frmMain)
        m_frmMain->close();
    delete m_frmMain;
    delete m_frmLogin;
}

bool MdlMain::Main()
{
    DBaza = std::make_unique<ClsDBaza>(m_programFolder, DbSettings::load(m_programFolder), nullptr);
    Edit = std::make_unique<ClsEdit>(*DBaza);
    DBaza->Connect();
    if (!DBaza->IsConnected()) {
        MessageBoxes::show({MsgKind::Error, TextNo::DatabaseProblem, TextNo::TitleError, DBaza->FailureDetail()});
        DBaza.reset();
        Edit.reset();
        return false;
    }

    m_frmMain = new FrmMain;
    m_frmMain->setAttribute(Qt::WA_DeleteOnClose);
    FrmMain_Load();
    connect(m_frmMain, &FrmMain::unloading, this, &MdlMain::FrmMain_Unload);
    connect(m_frmMain, &FrmMain::cmdResultClicked, this, &MdlMain::cmdResult_Click);
    connect(m_frmMain, &FrmMain::saveRequested, this, &MdlMain::cmdSave_Click);
    connect(m_frmMain, &FrmMain::readRequested, this, &MdlMain::cmdRead_Click);
    connect(m_frmMain, &FrmMain::cmdClearClicked, this, &MdlMain::cmdClear_Click);
    connect(m_frmMain, &FrmMain::limitsRequested, this, &MdlMain::mnuLimity_Click);
    connect(m_frmMain, &FrmMain::endRequested, this, &MdlMain::cmdEnd_Click);
    connect(m_frmMain, &FrmMain::classOverviewRequested, this, &MdlMain::mnuPrehladTriedy_Click);
    connect(m_frmMain, &FrmMain::pupilProgressRequested, this, &MdlMain::mnuVyvojZiaka_Click);
    connect(m_frmMain, &FrmMain::classGradingRequested, this, [this] { openClassGrading(QString()); });
    connect(m_frmMain, &FrmMain::aboutRequested, this, &MdlMain::mnuOPrograme_Click);

    m_frmLogin = new FrmLogin(*Edit);
    m_frmLogin->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_frmLogin, &FrmLogin::unloaded, this, &MdlMain::FrmLogin_Unload);
    connect(m_frmLogin, &FrmLogin::passwordAccepted, this, [this] {
        // The main window takes the input from here on.
        m_frmMain->raise();
        m_frmMain->activateWindow();
    });

    m_frmMain->InitMainWindow();

    m_frmMain->show();
    centreOnScreen(*m_frmMain);
    // Modal over the main window, which takes no input until the login hides itself.
    m_frmLogin->setWindowModality(Qt::ApplicationModal);
    m_frmLogin->show();
    centreOnScreen(*m_frmLogin);
    m_frmLogin->activateWindow();
    return true;
}

void MdlMain::FrmMain_Load()
{
    StatusBar &stb = *m_frmMain->Stb();
    for (int panel = 1; panel <= 3; ++panel)
        stb.panel(panel)->setAutoSize(StatusPanel::AutoSize::Contents);
    const bool connected = DBaza && DBaza->IsConnected();
    stb.panel(1)->setText(LoadText(connected ? TextNo::DatabaseReady : TextNo::DatabaseProblem));
    stb.panel(1)->setPicture(PictureList::Img, connected ? Pictures::RowGood : Pictures::RowBad);
}

void MdlMain::FrmMain_Unload()
{
    m_mainClosing = true;
    // First, while the sheet files can still be saved to: it asks about unsaved rows.
    if (m_frmHodnotenieTriedy)
        m_frmHodnotenieTriedy->closeWithProgram();
    if (m_frmLogin)
        m_frmLogin->close();
    if (m_frmRead)
        m_frmRead->close();
    if (m_frmLimity)
        m_frmLimity->close();
    if (m_frmPrehlad)
        m_frmPrehlad->close();
    if (m_frmVyvoj)
        m_frmVyvoj->close();
    if (DBaza)
        DBaza->Disconnect();
    DBaza.reset();
    Edit.reset();
}

void MdlMain::FrmLogin_Unload()
{
    // Leaving the login ends the program; when the main window is closing already, it
    // is the one closing the login.
    if (!m_mainClosing && m_frmMain)
        m_frmMain->close();
}

void MdlMain::cmdResult_Click()
{
    PupilSheet sheet = m_frmMain->sheet();
    const Evaluation::MarkLookup lookup = Edit->markLookup();
    Evaluation::EvaluateSheet(sheet, lookup, MessageBoxes::sink(m_frmMain));
    m_frmMain->showSheet(sheet);
}

void MdlMain::cmdSave_Click()
{
    SheetFile::SaveSheet(m_frmMain->sheet(), m_programFolder, Edit->LastFileName, MessageBoxes::sink(m_frmMain));
}

void MdlMain::cmdRead_Click()
{
    m_frmRead = new FrmRead(m_programFolder, m_frmMain);
    m_frmRead->exec();
    delete m_frmRead; // null when the main window took it along
    // The main window may have closed while the dialog was up.
    if (!m_frmMain || !Edit)
        return;
    readIntoMainWindow([this](PupilSheet &sheet, const SheetFile::Evaluate &evaluate) {
        SheetFile::ReadChosenFile(sheet, m_programFolder, Edit->LastFileName, MessageBoxes::sink(m_frmMain),
                                  evaluate);
    });
}

void MdlMain::readIntoMainWindow(const std::function<void(PupilSheet &, const SheetFile::Evaluate &)> &read)
{
    PupilSheet sheet = m_frmMain->sheet();
    const Evaluation::MarkLookup lookup = Edit->markLookup();
    const SheetFile::Evaluate evaluate = [&](PupilSheet &loaded) {
        // The loaded values are on screen while the evaluation reports on them.
        m_frmMain->showSheet(loaded);
        Evaluation::EvaluateSheet(loaded, lookup, MessageBoxes::sink(m_frmMain));
    };
    read(sheet, evaluate);
    m_frmMain->showSheet(sheet);
}

void MdlMain::cmdClear_Click()
{
    PupilSheet sheet = m_frmMain->sheet();
    Edit->ClearSheet(sheet);
    m_frmMain->showSheet(sheet);
}

void MdlMain::mnuLimity_Click(quint8 year)
{
    // Loaded on the first choice of a year; while it stays loaded, another year refills
    // the same window from the same scroll position.
    if (!m_frmLimity)
        m_frmLimity = new FrmLimity(DBaza->Conn, Edit->LastSql, m_frmMain);
    m_frmLimity->ShowLimits(year);
}

void MdlMain::mnuPrehladTriedy_Click()
{
    showOverview(true);
}

void MdlMain::showOverview(bool bringUp)
{
    // Read anew each time, so that what was saved since shows too.
    const Evaluation::MarkLookup lookup = Edit->markLookup();
    const std::optional<Overview::ClassOverview> overview =
        readClassShowingProgress(m_programFolder, lookup, m_frmMain);
    if (!overview || !m_frmMain)
        return;
    if (!m_frmPrehlad) {
        m_frmPrehlad = new FrmPrehlad(m_frmMain);
        m_frmPrehlad->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_frmPrehlad, &FrmPrehlad::pupilChosen, this, &MdlMain::openPupil);
        connect(m_frmPrehlad, &FrmPrehlad::pupilProgressRequested, this, [this](const SheetFile::Header &header) {
            openProgress({header.txtMeno, header.txtPriezvisko, header.txtRocnik});
        });
        connect(m_frmPrehlad, &FrmPrehlad::classGradingRequested, this, &MdlMain::openClassGrading);
    }
    m_frmPrehlad->showClass(*overview, QDir(m_programFolder).dirName());
    if (!bringUp)
        return;
    m_frmPrehlad->show();
    m_frmPrehlad->raise();
    m_frmPrehlad->activateWindow();
}

void MdlMain::openClassGrading(const QString &year)
{
    if (!m_frmMain || !Edit)
        return;
    const bool created = !m_frmHodnotenieTriedy;
    if (created) {
        const ClassGrading::Saver saver = [this](const PupilSheet &record) {
            QString lastFileName;
            QString &kept = Edit ? Edit->LastFileName : lastFileName;
            return SheetFile::saveQuietly(record, m_programFolder, kept);
        };
        m_frmHodnotenieTriedy = new FrmHodnotenieTriedy(m_programFolder, Edit->markLookup(), saver, m_frmMain);
        m_frmHodnotenieTriedy->setAttribute(Qt::WA_DeleteOnClose);
        // An overview in sight shows the new marks at once.
        connect(m_frmHodnotenieTriedy, &FrmHodnotenieTriedy::saved, this, [this] {
            if (m_frmPrehlad && m_frmPrehlad->isVisible())
                showOverview(false);
        });
    }
    if (!year.isEmpty()) {
        m_frmHodnotenieTriedy->openYear(year);
    } else if (created) {
        const QString headerYear = m_frmMain->sheet().txtRocnik;
        const bool ofTable = headerYear.size() == 1 && headerYear.at(0) >= u'5' && headerYear.at(0) <= u'9';
        m_frmHodnotenieTriedy->openYear(ofTable ? headerYear : QString());
    }
    if (created) {
        // As wide as the screen lets it be, with room for the window's frame.
        if (const QScreen *screen = m_frmMain->screen())
            m_frmHodnotenieTriedy->resize(
                m_frmHodnotenieTriedy->size().boundedTo(screen->availableGeometry().size() - QSize(40, 80)));
    }
    m_frmHodnotenieTriedy->show();
    if (created)
        centreOnScreen(*m_frmHodnotenieTriedy);
    m_frmHodnotenieTriedy->raise();
    m_frmHodnotenieTriedy->activateWindow();
}

void MdlMain::openPupil(const SheetFile::Header &header)
{
    if (!m_frmMain || !Edit)
        return;
    m_frmMain->raise();
    m_frmMain->activateWindow();
    readIntoMainWindow([&](PupilSheet &sheet, const SheetFile::Evaluate &evaluate) {
        SheetFile::ReadHeader(sheet, header, m_programFolder, Edit->LastFileName, MessageBoxes::sink(m_frmMain),
                              evaluate);
    });
}

void MdlMain::mnuVyvojZiaka_Click()
{
    const PupilSheet sheet = m_frmMain->sheet();
    openProgress({sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik});
}

void MdlMain::openProgress(const PupilProgress::Pupil &pupil)
{
    if (!m_frmMain || !Edit)
        return;
    if (!SheetFile::isFileNameHeader(pupil.meno, pupil.priezvisko, pupil.rocnik)) {
        MessageBoxes::show({MsgKind::Error, TextNo::HeaderNoFileName, TextNo::TitleWarning}, m_frmMain);
        return;
    }
    // Read anew each time, so that what was saved since shows too.
    const SheetFile::PupilFile file =
        SheetFile::pupilFile(m_programFolder, SheetFile::fileNameFor(pupil.meno, pupil.priezvisko, pupil.rocnik));
    const Evaluation::MarkLookup lookup = Edit->markLookup();
    const PupilProgress::Progress progress = PupilProgress::readProgress(file, pupil, lookup);
    const QList<LimitsDb::LimitRow> limits = ProgressCharts::limitRowsOfYear(DBaza->Conn, pupil.rocnik, Edit->LastSql);
    if (!m_frmVyvoj) {
        m_frmVyvoj = new FrmVyvoj(m_frmMain);
        m_frmVyvoj->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_frmVyvoj, &FrmVyvoj::recordChosen, this, &MdlMain::openRecord);
    }
    m_frmVyvoj->showProgress(progress, ProgressCharts::progressCharts(progress, limits));
    m_frmVyvoj->show();
    m_frmVyvoj->raise();
    m_frmVyvoj->activateWindow();
}

void MdlMain::openRecord(const PupilProgress::Pupil &pupil, int record)
{
    if (!m_frmMain || !Edit)
        return;
    m_frmMain->raise();
    m_frmMain->activateWindow();
    // The header as the open dialog fills it.
    const SheetFile::Header header{pupil.meno.toUpper(), pupil.priezvisko.toUpper(), pupil.rocnik};
    readIntoMainWindow([&](PupilSheet &sheet, const SheetFile::Evaluate &evaluate) {
        SheetFile::ReadHeader(sheet, header, m_programFolder, Edit->LastFileName, MessageBoxes::sink(m_frmMain),
                              evaluate, record);
    });
}

void MdlMain::cmdEnd_Click()
{
    if (MessageBoxes::show({MsgKind::Question, TextNo::QuitQuestion, 0}, m_frmMain) == MsgAnswer::Yes)
        m_frmMain->close();
}

void MdlMain::mnuOPrograme_Click()
{
    // Owned by the main window, so it goes with it should the window close meanwhile.
    auto *about = new FrmOPrograme(m_programFolder, m_frmMain);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}
