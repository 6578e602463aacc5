/*
 * Turns class lists into CSV bytes and back, and finds, reads and writes their files in one folder
 * under the program folder. read() checks the name, opens the file, limits its size and hands the
 * bytes to fromCsv(), which stops at the first fault it meets and returns either a whole list or
 * that fault. write() goes the other way through toCsv(). names() offers only names that read()
 * would accept, and describe() turns a fault into the text for the user.
 */
#include "classlist/classlist.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

#include "platform/regularfile.h"
#include "platform/wholefile.h"
#include "report/csv.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ClassList {

namespace {

const QString FolderName = u"triedy"_s;
const QString Extension = u".csv"_s;
// fromCsv() compares the first line with this as a whole, so a change of spelling, order or count
// makes it refuse the files written before.
const QStringList Header{u"Meno"_s, u"Priezvisko"_s, u"Ročník"_s};
// No class list of a school comes near this; a larger file is no class list.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

// The number stays with the fields because the checks run after the whole file is parsed and still
// have to name the line.
struct Line
{
    int number = 0; // from 1
    QStringList fields;
};

bool isYear(const QString &text)
{
    return text.size() == 1 && text.at(0) >= u'5' && text.at(0) <= u'9';
}

// The value of a Roman numeral of a school year (I to XIII), 0 for anything else.
int romanYear(const QString &upper)
{
    // The position gives the value, so the order matters: "VII" is at index 6 and gives 7.
    static const QStringList romans{u"I"_s,  u"II"_s, u"III"_s, u"IV"_s,  u"V"_s,    u"VI"_s,  u"VII"_s,
                                    u"VIII"_s, u"IX"_s, u"X"_s,  u"XI"_s, u"XII"_s, u"XIII"_s};
    const qsizetype i = romans.indexOf(upper);
    return i < 0 ? 0 : int(i) + 1;
}

Fault fault(int line, int text)
{
    return {line, LoadText(text)};
}

} // namespace

QString folderOf(const QString &programFolder)
{
    return QDir(programFolder).filePath(FolderName);
}

QString pathOf(const QString &programFolder, const QString &name)
{
    return QDir(folderOf(programFolder)).filePath(name + Extension);
}

bool isListName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.') || name.endsWith(u'.') || name.endsWith(u' '))
        return false;
    // Both separators are refused on every platform, and the leading dot above rules out "..", so
    // a name stays one part of a path. 0x7f to 0x9f are DEL and the upper control characters.
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'/' || u == u'\\' || u < 0x20 || (u >= 0x7f && u <= 0x9f);
    });
}

