#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The window about the program: its name and version, and the program folder in use, so
// that a teacher sees where the database, the settings and the sheet files belong.
class FrmOPrograme final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmOPrograme)

public:
    FrmOPrograme(const QString &programFolder, QWidget *parent = nullptr);

private:
    QLabel *m_lblVerzia;
    QLabel *m_lblPriecinok;
    QPushButton *m_cmdOk;
};
