#include "sheetfile/sheetfile.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "evaluation/sheetlists.h"
#include "texts/textnumbers.h"

namespace SheetFile {

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;
// No field of a sheet comes near this; a longer value means the file is no sheet file.
constexpr qsizetype MaxValueLength = 64 * 1024;

bool isFileNameField(const QString &field)
{
    if (field == u"." || field == u"..")
        return false;
    for (const QChar c : field) {
        // The control characters (category Cc) are exactly U+0000 to U+001F and U+007F to
        // U+009F.
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\' || u < 0x20 || (u >= 0x7f && u <= 0x9f))
            return false;
    }
    return true;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isSeparator(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

// Writes one record into a buffer sized once for the longest the record can be: every
// character of a text takes one byte, every value its line end.
class RecordWriter
{
public:
    explicit RecordWriter(qsizetype textCharacters)
        : m_bytes(textCharacters + ValuesPerRecord * MaxValueBytes, Qt::Uninitialized)
        , m_end(m_bytes.data())
    {
    }

    bool text(QStringView value)
    {
        *m_end++ = '"';
        m_end = encodeAt(m_end, value);
        if (!m_end)
            return false;
        std::memcpy(m_end, "\"\r\n", 3);
        m_end += 3;
        return true;
    }

    void integer(int value)
    {
        m_end = std::to_chars(m_end, m_end + MaxValueBytes - 2, value).ptr;
        *m_end++ = '\r';
        *m_end++ = '\n';
    }

    void integers(const Rows<int> &values)
    {
        for (const int value : values)
            integer(value);
    }

    QByteArray bytes()
    {
        m_bytes.truncate(m_end - m_bytes.constData());
        return std::move(m_bytes);
    }

private:
    // The most a value takes besides a text's characters: a whole number with its sign,
    // or two quotes, and the line end.
    static constexpr qsizetype MaxValueBytes = 16;

    QByteArray m_bytes;
    char *m_end;
};

// A failure in the middle of a record; the read stops there.
struct ReadFault
{
    RecordFault reason;
};

class RecordSource
{
public:
    explicit RecordSource(ValueReader &reader)
        : m_reader(reader)
    {
    }

    // The next value into value, whose storage is used again from record to record.
    void value(Value &value)
    {
        if (!m_reader.next(&value))
            throw ReadFault{whyNoValue()};
    }

    // The next value's text into text; on a fault text stays as it was.
    void text(QString &text)
    {
        m_scratch.text.swap(text);
        const bool read = m_reader.next(&m_scratch);
        text.swap(m_scratch.text);
        if (!read)
            throw ReadFault{whyNoValue()};
    }

    void skip(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!m_reader.next(nullptr))
                throw ReadFault{whyNoValue()};
        }
    }

    // A list position: a whole number from -1 (nothing chosen) to the last entry.
    int position(qsizetype listSize)
    {
        int position = 0;
        if (!m_reader.takePlainInteger(position)) {
            value(m_scratch);
            bool ok = false;
            position = m_scratch.text.trimmed().toInt(&ok);
            if (!ok)
                throw ReadFault{RecordFault::BadValue};
        }
        if (position < NoChoice || position >= listSize)
            throw ReadFault{RecordFault::BadValue};
        return position;
    }

    void positions(Rows<int> &rows, qsizetype listSize)
    {
        for (int &row : rows)
            row = position(listSize);
    }

private:
    // After next() gave nothing: a failed device, the end of the file, or else a value that
    // no sheet file holds.
    RecordFault whyNoValue()
    {
        if (m_reader.failed())
            return RecordFault::Unreadable;
        return m_reader.atEnd() ? RecordFault::CutShort : RecordFault::BadValue;
    }

    ValueReader &m_reader;
    Value m_scratch;
};

// How a read compares a name: in lower case.
QString lowered(const QString &name)
{
    return name.toLower();
}

// The header a record must match: the names lower-cased once for the whole file.
struct Key
{
    Key(const QString &meno, const QString &priezvisko, const QString &rocnik)
        : meno(lowered(meno))
        , priezvisko(lowered(priezvisko))
        , rocnik(rocnik)
    {
    }
    explicit Key(const PupilSheet &sheet)
        : Key(sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik)
    {
    }
    QString meno;
    QString priezvisko;
    QString rocnik;
};

// A name the writer stored is lower-cased already, so it is compared as it stands first.
bool sameName(const QString &name, const QString &loweredName)
{
    return name == loweredName || lowered(name) == loweredName;
}

bool matches(const QString &meno, const QString &priezvisko, const QString &rocnik, const Key &key)
{
    return sameName(meno, key.meno) && sameName(priezvisko, key.priezvisko) && rocnik == key.rocnik;
}

// The 32 values after the header, put into the sheet one by one as they are read.
void applyRecord(RecordSource &source, PupilSheet &sheet)
{
    // The lists are fixed; their lengths are taken once, not built again for every record.
    static const qsizetype athletics = SheetLists::athletics().size();
    static const qsizetype gymnastics = SheetLists::gymnastics().size();
    static const qsizetype sportsGames = SheetLists::sportsGames().size();
    static const qsizetype marks = SheetLists::marks().size();
    static const qsizetype kit = SheetLists::kit().size();
    source.positions(sheet.cmbAtl, athletics);
    for (QString &performance : sheet.txtAtl)
        source.text(performance);
    source.positions(sheet.cmbGym, gymnastics);
    source.positions(sheet.cmbGymResult, marks);
    source.positions(sheet.cmbSport, sportsGames);
    source.positions(sheet.cmbSportResult, marks);
    sheet.cmbTeoria = source.position(marks);
    sheet.cmbUbory = source.position(kit);
}

// Reads record after record to the end of the file. For each, target(meno, priezvisko,
// rocnik) names the sheet its other 32 values go into, or nullptr to pass over them, and
// done() follows every record read whole. The fault, when the file does not end after a
// whole record.
template <typename Target, typename Done>
std::optional<HistoryFault> forEachRecord(ValueReader &reader, Target target, Done done)
{
    RecordSource source(reader);
    int number = 0;
    Value meno;
    Value priezvisko;
    Value rocnik;
    try {
        while (!reader.atEnd()) {
            ++number;
            source.value(meno);
            source.value(priezvisko);
            source.value(rocnik);
            if (PupilSheet *sheet = target(meno, priezvisko, rocnik))
                applyRecord(source, *sheet);
            else
                source.skip(ValuesPerRecord - 3);
            done();
        }
    } catch (const ReadFault &fault) {
        return HistoryFault{number, fault.reason};
    }
    // A device that stopped answering ends the loop like the end of the file would.
    if (reader.failed())
        return HistoryFault{number + 1, RecordFault::Unreadable};
    return std::nullopt;
}

} // namespace