std::optional<ClassParts> splitClassName(const QString &written)
{
    // The year in Arabic digits or as a Roman numeral, then the class's letter (or letters and
    // digits), with a dot, a blank or nothing between them.
    static const QRegularExpression form(uR"(^\s*(\d{1,2}|[IVX]{1,4})\s*\.?\s*([^\s.]*)\s*$)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    // The year takes as many characters as it can: "10" is year 10 and not year 1 with "0", and
    // "VI" is year 6 and not year 5 with "I".
    const QRegularExpressionMatch match = form.match(written);
    if (!match.hasMatch())
        return std::nullopt;
    const QString year = match.captured(1).toUpper();
    const int value = year.at(0).isDigit() ? year.toInt() : romanYear(year);
    // Covers both spellings: "0" gives 0 by toInt(), and "IIX" fits the pattern but is not among
    // the numerals.
    if (value == 0)
        return std::nullopt;
    const QString letter = match.captured(2).toUpper();
    // The pattern lets through any character but blanks and dots, so "7-A" gets here with "-A" and
    // is refused. An empty letter passes, which is how a year alone is accepted.
    if (!std::all_of(letter.begin(), letter.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return std::nullopt;
    return ClassParts{value, letter};
}

std::optional<ClassName> parseClassName(const QString &written)
{
    const std::optional<ClassParts> parts = splitClassName(written);
    if (!parts || parts->year < 5 || parts->year > 9)
        return std::nullopt;
    // The name is rebuilt from the parts, so that all spellings of a class lead to the same file.
    const QString rocnik = QString::number(parts->year);
    // The dot goes with the letter: isListName() would refuse "7.".
    if (parts->letter.isEmpty())
        return ClassName{rocnik, rocnik};
    return ClassName{rocnik + u'.' + parts->letter, rocnik};
}

// The list's name is not in the bytes, so fromCsv() has to be given it. Pupils are written
// unchecked; a list without pupils gives the header alone, which fromCsv() accepts.
QByteArray toCsv(const List &list)
{
    Csv::Writer writer;
    writer.addLine(Header);
    for (const Pupil &pupil : list.pupils)
        writer.addLine({pupil.meno, pupil.priezvisko, pupil.rocnik});
    return writer.bytes();
}

Read fromCsv(const QByteArray &bytes, const QString &name)
{
    QByteArrayView content(bytes);
    // Taken off first, so that the mark cannot become part of the first field and spoil the
    // comparison with Header.
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);
    {
        // Decoding serves only as a check; the parser below gets the bytes. Stateless makes a
        // character cut off at the end count as an error. decode() does its work only when its
        // result becomes a QString, so text is needed for hasError() to tell anything.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(content);
        if (utf8.hasError())
            return {std::nullopt, fault(0, TextNo::ClassListNotUtf8)};
    }

    QList<Line> lines;
    Csv::ReadRules rules;
    rules.strict = true;
    // All lines are collected before any is checked, so damaged CSV at the end is reported ahead
    // of a wrong header or year further up.
    if (const std::optional<int> faultLine = Csv::read(content, rules, [&lines](int line, const QStringList &fields) {
            lines.append({line, fields});
            return true;
        }))
        return {std::nullopt, fault(*faultLine, TextNo::ClassListDamaged)};

    if (lines.isEmpty() || lines.first().fields != Header)
        return {std::nullopt, fault(1, TextNo::ClassListNoHeader)};
    List list{name, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (line.fields.size() == 1 && line.fields.first().trimmed().isEmpty())
            continue; // a blank line
        if (line.fields.size() != 3)
            return {std::nullopt, fault(line.number, TextNo::ClassListFieldCount)};
        Pupil pupil{line.fields.at(0), line.fields.at(1), line.fields.at(2)};
        if (pupil.meno.isEmpty() || pupil.priezvisko.isEmpty())
            return {std::nullopt, fault(line.number, TextNo::ClassListNoName)};
        if (!isYear(pupil.rocnik))
            return {std::nullopt, fault(line.number, TextNo::ClassListBadYear)};
        if (!list.pupils.isEmpty() && list.pupils.first().rocnik != pupil.rocnik)
            return {std::nullopt, fault(line.number, TextNo::ClassListTwoYears)};
        list.pupils.append(pupil);
    }
    return {list, std::nullopt};
}

Read read(const QString &programFolder, const QString &name)
{
    if (!isListName(name))
        return {std::nullopt, fault(0, TextNo::FileUnreadable)};
    QFile file;
    file.setFileName(pathOf(programFolder, name));
    const FileFault state = RegularFile::open(file, QIODevice::ReadOnly);
    if (state == FileFault::Missing)
        return {std::nullopt, fault(0, TextNo::FileMissing)};
    if (state != FileFault::None)
        return {std::nullopt, fault(0, TextNo::FileUnreadable)};
    if (file.size() > MaxFileSize)
        return {std::nullopt, fault(0, TextNo::ClassListTooLarge)};
    // One byte more than allowed is asked for, so that a file that grew after the size check still
    // shows as too large.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, fault(0, TextNo::FileUnreadable)};
    if (bytes.size() > MaxFileSize)
        return {std::nullopt, fault(0, TextNo::ClassListTooLarge)};
    return fromCsv(bytes, name);
}

bool write(const QString &programFolder, const List &list)
{
    if (!isListName(list.name))
        return false;
    const QString folder = folderOf(programFolder);
    const FileFault state = RegularFile::state(folder);
    // Only a missing folder is made. Anything else of that name goes on to the isDir() test, which
    // turns away a plain file.
    if (state == FileFault::Missing && !QDir().mkpath(folder))
        return false;
    if (!QFileInfo(folder).isDir())
        return false;
    return WholeFile::write(pathOf(programFolder, list.name), toCsv(list));
}

bool exists(const QString &programFolder, const QString &name)
{
    // Any state but Missing counts as there, even when the entry could not be read as a list.
    return RegularFile::state(pathOf(programFolder, name)) != FileFault::Missing;
}

QStringList names(const QString &programFolder)
{
    QStringList found;
    const std::optional<QList<RegularFile::Entry>> entries = RegularFile::entries(folderOf(programFolder));
    // A folder that cannot be listed gives no names, not an error.
    if (!entries)
        return found;
    for (const RegularFile::Entry &entry : *entries) {
        const QString fileName = QString::fromUtf8(entry.name);
        // As pathOf() names the file: another letter case is another file, which read() never opens.
        if (!entry.regular || !fileName.endsWith(Extension))
            continue;
        const QString name = fileName.chopped(Extension.size());
        // A file called just ".csv" leaves an empty name and is dropped here.
        if (isListName(name))
            found.append(name);
    }
    sortNames(found);
    return found;
}

void sortNames(QStringList &names)
{
    // The locale is fixed, so the order does not follow the system's settings. Names differing
    // only in letter case compare equal, and std::sort leaves their order open.
    QCollator collator{QLocale(QLocale::Slovak, QLocale::Slovakia)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

QString describe(const QString &name, const Fault &fault)
{
    const QString file = FolderName + u'/' + name + Extension;
    if (fault.line > 0)
        return LoadText(TextNo::ClassListFaultAtLine).arg(file, QString::number(fault.line), fault.reason);
    return LoadText(TextNo::ClassListFault).arg(file, fault.reason);
}

} // namespace ClassList
