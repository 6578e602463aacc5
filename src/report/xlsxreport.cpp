#include "report/xlsxreport.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace XlsxReport {

namespace {

// What a sheet's name may be: at most 31 characters, none of []:*?/\.
QByteArray sheetName(const QString &name)
{
    QString cleaned;
    for (const QChar c : name) {
        if (!QStringView(u"[]:*?/\\").contains(c))
            cleaned += c;
    }
    cleaned = cleaned.trimmed().left(31);
    if (cleaned.isEmpty())
        cleaned = u"1"_s;
    return cleaned.toUtf8();
}

// A width in the sheet's units (the width of a digit) that shows the longest text whole.
double widthFor(qsizetype characters)
{
    return std::clamp(double(characters) * 1.1 + 2, 6.0, 60.0);
}

} // namespace

QByteArray workbook(const Sheet &sheet)
{
    // libxlsxwriter writes to a file by its name; the workbook's bytes are what the caller
    // writes whole or not at all where the report goes.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QByteArray path = QFile::encodeName(dir.filePath(u"report.xlsx"_s));
    QByteArray tmpdir = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        return {};
    lxw_worksheet *ws = workbook_add_worksheet(book, sheetName(sheet.name).constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    bool written = ws != nullptr;

    QList<qsizetype> widths(sheet.headers.size(), 0);
    for (qsizetype c = 0; written && c < sheet.headers.size(); ++c) {
        written = worksheet_write_string(ws, 0, lxw_col_t(c), sheet.headers.at(c).toUtf8().constData(), bold)
                  == LXW_NO_ERROR;
        widths[c] = sheet.headers.at(c).size();
    }
    for (qsizetype r = 0; written && r < sheet.rows.size(); ++r) {
        const QStringList &fields = sheet.rows.at(r);
        for (qsizetype c = 0; written && c < fields.size(); ++c) {
            const QString &field = fields.at(c);
            if (c >= widths.size())
                widths.resize(c + 1, 0);
            widths[c] = std::max(widths[c], field.size());
            if (field.isEmpty())
                continue;
            const auto row = lxw_row_t(r + 1);
            const auto col = lxw_col_t(c);
            bool isNumber = false;
            const double number = sheet.numberColumns.contains(int(c)) ? field.toDouble(&isNumber) : 0;
            written = (isNumber ? worksheet_write_number(ws, row, col, number, nullptr)
                                : worksheet_write_string(ws, row, col, field.toUtf8().constData(), nullptr))
                      == LXW_NO_ERROR;
        }
    }
    for (qsizetype c = 0; written && c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widthFor(widths.at(c)), nullptr);
    if (written)
        worksheet_freeze_panes(ws, 1, 0);
    // Closing writes the file, and frees the workbook whatever it returns.
    written = workbook_close(book) == LXW_NO_ERROR && written;
    if (!written)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace XlsxReport
