#pragma once

#include <QByteArray>
#include <QCollator>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "classlist/classlist.h"
#include "evaluation/evaluation.h"
#include "evaluation/pupilsheet.h"
#include "platform/filefault.h"
#include "report/pupilnames.h"

// The class at a glance: every pupil of the program folder with the verdicts and the final
// mark of their last record, and the files that give no pupil, each with its reason.
namespace Overview {

// One pupil: the first name, surname and year of records whose names build the name of the
// file they stand in. A file that two pupils share (a_b_c_7.txt) gives both.
struct PupilLine
{
    QString meno;       // as stored (lower case)
    QString priezvisko; // as stored
    QString rocnik;     // as stored
    // The last record of the pupil, evaluated as Evaluate shows it on a fresh sheet.
    AreaSign atletika = AreaSign::Empty;
    AreaSign gymnastika = AreaSign::Empty;
    AreaSign sportoveHry = AreaSign::Empty;
    AreaSign teoria = AreaSign::Empty;
    AreaSign ubory = AreaSign::Empty;
    int finalMark = 0;          // 1 to 5; 0: none (an empty year)
    bool athleticsError = false; // where Evaluate would show message 196
    int records = 0;            // the pupil's whole records in the file
    QString fileName;           // the file's name as the teacher reads it, without folder
    QByteArray nativePath;      // the path that opens it (see SheetFile::folderEntries)
    PupilSheet lastRecord;      // as stored, for whoever opens the pupil
};

struct FileProblem
{
    QString fileName;
    FileFault fault = FileFault::Unreadable; // said with fileFaultReason(fault, record)
    int record = 0; // DamagedRecord: the record's number, counted from 1
    // A regular file of a sheet file's name, which a save may yet give a pupil: the path that
    // opens it. Empty for any other.
    QByteArray nativePath;
};

struct ClassOverview
{
    QList<PupilLine> pupils;      // in report order (see sortForReport)
    QList<FileProblem> problems;  // in the order of the files' names
    // The folder, when it could not be listed at all; then there are no pupils and no problems.
    std::optional<QString> unlistedFolder;
};

// Why the class is empty when its folder could not be listed, in Slovak; empty when it was.
QString unlistedReason(const ClassOverview &overview);

// Called after each file with the number of files done and of all; false cancels.
using Progress = std::function<bool(int done, int total)>;

// Reads every sheet file of the folder. Nothing blocks on a special file: only regular files
// are opened. nullopt when the progress cancelled.
std::optional<ClassOverview> readClass(const QString &folder, const Evaluation::MarkLookup &lookup,
                                       const Progress &progress = {});

// Compares as the Slovak alphabet orders, letter case aside; numbers by their value when
// numeric.
QCollator slovakCollator(bool numeric);

// By year (as a number where it is one), then surname, then first name, in Slovak collation
// (C < Č < D, H < CH < I, L < Ľ < M, S < Š < T, Z < Ž); the file's name decides the rest.
void sortForReport(QList<PupilLine> &pupils);

// The pupils of one year ("5" to "9"); every pupil for an empty year.
QList<PupilLine> ofYear(const QList<PupilLine> &pupils, const QString &year);

// The problems that concern one year: those of files whose name, split as the open dialog
// splits it, is of that year, and those whose name has no year at all. Every problem for an
// empty year.
QList<FileProblem> problemsOfYear(const QList<FileProblem> &problems, const QString &year);

// The column headers of the table and the CSV, in order, and one pupil's fields under them.
QStringList columnHeaders();
QStringList fields(const PupilLine &pupil, ReportText::Wording wording = ReportText::Wording::Short);

// Whether a part of a name, as typed into a search box, is in the pupil's first name or
// surname, letter case and accents aside ("sim" finds Šimková); every pupil for an empty part.
bool nameContains(const PupilLine &pupil, const QString &namePart);

// What a chosen pupil is known by when the class is read again.
QString pupilKey(const PupilLine &pupil);

// The name a save dialog suggests for the report of a year, without its suffix: "trieda_7",
// or "trieda" for every year.
QString reportFileStem(const QString &year);

// The CSV of the pupils in the order given: the header line, then one line per pupil.
QByteArray classCsv(const QList<PupilLine> &pupils);

// The same as an XLSX workbook: the CSV's columns, the year, the final mark and the number of
// records as numbers. Empty when it could not be made.
QByteArray classXlsx(const QList<PupilLine> &pupils);

// The pupils of a class list in the list's order: for each of its pupils the line of the
// pupil whose records their sheet file holds (names and year as Read matches them), or, for a
// pupil without records yet, a line with the names as the list writes them and nothing
// evaluated (no file, no records).
QList<PupilLine> ofClassList(const QList<PupilLine> &pupils, const ClassList::List &list);

// The marks for a class book, pasted from the clipboard: one line per pupil in the order
// given, "Priezvisko Meno", a tab and the final mark (nothing after the tab for no mark).
QString classBookLines(const QList<PupilLine> &pupils);

} // namespace Overview
