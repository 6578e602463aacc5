#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "classimport/importtable.h"
#include "classlist/classlist.h"

// Class lists from a table the school's system exported: which column holds what (guessed
// from the header, changed by the teacher), the class lists that come of it (one per class
// found, the names as written) and the rows that are not taken, each with its reason. The
// sheet files are only looked at, never written: a pupil of a new list gets a file on the
// first save.
namespace ClassImport {

// Which column holds what; -1: none. The names come from the two columns of first name and
// surname when both are chosen, else from the column that holds both.
struct Mapping
{
    int headerRow = -1; // the index into the table's rows of the header; -1: no header
    int meno = -1;
    int priezvisko = -1;
    int celeMeno = -1;         // first name and surname in one cell
    bool surnameFirst = true;  // how celeMeno is written: "Nováková Jana" or "Jana Nováková"
    int trieda = -1;
    int rocnik = -1;           // a year column wins over the class's year

    bool hasNames() const { return (meno >= 0 && priezvisko >= 0) || celeMeno >= 0; }
    friend bool operator==(const Mapping &, const Mapping &) = default;
};

// The mapping the header suggests: the first of the first rows whose cells name a column
// of the kinds known (Meno, Priezvisko, Žiak, Meno a priezvisko, Trieda, Ročník and their
// Czech forms, in any letter case, with or without accents).
Mapping guessMapping(const ImportTable::Table &table);

// The name a column goes by in the window: its header when there is one.
QString columnHeader(const ImportTable::Table &table, const Mapping &mapping, int column);

// A pupil that is taken, with the row they came from, and the sheet file that already holds
// their records (as the Read command finds them), when there is one.
struct TakenPupil
{
    ClassList::Pupil pupil;
    int row = 0;          // the row's number in the file
    QString sheetFile;    // the file's name, empty for a pupil without records
};

struct TakenClass
{
    QString name;         // "7.A", or a year alone ("7") without a class column
    QList<TakenPupil> pupils;
    bool replaces = false; // a list of that name is there already

    ClassList::List list() const;
    int withSheetFile() const;
};

// A row that is not taken.
struct RefusedRow
{
    int row = 0;          // its number in the file
    QString content;      // what it holds, as the teacher reads it
    QString reason;       // in Slovak
};

struct Outcome
{
    QList<TakenClass> classes; // ordered by name as a class list's are listed
    QList<RefusedRow> refused; // in the file's order
};

// The class lists the table gives with the mapping. Refused: a row without a first name or
// a surname, without a class and a year or with a class that reads as neither, a year
// outside 5 to 9, a name that Save would refuse (a first name with "_", a character the sheet
// file cannot hold), a pupil twice in one class (names compared as Read compares them).
// programFolder is looked at for the lists there are and the pupils' sheet files.
Outcome apply(const ImportTable::Table &table, const Mapping &mapping, const QString &programFolder);

// What became of one list when it was written.
enum class Written {
    New,      // written, there was none of that name
    Replaced, // written in place of the one there was, after a yes
    Kept,     // the one there was stays, after a no
    Failed,   // could not be written; the one there was stays as it was
};

struct WrittenList
{
    QString name;
    Written written = Written::Failed;
};

// Asked before a list of that name that is there is replaced; true to replace it.
using ReplaceQuestion = std::function<bool(const QString &name)>;

// Writes every class of the outcome as a class list, each whole or not at all.
QList<WrittenList> writeLists(const QString &programFolder, const QList<TakenClass> &classes,
                              const ReplaceQuestion &replace);

// The Slovak report of what was written: the lists written, kept and not written, a line
// each that there is.
QString summary(const QList<WrittenList> &written);

} // namespace ClassImport
