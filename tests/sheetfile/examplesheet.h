#pragma once

#include "evaluation/pupilsheet.h"

// The pupil of the worked example of the sheet file format: Vzor Šablóna, year 7, athletics
// in rows 0 to 2, the fifth gymnastics row empty, every other list chosen. The theory mark
// position can be varied to tell records apart.
inline PupilSheet exampleSheet(int theory = 1)
{
    using namespace Qt::StringLiterals;
    PupilSheet s;
    s.txtMeno = u"Vzor"_s;
    s.txtPriezvisko = u"Šablóna"_s;
    s.txtRocnik = u"7"_s;
    s.cmbAtl = {0, 2, 3, -1, -1};
    s.txtAtl = {u"9.1"_s, u"4,05"_s, u"10.2"_s, QString(), QString()};
    s.cmbGym = {0, 1, 3, 5, -1};
    s.cmbGymResult = {0, 1, 0, 2, -1};
    s.cmbSport = {0, 4, 8, 12, 16};
    s.cmbSportResult = {1, 1, 0, 3, 2};
    s.cmbTeoria = theory;
    s.cmbUbory = 0;
    return s;
}
