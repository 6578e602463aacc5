#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "evaluation/evaluation.h"
#include "evaluation/pupilsheet.h"
#include "platform/filefault.h"
#include "sheetfile/sheetfile.h"
#include "sheetfile/sheetfolder.h"

// A pupil's progress: every record of the pupil in their sheet file, in save order, each
// evaluated on its own fresh sheet as the Evaluate command would show it.
namespace PupilProgress {

// The pupil, as a read matches records: the names in any letter case, the year exactly.
struct Pupil
{
    QString meno;
    QString priezvisko;
    QString rocnik;
};

// The pupil a sheet file's own name stands for, as the Read command splits it; nullopt for a
// name of another form.
std::optional<Pupil> pupilOfFileName(const QString &fileName);

struct Record
{
    int number = 0;           // among the pupil's records, from 1 (the oldest)
    PupilSheet stored;        // the values as the file holds them
    PupilSheet evaluated;     // the stored values on a fresh sheet, evaluated
    bool athleticsError = false; // where Evaluate would show message 196
};

struct Progress
{
    Pupil pupil;
    QString fileName; // without folder
    FileFault fileFault = FileFault::None; // why the file gives no records at all: None, Missing,
                                           // NotRegular or Unreadable
    QList<Record> records;
    int otherPupilsRecords = 0; // whole records of other pupils sharing the file, left out
    // The record of the file (counted among all its records) that could not be read whole;
    // the records before it are given, it and the rest of the file are not.
    std::optional<SheetFile::HistoryFault> fault;
};

// Reads the pupil's records from the sheet file and evaluates each with lookup (asked once for
// each question). Only a regular file is opened.
Progress readProgress(const SheetFile::PupilFile &file, const Pupil &pupil, const Evaluation::MarkLookup &lookup);

// What the reading met that the teacher should know, each a Slovak line: the file that gives
// nothing (missing, empty, only other pupils' records), the record that ended the reading,
// the records of other pupils left out.
QStringList reasons(const Progress &progress);
// The same, each line beginning with the file's name.
QStringList problems(const Progress &progress);

// The CSV of the records in the reports' form: the header line, then one line per record.
QStringList csvHeaders();
QStringList csvFields(const Record &record);
QByteArray progressCsv(const Progress &progress);

// How a record's athletics row shows in the tables: the discipline's title as the list shows
// it (empty when none is chosen), the performance as stored, the mark as Evaluate wrote it
// (empty where it wrote none).
struct AthleticsRow
{
    QString discipline;
    QString performance;
    QString mark;
};
AthleticsRow athleticsRow(const Record &record, int row);
// The row in one text: "60m: 9.4 → 1", the discipline and the result joined by separator.
QString athleticsText(const AthleticsRow &row, const QString &separator);

// Each area's entries as the printout lists them, in the order of the areas' headers: the
// rows that hold anything ("60m: 9,4 → 1", "Kotúľ vpred: 1", "F - hra: 2"), the theory mark,
// the lessons without sports kit.
QList<QStringList> areaEntries(const Record &record);

// The table of the window and the document: the record's number, each athletics row in one
// cell ("60m: 9.4 → 1", or on two lines, the discipline above), the verdicts of the five areas
// and the final mark.
QStringList tableHeaders();
QStringList tableCells(const Record &record, bool twoLines = false);

// The pupil's name as the reports write it ("Ján Cibuľa").
QString displayName(const Pupil &pupil);

} // namespace PupilProgress
