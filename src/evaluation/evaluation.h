#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "evaluation/pupilsheet.h"
#include "texts/messages.h"

// Evaluation of the pupil sheet: athletics rows through the limit tables, the marked
// areas, and the final mark. Every step takes the count of areas passed so far and
// returns it with the areas it found passed added.
namespace Evaluation {

// The mark of a discipline title for a performance in the limit table of the year;
// nullopt when the lookup failed.
using MarkLookup = std::function<std::optional<quint8>(const QString &discipline, const QString &year, double performance)>;

// The same lookup, asking each question of it once: for reading many records against limit
// tables that do not change meanwhile. Its answers, failures included, are kept as long as
// the returned lookup lives.
MarkLookup cachedLookup(MarkLookup lookup);

// A typed performance as a number, the same under every locale. Accepted: optional
// blanks (space, tab) around the number, an optional sign ("+" or "-") right before
// it, ASCII digits with at most one decimal separator, where "." and "," both serve and
// at least one side of it has digits ("10.2", "10,2", "7", ".5", "5.", " -3 ").
// Everything else is no number and gives nullopt: "5:53", "10.2 s", "1 000", "1e3",
// "nan", "inf", "0x10", "1.2.3", a lone blank, the empty text, and a value too large
// for a double. Callers treat the empty text as "not tested" before parsing.
std::optional<double> parsePerformance(const QString &typed);

// Marks each athletics row with a performance and decides the athletics area. On any
// error (a performance that is no number, a failed lookup) shows message 196 and
// returns passed unchanged, leaving the later rows and the area sign as they were.
quint8 EvaluateAthletics(PupilSheet &sheet, quint8 passed, const MarkLookup &lookup, const MessageSink &messages);

quint8 EvaluateGymAndGames(PupilSheet &sheet, quint8 passed);
quint8 EvaluateTheoryAndKit(PupilSheet &sheet, quint8 passed);

// Sets ImgResult and ImgNumber for the final mark that follows from the passed count.
void ShowFinalMark(PupilSheet &sheet, quint8 passed);

// The Evaluate command: with an empty year only message 171, otherwise the whole chain.
void EvaluateSheet(PupilSheet &sheet, const MarkLookup &lookup, const MessageSink &messages);

// One stored record evaluated on its own, as the Evaluate command would show it on a fresh
// sheet, without a message box: where Evaluate would show message 196 athleticsError is set,
// athleticsErrorRow is the row that took the error path, the athletics verdict stays empty
// and the rows from the failing one on have no mark; with an empty year (message 171)
// nothing is evaluated and yearMissing is set. A row whose mark reads "0" has a performance
// that falls into no limit row.
struct RecordEvaluation
{
    PupilSheet sheet;
    bool athleticsError = false;
    int athleticsErrorRow = -1;
    bool yearMissing = false;
};

// The record's header and inputs (what a sheet file stores) go onto a fresh sheet, which is
// then evaluated; nothing is carried over from anything evaluated before.
RecordEvaluation EvaluateRecord(const PupilSheet &record, const MarkLookup &lookup);

// The final mark an evaluated sheet shows, 1 to 5; 0 while it shows none.
int finalMark(const PupilSheet &sheet);

// Takes back everything an evaluation wrote: the athletics marks emptied, every row sign bad
// as on a new sheet, the area and final pictures empty. The inputs stay.
void clearResults(PupilSheet &sheet);

// Empties performances and results, sets the marks to their worst entries and all row
// signs to bad, and clears the area and final pictures. Header and choices stay.
void ClearSheet(PupilSheet &sheet);

} // namespace Evaluation