QString fileNameFor(const QString &meno, const QString &priezvisko, const QString &rocnik)
{
    return meno.toLower() + u'_' + priezvisko.toLower() + u'_' + rocnik.toLower() + QStringLiteral(".txt");
}

bool isFileNameHeader(const QString &meno, const QString &priezvisko, const QString &rocnik)
{
    return isFileNameField(meno) && isFileNameField(priezvisko) && isFileNameField(rocnik);
}

int readBackRefusal(const QString &meno, const QString &rocnik)
{
    if (meno.contains(u'_'))
        return TextNo::MenoWithUnderscore;
    // The file's name holds the year lower-cased while the record keeps it as typed, and the
    // read compares the two exactly: a capital would never be found again.
    if (rocnik.size() != 1 || rocnik.toLower() != rocnik)
        return TextNo::RocnikNotOneCharacter;
    return 0;
}

EncodedRecord encodeRecord(const PupilSheet &sheet, const QString &meno, const QString &priezvisko)
{
    qsizetype characters = meno.size() + priezvisko.size() + sheet.txtRocnik.size();
    for (const QString &performance : sheet.txtAtl)
        characters += performance.size();
    RecordWriter w(characters);
    if (!w.text(meno))
        return {{}, TextNo::MenoNotStorable};
    if (!w.text(priezvisko))
        return {{}, TextNo::PriezviskoNotStorable};
    if (!w.text(sheet.txtRocnik))
        return {{}, TextNo::RocnikNotStorable};
    w.integers(sheet.cmbAtl);
    for (const QString &performance : sheet.txtAtl) {
        if (!w.text(performance))
            return {{}, TextNo::AtlNotStorable};
    }
    w.integers(sheet.cmbGym);
    w.integers(sheet.cmbGymResult);
    w.integers(sheet.cmbSport);
    w.integers(sheet.cmbSportResult);
    w.integer(sheet.cmbTeoria);
    w.integer(sheet.cmbUbory);
    return {w.bytes(), 0};
}

