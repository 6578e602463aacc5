#pragma once

#include <QString>
#include <QStringList>

#include "evaluation/pupilsheet.h"

// How the reports write what a sheet file stores.
namespace ReportText {

// A stored name with the first letter of each part (after a blank or a hyphen) in upper
// case and the rest as stored: "ďurček-nováková" gives "Ďurček-Nováková".
QString displayName(const QString &stored);

// How a verdict is worded: short in the windows' tables and the CSVs, which tools and
// spreadsheets read; as a sentence says it on a printout.
enum class Wording { Short, Printed };

// An area's verdict: "áno" (passed), "nie" (failed), or on paper "splnené", "nesplnené";
// the empty text (not decided).
QString verdict(AreaSign sign, Wording wording = Wording::Short);

// A final mark 1 to 5 as its digit; the empty text for 0 (no mark).
QString mark(int finalMark);

// The headers of the five areas and the final mark, as the main window's frames name them
// (without the colon of a caption): "Atletika" to "Chýbajúce úbory", "Výsledná známka".
QStringList areaHeaders();

// An evaluated sheet's verdicts of the five areas and its final mark, under areaHeaders().
QStringList areaFields(const PupilSheet &evaluated, Wording wording = Wording::Short);

// A year as a teacher writes it: "7" gives "7. ročník".
QString yearName(const QString &rocnik);

// The letters without their accents, in the case they had: "Ján Ďurček" gives "Jan Durcek".
QString withoutAccents(const QString &text);

// What a search compares: the text without accents, in one letter case.
QString searchForm(const QString &text);

// A part of a file name made of names: without accents, in lower case, blanks as "_"
// ("Ján", "Cibuľa" give "jan_cibula").
QString fileNamePart(const QStringList &names);

} // namespace ReportText
