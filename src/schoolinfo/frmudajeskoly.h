#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The window "Údaje školy": the school and the teacher that the printouts name, set once and
// kept in morenda.ini of the program folder. The school year is not asked for: the printouts
// take it from the day they are made.
class FrmUdajeSkoly final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmUdajeSkoly)

public:
    // today: the day whose school year the window names.
    FrmUdajeSkoly(const QString &programFolder, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

private:
    // Writes the settings and closes; a failure is said in a message box and the window
    // stays open with what was typed.
    void cmdUlozit_Click();

    const QString m_programFolder;
    QLineEdit *m_txtSkola;
    QLineEdit *m_txtVyucujuci;
    QPushButton *m_cmdUlozit;
    QPushButton *m_cmdZrusit;
};
