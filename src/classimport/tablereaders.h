#pragma once

#include <QByteArray>
#include <QString>

#include <map>

#include "classimport/importtable.h"

// What the readers of the formats share: the cells as they are found, within the limits,
// and the form of numbers and dates. Only importtable.cpp and the readers include this.
namespace ImportTable::Detail {

// The cells of one sheet by row number (from 1) and column (from 0). Only rows that hold a
// value are kept, so a cell far down the sheet costs no more than one near the top.
class Cells
{
public:
    // Sets a cell; a blank value and a column past MaxColumns are left out. Once more than
    // MaxRows rows hold a value, full() is true and nothing more is kept.
    void set(int row, int column, const QString &value);
    bool full() const { return m_full; }

    // The value of a merged cell (or of an HTML cell spanning rows) in the same column of the
    // rows below it down to lastRow, where those rows hold a value of their own and the cell
    // is empty: a class written once beside all of its pupils. A merge that overlaps one filled
    // before in its column is left out (no spreadsheet writes such), so that a file of many
    // merges over the same rows costs no more than one.
    void fillDown(int row, int column, int lastRow);

    QList<Row> rows() const;

private:
    std::map<int, QStringList> m_rows;
    std::map<int, std::map<int, int>> m_merged; // by column: the first and last rows filled down
    bool m_full = false;
};

// A read that failed, with the reason's text number.
Read fault(int text);
// The table of a sheet once its cells are read.
Read finished(Table table, const Cells &cells);

// A number as a spreadsheet shows it in a General cell: whole numbers without a decimal
// point, others with up to 15 significant digits, "." as the separator.
QString numberText(double value);
// A spreadsheet's date serial as d.M.yyyy (1900 or 1904 system); empty when out of range.
QString serialDate(double serial, bool date1904);
// "2012-09-01", "2012-09-01T00:00:00.000" or "2012-09-01 08:00:00" as 1.9.2012 (with the
// time when it is not midnight); the text as it is when it is no such date.
QString isoDate(const QString &text);

// The readers of the formats that are not text with a separator. sheet is an index into the
// workbook's sheets, -1 for the first visible one that holds a value.
Read readXlsx(const QByteArray &bytes, int sheet);
Read readXls(const QByteArray &bytes, int sheet);
Read readSpreadsheetXml(const QString &text, int sheet);
Read readHtml(const QString &text, int table);

} // namespace ImportTable::Detail
