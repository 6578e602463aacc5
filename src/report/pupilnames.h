#pragma once

#include <QString>
#include <QStringList>

#include "evaluation/pupilsheet.h"

// How the reports write what a sheet file stores.
namespace ReportText {

// A stored name with the first letter of each part (after a blank or a hyphen) in upper
// case and the rest as stored: "ďurček-nováková" gives "Ďurček-Nováková".
QString displayName(const QString &stored);

// An area's verdict: "áno" (passed), "nie" (failed), the empty text (not decided).
QString verdict(AreaSign sign);

// A final mark 1 to 5 as its digit; the empty text for 0 (no mark).
QString mark(int finalMark);

// The headers of the five areas and the final mark, as the main window's frames name them
// (without the colon of a caption): "Atletika" to "Chýbajúce úbory", "Výsledná známka".
QStringList areaHeaders();

// An evaluated sheet's verdicts of the five areas and its final mark, under areaHeaders().
QStringList areaFields(const PupilSheet &evaluated);

} // namespace ReportText