EncodedRecord encodeRecord(const PupilSheet &sheet)
{
    return encodeRecord(sheet, sheet.txtMeno.toLower(), sheet.txtPriezvisko.toLower());
}

ValueReader::ValueReader(QIODevice &device)
    : m_device(device)
{
}

bool ValueReader::refill()
{
    if (m_failed)
        return false;
    m_buffer.resize(ChunkSize);
    const qint64 got = m_device.read(m_buffer.data(), ChunkSize);
    if (got <= 0) {
        m_buffer.clear();
        m_cur = m_end = nullptr;
        if (got < 0)
            m_failed = true;
        return false;
    }
    m_buffer.resize(got);
    m_cur = m_buffer.constData();
    m_end = m_cur + got;
    return true;
}

void ValueReader::skipBlanks(bool lineEnds)
{
    while (fill()) {
        const char *p = m_cur;
        while (p != m_end && (*p == ' ' || *p == '\t' || (lineEnds && (*p == '\r' || *p == '\n'))))
            ++p;
        m_cur = p;
        if (p != m_end)
            return;
    }
}

bool ValueReader::atEnd()
{
    if (m_afterComma) {
        // A comma always introduces one more value, if only an empty one.
        return m_failed;
    }
    skip(true);
    return peek() < 0;
}

// takeSeparator() at the last byte of the buffer or at the end of the file, where a CR's LF
// may come with the next chunk.
void ValueReader::takeLastSeparator()
{
    m_afterComma = false;
    const int c = take();
    if (c == ',')
        m_afterComma = true;
    else if (c == '\r' && peek() == '\n')
        take();
}

// Takes the bytes up to the next stop byte (a double quote, or else a comma or a line end)
// into bytes, when given, a buffer at a time; the stop byte stays unread, and the end of the
// device stops it too. False when bytes would grow past MaxValueLength.
bool ValueReader::takeUntil(QByteArray *bytes, bool quoteEnds)
{
    while (fill()) {
        const char *begin = m_cur;
        const char *stop = begin;
        if (quoteEnds) {
            stop = static_cast<const char *>(std::memchr(begin, '"', std::size_t(m_end - begin)));
            if (!stop)
                stop = m_end;
        } else {
            while (stop != m_end && *stop != ',' && *stop != '\r' && *stop != '\n')
                ++stop;
        }
        if (bytes) {
            if (bytes->size() + (stop - begin) > MaxValueLength)
                return false;
            bytes->append(begin, stop - begin);
        }
        m_cur = stop;
        if (stop != m_end)
            return true;
    }
    return true;
}

bool ValueReader::takePlainInteger(int &value)
{
    skip(!m_afterComma);
    if (!fill())
        return false;
    const char *p = m_cur;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char *digits = p;
    int number = 0;
    while (p != m_end && *p >= '0' && *p <= '9' && p - digits < 9)
        number = number * 10 + (*p++ - '0');
    // Anything else, and a number that may go on in the next buffer, takes the general path.
    if (p == digits || p == m_end || !isSeparator(*p))
        return false;
    m_cur = p;
    value = negative ? -number : number;
    takeSeparator();
    return true;
}

std::optional<Value> ValueReader::next()
{
    Value value;
    if (!next(&value))
        return std::nullopt;
    return value;
}

