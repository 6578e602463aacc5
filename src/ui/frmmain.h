#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

#include "evaluation/pupilsheet.h"

namespace Ui {
class FrmMain;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class StatusBar;

// The main window: one pupil's sheet. Controls carry the sheet's field names; a row
// control is named with its row after an underscore (cmbAtl_0 to cmbAtl_4, Label1_2).
// The window computes nothing: each command is a signal that the shell connects.
class FrmMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMain)

public:
    template <typename T>
    using Row = std::array<T *, RowsPerArea>;

    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    // Fills every list and sets every caption and hint from the text table. Lists are
    // appended to, so this runs once, on the fresh window.
    void InitMainWindow();

    PupilSheet sheet() const;
    void showSheet(const PupilSheet &sheet);

    StatusBar *Stb() const { return m_stb; }

signals:
    void cmdResultClicked();
    void saveRequested();           // cmdSave, mnuSave
    void readRequested();           // cmdRead, mnuRead
    void cmdClearClicked();
    void limitsRequested(quint8 year); // mnuPiataci (5) to mnuDeviataci (9)
    void endRequested();            // cmdEnd, mnuEnd: the shell asks before closing
    void classOverviewRequested();  // mnuPrehladTriedy
    void pupilProgressRequested();  // mnuVyvojZiaka, while the header is filled
    void classGradingRequested();   // mnuHodnotenieTriedy
    void schoolDetailsRequested();  // mnuUdajeSkoly
    void aboutRequested();          // mnuOPrograme
    void unloading();               // the window is closing, whatever closed it

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyFonts();
    void applyResultFonts();
    // Names and labels for screen readers, from the captions; the pictures name themselves
    // as they change.
    void nameControls();
    void showRowSign(QLabel &control, RowSign sign);
    void showAreaSign(QLabel &control, AreaSign sign);

    const std::unique_ptr<Ui::FrmMain> m_ui;
    StatusBar *m_stb = nullptr;
    Row<QComboBox> m_cmbAtl{};
    Row<QLineEdit> m_txtAtl{};
    Row<QLineEdit> m_txtAtlResult{};
    Row<QLabel> m_imgAtl{};
    Row<QComboBox> m_cmbGym{};
    Row<QComboBox> m_cmbGymResult{};
    Row<QLabel> m_imgGym{};
    Row<QComboBox> m_cmbSport{};
    Row<QComboBox> m_cmbSportResult{};
    Row<QLabel> m_imgSport{};
    Row<QLabel> m_lblLegenda1{};
    QAction *m_mnuUdajeSkoly = nullptr;
    QMenu *m_mnuPomocnik = nullptr;
    QAction *m_mnuOPrograme = nullptr;
    bool m_initialised = false;
};
