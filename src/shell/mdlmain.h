#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "classgrading/frmhodnotenietriedy.h"
#include "limitsdb/clsdbaza.h"
#include "overview/frmprehlad.h"
#include "progress/frmvyvoj.h"
#include "schoolinfo/frmudajeskoly.h"
#include "shell/clsedit.h"
#include "shell/frmlogin.h"
#include "sheetfile/frmread.h"
#include "ui/frmlimity.h"
#include "ui/frmmain.h"

// Start-up and shutdown, and the handlers of the main window's commands. Holds the one
// DBaza and the one Edit from start-up until the main window closes.
class MdlMain final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MdlMain)

public:
    explicit MdlMain(const QString &programFolder, QObject *parent = nullptr);
    ~MdlMain() override;

    // Opens the database and brings up the main window with the login modal over it.
    // False when the database did not open: message 182 has been shown, no window exists.
    // The login does not block here; the event loop runs it.
    bool Main();

    const QString &programFolder() const { return m_programFolder; }

    std::unique_ptr<ClsDBaza> DBaza;
    std::unique_ptr<ClsEdit> Edit;

    FrmMain *frmMain() const { return m_frmMain; }
    FrmLogin *frmLogin() const { return m_frmLogin; }

    // The open-file and limits windows while they are loaded; the shutdown closes them.
    FrmRead *frmRead() const { return m_frmRead; }
    FrmLimity *frmLimity() const { return m_frmLimity; }
    FrmPrehlad *frmPrehlad() const { return m_frmPrehlad; }
    FrmVyvoj *frmVyvoj() const { return m_frmVyvoj; }
    FrmHodnotenieTriedy *frmHodnotenieTriedy() const { return m_frmHodnotenieTriedy; }
    FrmUdajeSkoly *frmUdajeSkoly() const { return m_frmUdajeSkoly; }

private:
    void FrmMain_Load();
    void FrmMain_Unload();
    void FrmLogin_Unload();

    // One handler per command of the main window.
    void cmdResult_Click();
    void cmdSave_Click();
    void cmdRead_Click();
    void cmdClear_Click();
    void mnuLimity_Click(quint8 year);
    void mnuPrehladTriedy_Click();
    // The window "Hodnotenie triedy" on every pupil of a year; an empty year keeps the class it
    // shows, or the main window's year when it first opens.
    void openClassGrading(const QString &year);
    // The class of the program folder read again into the overview while it is open.
    void reloadClassOverview();
    // Reads the class and shows it in the overview; false when the reading was cancelled.
    bool showClassOverview();
    void openPupil(const SheetFile::Header &header);
    void mnuVyvojZiaka_Click();
    // The progress of the pupil of a header, in its window.
    void openProgress(const PupilProgress::Pupil &pupil);
    // One record of a pupil read into the main window, as the Read command reads the last.
    void openRecord(const PupilProgress::Pupil &pupil, int record);
    // A read into the sheet, reporting through the messages and evaluating what it loaded.
    using ReadIntoSheet = std::function<void(PupilSheet &, const MessageSink &, const SheetFile::Evaluate &)>;
    // The Read command's read after its header is chosen, and every other opening of a pupil or
    // of one record: into the main window, evaluated.
    void readIntoMainWindow(const ReadIntoSheet &read);
    // Message boxes over the main window, each shown once the window shows sheet as it is then.
    MessageSink showingFirst(const PupilSheet &sheet);
    void cmdEnd_Click();
    void mnuUdajeSkoly_Click();
    void mnuOPrograme_Click();

    const QString m_programFolder;
    QPointer<FrmMain> m_frmMain;
    QPointer<FrmLogin> m_frmLogin;
    QPointer<FrmRead> m_frmRead;
    QPointer<FrmLimity> m_frmLimity;
    QPointer<FrmPrehlad> m_frmPrehlad;
    QPointer<FrmVyvoj> m_frmVyvoj;
    QPointer<FrmHodnotenieTriedy> m_frmHodnotenieTriedy;
    QPointer<FrmUdajeSkoly> m_frmUdajeSkoly;
    // While the class is being read, a request to read it again waits until it is done.
    bool m_readingClass = false;
    bool m_classReloadPending = false;
    bool m_mainClosing = false;
};
