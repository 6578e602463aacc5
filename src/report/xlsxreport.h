#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A report as an XLSX workbook of one sheet, as the school's spreadsheets open it: the header
// row in bold and frozen, every column as wide as its longest text, and the cells of the
// number columns as numbers (an empty cell stays empty). Written by libxlsxwriter.
namespace XlsxReport {

struct Sheet
{
    QString name;             // the sheet's tab; cut to what a sheet's name may be
    QStringList headers;
    QList<QStringList> rows;  // the fields under the headers
    QList<int> numberColumns; // the columns whose whole or decimal numbers are numbers
};

// The bytes of the workbook; empty when it could not be made.
QByteArray workbook(const Sheet &sheet);

} // namespace XlsxReport
