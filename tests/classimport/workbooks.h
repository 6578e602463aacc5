#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>

#include <xlsxwriter.h>
#include <zip.h>

// Workbooks and archives in the shapes the school systems export, made by the libraries in
// the test itself: XLSX by libxlsxwriter, other ZIP archives by libzip.
namespace Workbooks {

// The bytes of a workbook that fill writes; constantMemory writes its strings inline in the
// sheet, as some exporters do, instead of into the shared strings.
inline QByteArray xlsx(const std::function<void(lxw_workbook *)> &fill, bool constantMemory = false)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        return {};
    fill(book);
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void text(lxw_worksheet *ws, int row, int column, const QString &value, lxw_format *format = nullptr)
{
    worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), format);
}

// A sheet of rows of texts from its first cell on.
inline void rows(lxw_worksheet *ws, const QList<QStringList> &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (!rows.at(r).at(c).isEmpty())
                text(ws, r, c, rows.at(r).at(c));
        }
    }
}

// The list of two classes a school system exports: surname, first name, class, 7.A and 7.B.
inline QByteArray twoClasses()
{
    return xlsx([](lxw_workbook *book) {
        lxw_worksheet *ws = workbook_add_worksheet(book, "Žiaci");
        rows(ws, {{QStringLiteral("Priezvisko"), QStringLiteral("Meno"), QStringLiteral("Trieda")},
                  {QStringLiteral("Čierna"), QStringLiteral("Ľubica"), QStringLiteral("7.A")},
                  {QStringLiteral("Šťastný"), QStringLiteral("Ďurko"), QStringLiteral("7.A")},
                  {QStringLiteral("Horváthová-Kišš"), QStringLiteral("Žofia"), QStringLiteral("7.B")},
                  {QStringLiteral("Malý"), QStringLiteral("Oto"), QStringLiteral("7.B")}});
    });
}

// A ZIP archive of the given parts (name, bytes), written by libzip: deflated, or stored as
// they are, so that a test can damage a part's bytes where they stand.
inline QByteArray zip(const QList<std::pair<QString, QByteArray>> &parts, bool stored = false)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("archive.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const auto &[name, bytes] : parts) {
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, 0) : -1;
        if (index < 0 || (stored && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)) {
            zip_discard(archive);
            return {};
        }
    }
    // The parts' bytes are read as the archive is closed.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Workbooks
