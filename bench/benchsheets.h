#pragma once

#include <QByteArray>

#include "evaluation/pupilsheet.h"

// The pupil of the sheet-file benchmarks, with the values of save number n.
namespace Bench {

inline PupilSheet pupilSheet(int n)
{
    PupilSheet sheet;
    sheet.txtMeno = QString::fromUtf8("Vzor");
    sheet.txtPriezvisko = QString::fromUtf8("Šablóna");
    sheet.txtRocnik = QStringLiteral("7");
    for (std::size_t row = 0; row < RowsPerArea; ++row) {
        const int k = n + int(row);
        sheet.cmbAtl[row] = k % 12;
        sheet.txtAtl[row] = QString::number(9 + k % 7) + u',' + QString::number(k % 10);
        sheet.cmbGym[row] = k % 9;
        sheet.cmbGymResult[row] = k % 5;
        sheet.cmbSport[row] = k % 21;
        sheet.cmbSportResult[row] = (k + 1) % 5;
    }
    sheet.cmbTeoria = n % 5;
    sheet.cmbUbory = n % 4;
    return sheet;
}

} // namespace Bench
