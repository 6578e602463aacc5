#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "evaluation/pupilsheet.h"
#include "sheetfile/codepage.h"

class QIODevice;

// The pupil's sheet file: one Windows-1250 text file per pupil in the program folder,
// named <first name>_<surname>_<year>.txt in lower case. Every save appends a record of
// 35 values, one a line, each line ended by CR LF; a read takes the last record whose
// names and year match the header. This is the file's syntax and its name; the commands
// that save and read are in sheetcommands.h.
namespace SheetFile {

inline constexpr int ValuesPerRecord = 35;

// The file name (without folder) the header leads to: each field lower-cased, used as typed.
QString fileNameFor(const QString &meno, const QString &priezvisko, const QString &rocnik);

// False when a header field would take the file out of its folder or cannot stand in a
// file name: it holds "/", "\" or a control character, or is "." or "..".
bool isFileNameHeader(const QString &meno, const QString &priezvisko, const QString &rocnik);

// The Read command takes the year from the last character of the file name and the first
// name up to its first "_". A header it could not find again is refused: the number of the
// message that names the field (a first name holding "_", a year that is not one character or
// is a capital letter), or 0 when the header reads back.
int readBackRefusal(const QString &meno, const QString &rocnik);

// One record as the writer stores it. On a field the file cannot hold faithfully (a double
// quote, a character outside Windows-1250) bytes is empty and refusal names the message
// text that names the field.
struct EncodedRecord
{
    QByteArray bytes;
    int refusal = 0;
};
EncodedRecord encodeRecord(const PupilSheet &sheet);
// The same with the names lower-cased already (as the file's name takes them too).
EncodedRecord encodeRecord(const PupilSheet &sheet, const QString &loweredMeno, const QString &loweredPriezvisko);

// One value as the reader sees it: a text (in quotes) or anything else, taken as written.
struct Value
{
    QString text;
    bool quoted = false;
};

// Reads values one by one. Values are separated by line ends or commas; a quoted text
// may hold commas and ends at the next double quote. Blank lines hold no value, so a
// file of blank lines reads as empty.
class ValueReader final
{
    Q_DISABLE_COPY_MOVE(ValueReader)

public:
    explicit ValueReader(QIODevice &device);

    // True when no value is left, or the device failed (see failed()).
    bool atEnd();

    // True once a read of the device has failed.
    bool failed() const { return m_failed; }

    // The next value; nullopt beyond the end, on a read error or on a value too long for
    // any sheet file.
    std::optional<Value> next();

    // The same, into value, whose text keeps its storage when it has room; with nullptr the
    // value is passed over. False where next() gives nullopt; value is then unchanged.
    bool next(Value *value);

    // When the next value is a plain whole number (outside quotes, an optional minus and at
    // most nine digits), takes it into value and returns true; otherwise reads nothing and
    // returns false, and next() reads the value.
    bool takePlainInteger(int &value);

private:
    int peek() { return fill() ? static_cast<unsigned char>(*m_cur) : -1; }
    int take()
    {
        const int c = peek();
        if (c >= 0)
            ++m_cur;
        return c;
    }
    // True when a byte is ready in the buffer, reading the next chunk when it ran out.
    bool fill() { return m_cur != m_end || refill(); }
    bool refill();
    // Passes over spaces and tabs, and line ends too when lineEnds.
    void skip(bool lineEnds)
    {
        // Every blank and line end lies at or below the space: a value's first byte is
        // told from them with one comparison.
        if (m_cur != m_end && static_cast<unsigned char>(*m_cur) > ' ')
            return;
        skipBlanks(lineEnds);
    }
    void skipBlanks(bool lineEnds);
    bool takeUntil(QByteArray *bytes, bool quoteEnds);
    // Consumes what ends a value: a comma, a line end (CR LF, a lone CR or LF) or the end
    // of the file.
    void takeSeparator()
    {
        // A separator whose line end cannot run on into the next buffer is taken here.
        if (m_end - m_cur >= 2) {
            const char c = *m_cur++;
            m_afterComma = c == ',';
            if (c == '\r' && *m_cur == '\n')
                ++m_cur;
            return;
        }
        takeLastSeparator();
    }
    void takeLastSeparator();

    QIODevice &m_device;
    QByteArray m_buffer;
    // The unread part of the buffer.
    const char *m_cur = nullptr;
    const char *m_end = nullptr;
    bool m_afterComma = false;
    bool m_failed = false;
};

enum class ReadOutcome {
    Empty,   // no value in the file
    NoMatch, // records, but none for this header
    Loaded,  // the last matching record is in the sheet
    Failed,  // a record cut short, a bad list position, a read error
};

// Reads every record of the device and puts each one that matches the header of the sheet
// into it, so the last match stays. On Failed the values applied before the fault stay.
// With a record number n (from 1), only the n-th matching record goes into the sheet, and a
// fault after it no longer matters: it has been read whole.
ReadOutcome readRecords(QIODevice &device, PupilSheet &sheet, int record = 0);

// Why the reading of a file stopped before its end.
enum class RecordFault {
    CutShort,   // the file ends in the middle of a record
    BadValue,   // a list position that is no number or lies outside its list, a value too long
    Unreadable, // the device failed
};

// The first record that could not be read whole, counted from 1 in save order.
struct HistoryFault
{
    int record = 0;
    RecordFault reason = RecordFault::CutShort;
};

// Every whole record of a sheet file in save order (the first the oldest). Each record is a
// fresh sheet holding the 35 stored values: the header as stored (names in lower case, as
// the writer writes them), the list positions and the performances; nothing is evaluated.
// The records of every pupil in the file are there; isRecordOf picks those of one pupil.
struct RecordHistory
{
    QList<PupilSheet> records;
    std::optional<HistoryFault> fault; // set when the file does not end after a whole record
};

// Reads the device as readRecords does, with the same syntax, keeping every record.
RecordHistory readHistory(QIODevice &device);

// Whether a stored record belongs to the pupil of a header, as a read matches them: the
// names lower-cased, the year exactly.
bool isRecordOf(const PupilSheet &record, const QString &meno, const QString &priezvisko, const QString &rocnik);

// A pupil's first name and surname as a read compares them, letter case aside: two pairs of
// names are the same pupil's (of one year) exactly when their keys are equal.
QString nameKey(const QString &meno, const QString &priezvisko);

} // namespace SheetFile
