#include "mdlmain.h"

#include "classimport/frmimporttried.h"
#include "evaluation/evaluation.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "progress/progresscharts.h"
#include "sheetfile/frmread.h"
#include "sheetfile/sheetcommands.h"
#include "ui/frmlimity.h"
#include "shell/clsedit.h"
#include "shell/frmlogin.h"
#include "shell/programwindows.h"
#include "ui/frmmain.h"
#include "ui/frmoprograme.h"
#include "ui/messageboxes.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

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
    connect(m_frmMain, &FrmMain::schoolDetailsRequested, this, &MdlMain::mnuUdajeSkoly_Click);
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
    ProgramWindows::showWithLogin(*m_frmMain, *m_frmLogin, [this] {
        // A database that lacks some of the program's tables still opens, and the years it has
        // are graded; without this word a missing limit table would pass for wrong performances.
        if (const QStringList missing = DBaza->Conn.missingTables(); !missing.isEmpty())
            MessageBoxes::show({MsgKind::Error, TextNo::TablesMissing, TextNo::TitleWarning,
                                LimitsDb::missingTablesDetail(missing)},
                               m_frmMain);
    });
    return true;
}

void MdlMain::FrmMain_Load()
{
    ProgramWindows::showDatabaseState(*m_frmMain, DBaza && DBaza->IsConnected());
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
    if (m_frmUdajeSkoly)
        m_frmUdajeSkoly->close();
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
    Evaluation::EvaluateSheet(sheet, lookup, showingFirst(sheet));
    if (m_frmMain)
        m_frmMain->showSheet(sheet);
}

MessageSink MdlMain::showingFirst(const PupilSheet &sheet)
{
    return [this, &sheet](const Message &message) {
        if (m_frmMain)
            m_frmMain->showSheet(sheet);
        return MessageBoxes::show(message, m_frmMain);
    };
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
    readIntoMainWindow([this](PupilSheet &sheet, const MessageSink &messages, const SheetFile::Evaluate &evaluate) {
        SheetFile::ReadChosenFile(sheet, m_programFolder, Edit->LastFileName, messages, evaluate);
    });
}

void MdlMain::readIntoMainWindow(const ReadIntoSheet &read)
{
    PupilSheet sheet = m_frmMain->sheet();
    const Evaluation::MarkLookup lookup = Edit->markLookup();
    // What the read and the evaluation have written so far is on screen before any message
    // about it: the loaded values behind a 196, the whole evaluated sheet behind "Načítané".
    const MessageSink messages = showingFirst(sheet);
    const SheetFile::Evaluate evaluate = [&](PupilSheet &loaded) {
        Evaluation::EvaluateSheet(loaded, lookup, messages);
    };
    read(sheet, messages, evaluate);
    if (m_frmMain)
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
    if (!m_frmPrehlad) {
        m_frmPrehlad = new FrmPrehlad(m_frmMain);
        m_frmPrehlad->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_frmPrehlad, &FrmPrehlad::pupilChosen, this, &MdlMain::openPupil);
        connect(m_frmPrehlad, &FrmPrehlad::pupilProgressRequested, this, [this](const SheetFile::Header &header) {
            openProgress({header.txtMeno, header.txtPriezvisko, header.txtRocnik});
        });
        connect(m_frmPrehlad, &FrmPrehlad::importRequested, this,
                [this] { importClassLists(m_frmPrehlad, m_programFolder); });
        connect(m_frmPrehlad, &FrmPrehlad::classGradingRequested, this, &MdlMain::openClassGrading);
        connect(m_frmPrehlad, &FrmPrehlad::reloadRequested, this, &MdlMain::reloadClassOverview);
    }
    // Read anew each time, so that what was saved since shows too.
    if (!showClassOverview()) {
        // Cancelled before the window ever showed a class.
        if (m_frmPrehlad && !m_frmPrehlad->isVisible())
            delete m_frmPrehlad;
        return;
    }
    m_frmPrehlad->show();
    m_frmPrehlad->raise();
    m_frmPrehlad->activateWindow();
}

bool MdlMain::showClassOverview()
{
    if (m_readingClass) {
        m_classReloadPending = true;
        return true;
    }
    m_readingClass = true;
    bool shown = false;
    do {
        m_classReloadPending = false;
        if (!m_frmMain || !Edit || !m_frmPrehlad)
            break;
        const Evaluation::MarkLookup lookup = Edit->markLookup();
        QWidget *over = m_frmPrehlad->isVisible() ? static_cast<QWidget *>(m_frmPrehlad) : m_frmMain;
        const std::optional<Overview::ClassOverview> overview = readClassShowingProgress(m_programFolder, lookup, over);
        // The windows may have closed while the progress bar let events through.
        if (!overview || !m_frmPrehlad)
            break;
        m_frmPrehlad->showClass(*overview, m_programFolder);
        shown = true;
    } while (m_classReloadPending);
    m_readingClass = false;
    return shown;
}

void MdlMain::reloadClassOverview()
{
    if (m_frmPrehlad && m_frmPrehlad->isVisible())
        showClassOverview();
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
        connect(m_frmHodnotenieTriedy, &FrmHodnotenieTriedy::saved, this, &MdlMain::reloadClassOverview);
    }
    if (!year.isEmpty()) {
        m_frmHodnotenieTriedy->openYear(year);
    } else if (created) {
        const QString headerYear = m_frmMain->sheet().txtRocnik;
        const bool ofTable = headerYear.size() == 1 && headerYear.at(0) >= u'5' && headerYear.at(0) <= u'9';
        m_frmHodnotenieTriedy->openYear(ofTable ? headerYear : QString());
    }
    m_frmHodnotenieTriedy->show();
    m_frmHodnotenieTriedy->raise();
    m_frmHodnotenieTriedy->activateWindow();
}

void MdlMain::openPupil(const SheetFile::Header &header)
{
    if (!m_frmMain || !Edit)
        return;
    m_frmMain->raise();
    m_frmMain->activateWindow();
    readIntoMainWindow([&](PupilSheet &sheet, const MessageSink &messages, const SheetFile::Evaluate &evaluate) {
        SheetFile::ReadHeader(sheet, header, m_programFolder, Edit->LastFileName, messages, evaluate);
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
    m_frmVyvoj->showProgress(progress, ProgressCharts::progressCharts(progress, limits), m_programFolder);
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
    readIntoMainWindow([&](PupilSheet &sheet, const MessageSink &messages, const SheetFile::Evaluate &evaluate) {
        SheetFile::ReadHeader(sheet, header, m_programFolder, Edit->LastFileName, messages, evaluate, record);
    });
}

void MdlMain::cmdEnd_Click()
{
    if (MessageBoxes::show({MsgKind::Question, TextNo::QuitQuestion, 0}, m_frmMain) == MsgAnswer::Yes)
        m_frmMain->close();
}

void MdlMain::mnuUdajeSkoly_Click()
{
    if (!m_frmUdajeSkoly) {
        m_frmUdajeSkoly = new FrmUdajeSkoly(m_programFolder, m_frmMain);
        m_frmUdajeSkoly->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_frmUdajeSkoly->open();
    m_frmUdajeSkoly->raise();
    m_frmUdajeSkoly->activateWindow();
}

void MdlMain::mnuOPrograme_Click()
{
    // Owned by the main window, so it goes with it should the window close meanwhile.
    auto *about = new FrmOPrograme(m_programFolder, m_frmMain);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}
