#pragma once

#include <QString>

#include <array>

// The one pupil's sheet as the main window shows it, as a plain record. Field names are
// the names of the window's controls. Lists are held as positions (0 = first entry,
// -1 = nothing chosen), exactly what the sheet file stores.

enum class RowSign { Good, Bad };               // picture 1 / 2 of the small list
enum class AreaSign { Empty, Passed, Failed };  // none / picture 1 / picture 2 of the large list

inline constexpr int RowsPerArea = 5;
inline constexpr int NoChoice = -1;

template <typename T>
using Rows = std::array<T, RowsPerArea>;

template <typename T>
constexpr Rows<T> allRows(T value)
{
    Rows<T> rows{};
    rows.fill(value);
    return rows;
}

struct PupilSheet
{
    // Header
    QString txtMeno;
    QString txtPriezvisko;
    QString txtRocnik;

    // Athletics
    Rows<int> cmbAtl = allRows(NoChoice);
    Rows<QString> txtAtl;
    Rows<QString> txtAtlResult;
    Rows<RowSign> imgAtl = allRows(RowSign::Bad);

    // Gymnastics
    Rows<int> cmbGym = allRows(NoChoice);
    Rows<int> cmbGymResult = allRows(NoChoice);
    Rows<RowSign> imgGym = allRows(RowSign::Bad);

    // Sports games
    Rows<int> cmbSport = allRows(NoChoice);
    Rows<int> cmbSportResult = allRows(NoChoice);
    Rows<RowSign> imgSport = allRows(RowSign::Bad);

    // Theory and lessons without sports kit; a new sheet shows "5" and "3 a viac"
    int cmbTeoria = 4;
    RowSign imgTeoria = RowSign::Bad;
    int cmbUbory = 3;
    RowSign imgUbory = RowSign::Bad;

    // Area signs
    AreaSign imgAtlResult = AreaSign::Empty;
    AreaSign imgGymResult = AreaSign::Empty;
    AreaSign imgSportResult = AreaSign::Empty;
    AreaSign imgTeoriaResult = AreaSign::Empty;
    AreaSign imgUboryResult = AreaSign::Empty;

    // Final mark: the picture numbers in the large list (3 to 7 and 8 to 12), 0 = empty
    int ImgResult = 0;
    int ImgNumber = 0;

    friend bool operator==(const PupilSheet &, const PupilSheet &) = default;
};
