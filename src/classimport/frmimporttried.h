#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

#include "classimport/classimport.h"
#include "classimport/importtable.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The window "Import tried": a file exported by the school's system, how it was read (its
// format, encoding, separator and sheet, each of which the teacher can change), its first
// rows, which column holds what, and what will be taken and what not, with the reasons. It
// computes nothing itself: the table, the guess and the outcome come from the class import.
class FrmImportTried final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportTried)

public:
    explicit FrmImportTried(const QString &programFolder, QWidget *parent = nullptr);
    ~FrmImportTried() override;

    // Reads the file, guesses its columns and shows what would be taken; false when the file
    // gives no table (the reason is shown, naming the file).
    bool load(const QString &path);

    const ClassImport::Mapping &mapping() const { return m_mapping; }
    const ClassImport::Outcome &outcome() const { return m_outcome; }

    // The lists written by the button "Importovať" (new or replaced), in their order.
    QStringList writtenLists() const { return m_written; }

    // Writes the lists, asking before one that is there is replaced, and reports what was
    // written in one message (what the button "Importovať" does).
    void importLists();

private:
    void chooseFile();
    // Reads m_path as m_choice says, guesses its columns anew and shows it all.
    bool readFile();
    void reread();
    void showTable();
    void fillColumnChoices();
    void takeMapping();
    void showOutcome();

    const QString m_programFolder;
    QString m_path;
    std::optional<ImportTable::Table> m_table;
    ImportTable::Choice m_choice;
    ClassImport::Mapping m_mapping;
    ClassImport::Outcome m_outcome;
    QStringList m_written;

    QLabel *m_lblSubor;
    QLabel *m_lblFormat;
    QComboBox *m_cmbKodovanie;
    QComboBox *m_cmbOddelovac;
    QComboBox *m_cmbHarok;
    QComboBox *m_cmbHlavicka;
    QComboBox *m_cmbMeno;
    QComboBox *m_cmbPriezvisko;
    QComboBox *m_cmbMenoAPriezvisko;
    QComboBox *m_cmbPoradie;
    QComboBox *m_cmbTrieda;
    QComboBox *m_cmbRocnik;
    QTableView *m_grdNahlad;
    QStandardItemModel *m_preview;
    QListWidget *m_lstPrevezme;
    QListWidget *m_lstNeprevezme;
    QLabel *m_lblNeprevezme;
    QLabel *m_lblStav;
    QPushButton *m_cmdImportovat;
};

// The file dialog for a file the school's system exported; nullopt when none was chosen.
std::optional<QString> chooseImportFile(QWidget *parent);

// Import from another window in one call: the file dialog, then the window "Import tried"
// modal over parent. The names of the class lists written (new or replaced); empty when the
// teacher chose no file, cancelled or nothing was written.
QStringList importClassLists(QWidget *parent, const QString &programFolder);