bool ValueReader::next(Value *value)
{
    skip(!m_afterComma);
    if (m_failed)
        return false;
    const int c = peek();
    if (c < 0 && !m_afterComma)
        return false;

    // A value that lies wholly in the buffer is decoded from there.
    if (c >= 0) {
        const char *begin = m_cur;
        const char *end = m_end;
        if (c == '"') {
            // A text is short: a plain scan reaches its closing quote sooner than a call of memchr.
            const char *quote = std::find(begin + 1, end, '"');
            const char *p = quote == end ? end : quote + 1;
            while (p != end && !isSeparator(*p))
                ++p;
            if (p != end) {
                if (quote - begin - 1 > MaxValueLength)
                    return false;
                if (value) {
                    value->quoted = true;
                    decodeInto(value->text, begin + 1, quote - begin - 1);
                }
                m_cur = p;
                takeSeparator();
                return true;
            }
        } else {
            const char *p = begin;
            while (p != end && !isSeparator(*p))
                ++p;
            if (p != end) {
                if (p - begin > MaxValueLength)
                    return false;
                if (value) {
                    const char *first = begin;
                    const char *last = p;
                    while (first != last && isAsciiSpace(*first))
                        ++first;
                    while (last != first && isAsciiSpace(last[-1]))
                        --last;
                    value->quoted = false;
                    decodeInto(value->text, first, last - first);
                }
                m_cur = p;
                takeSeparator();
                return true;
            }
        }
    }

    // A value that runs on into the next buffer, or at the end of the file.
    QByteArray bytes;
    bool quoted = false;
    if (c == '"') {
        take();
        quoted = true;
        if (!takeUntil(&bytes, true) || take() != '"')
            return false;
        // Anything between the closing quote and the separator is dropped.
        takeUntil(nullptr, false);
    } else {
        if (!takeUntil(&bytes, false))
            return false;
        bytes = bytes.trimmed();
    }
    if (m_failed)
        return false;
    if (value) {
        value->quoted = quoted;
        decodeInto(value->text, bytes.constData(), bytes.size());
    }
    takeSeparator();
    return true;
}

ReadOutcome readRecords(QIODevice &device, PupilSheet &sheet, int record)
{
    ValueReader reader(device);
    if (reader.atEnd())
        return reader.failed() ? ReadOutcome::Failed : ReadOutcome::Empty;
    const Key key(sheet);
    bool found = false;
    int matched = 0;
    bool chosenWhole = false; // the n-th match has been read to its end
    bool applying = false;
    const std::optional<HistoryFault> fault = forEachRecord(
        reader,
        [&](const Value &meno, const Value &priezvisko, const Value &rocnik) -> PupilSheet * {
            applying = false;
            if (!matches(meno.text, priezvisko.text, rocnik.text, key) || (record > 0 && ++matched != record))
                return nullptr;
            found = true;
            applying = true;
            return &sheet;
        },
        [&] { chosenWhole = chosenWhole || (record > 0 && applying); });
    if (fault && !chosenWhole)
        return ReadOutcome::Failed;
    return found ? ReadOutcome::Loaded : ReadOutcome::NoMatch;
}

RecordHistory readHistory(QIODevice &device)
{
    ValueReader reader(device);
    RecordHistory history;
    PupilSheet current;
    history.fault = forEachRecord(
        reader,
        [&](const Value &meno, const Value &priezvisko, const Value &rocnik) {
            current = PupilSheet();
            current.txtMeno = meno.text;
            current.txtPriezvisko = priezvisko.text;
            current.txtRocnik = rocnik.text;
            return &current;
        },
        [&] { history.records.append(current); });
    return history;
}

bool isRecordOf(const PupilSheet &record, const QString &meno, const QString &priezvisko, const QString &rocnik)
{
    return matches(record.txtMeno, record.txtPriezvisko, record.txtRocnik, Key(meno, priezvisko, rocnik));
}

QString nameKey(const QString &meno, const QString &priezvisko)
{
    // No name holds a line break: Save refuses control characters.
    return lowered(meno) + u'\n' + lowered(priezvisko);
}

} // namespace SheetFile
