#include "limitsdb/limittables.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "limitsdb/queryconditions.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace LimitsDb {

namespace {

struct Discipline
{
    int title;          // text number of the title
    QStringView second; // the title without Č, Ľ, ľ, or empty
    QStringView code;
};

const Discipline kDisciplines[] = {
    {101, {}, u"60"},
    {102, {}, u"100"},
    {103, {}, u"1000"},
    {104, u"Clnkový beh 4x10m", u"4x10"},
    {105, {}, u"HodKriketkou"},
    {106, {}, u"HodMedicinb"},
    {107, {}, u"SkokZMiesta"},
    {108, u"Skok do dialky", u"SkokDoDialky"},
    {109, u"Lah - sed", u"LahSed"},
    {110, {}, u"PipTest"},
    {190, u"Vrh gulou", u"VrhGulou"},
    {191, {}, u"SkokDoVysky"},
};

constexpr QStringView kLimitTables[] = {
    u"LimityPiataci", u"LimitySiestaci", u"LimitySiedmaci", u"LimityOsmaci", u"LimityDeviataci",
};

Adodb::Error lookupError(const QString &description)
{
    return Adodb::Error{Adodb::ErrorNumber::NoSuchColumn, u"LimitsDb"_s, description};
}

// Nearest whole number, an exact half to the even one.
double roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Znamka as a mark: the nearest whole number 0 to 255; nullopt for a null field or any
// other value.
std::optional<quint8> markOf(const QVariant &field)
{
    if (field.isNull())
        return std::nullopt;
    bool ok = false;
    const double mark = roundHalfEven(field.toDouble(&ok));
    if (!ok || !(mark >= 0 && mark <= 255))
        return std::nullopt;
    return quint8(mark);
}

std::optional<double> numberOf(const std::optional<QVariant> &field)
{
    if (!field || field->isNull())
        return std::nullopt;
    bool ok = false;
    const double value = field->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString fieldText(const QVariant &value, const QLocale &locale)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        return locale.toString(value.toDouble(), 'g', 15);
    case QMetaType::Int:
        return locale.toString(value.toInt());
    default:
        return value.toString();
    }
}

} // namespace

QString DisciplineCode(const QString &title)
{
    for (const Discipline &d : kDisciplines) {
        if (title == LoadText(d.title) || (!d.second.isEmpty() && title == d.second))
            return d.code.toString();
    }
    return title;
}

QString DisciplineTitle(const QString &code)
{
    for (const Discipline &d : kDisciplines) {
        if (code == d.code)
            return LoadText(d.title);
    }
    return code;
}

QString LimitTableName(quint8 year)
{
    if (year >= 5 && year <= 9)
        return kLimitTables[year - 5].toString();
    return {};
}

QString yearOfLimitTable(const QString &table)
{
    for (quint8 year = 5; year <= 9; ++year)
        if (table.compare(LimitTableName(year), Qt::CaseInsensitive) == 0)
            return QString::number(year);
    return {};
}

QString missingTablesDetail(const QStringList &tables)
{
    QStringList named;
    for (const QString &table : tables) {
        const QString year = yearOfLimitTable(table);
        named.append(year.isEmpty() ? table : LoadText(TextNo::LimitTableOfYear).arg(table, year));
    }
    return LoadText(TextNo::MissingTablesDetail).arg(named.join(u", "_s));
}

QList<Adodb::TableCheck> programTables()
{
    QList<Adodb::TableCheck> tables;
    for (const QStringView table : kLimitTables)
        tables.append({table.toString(), {u"Disciplina"_s, u"Znamka"_s, u"Od"_s, u"Do"_s}});
    tables.append({u"Password"_s, {u"HeslaProgram"_s}});
    return tables;
}

QString performanceText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? u"0"_s : QString::number(value);
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'e'))
        return text;
    // Written out in full rather than with an exponent, still with 15 significant digits.
    const double rounded = text.toDouble();
    const int exponent = int(std::floor(std::log10(std::fabs(rounded))));
    text = QString::number(rounded, 'f', qMax(0, 14 - exponent));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

Adodb::Result<quint8> LookupMark(Adodb::Connection &conn, const QString &discipline, const QString &year,
                                 double performance, QString &lastSql)
{
    QString table;
    for (int y = 5; y <= 9; ++y) {
        if (year == QString::number(y)) {
            table = LimitTableName(quint8(y));
            break;
        }
    }
    // Only one of the codes reaches the query; any other title looks up nothing.
    QString code = DisciplineCode(discipline);
    if (std::none_of(std::begin(kDisciplines), std::end(kDisciplines),
                     [&code](const Discipline &d) { return code == d.code; }))
        code.clear();
    const QString number = performanceText(performance);
    lastSql = u"SELECT * FROM "_s + table + u" WHERE Disciplina = '"_s + code
              + u"' and Od <="_s + number + u" and Do >="_s + number;

    Adodb::Recordset rs;
    if (!rs.Open(lastSql, conn, 3, 3, -1))
        return rs.lastError();
    if (rs.Eof())
        return quint8(0);
    const std::optional<QVariant> field = rs.Fields(u"Znamka"_s);
    if (!field)
        return lookupError(u"The limit table has no column Znamka"_s);
    if (field->isNull())
        return lookupError(u"Znamka is empty"_s);
    const std::optional<quint8> mark = markOf(*field);
    if (!mark)
        return lookupError(u"Znamka is not a mark: %1"_s.arg(field->toString()));
    return *mark;
}

std::unique_ptr<Adodb::Recordset> FindPassword(Adodb::Connection &conn, QString &lastSql)
{
    lastSql = u"SELECT * FROM Password"_s;
    auto rs = std::make_unique<Adodb::Recordset>();
    rs->Open(lastSql, conn, 3, 3, -1);
    return rs;
}

Adodb::Result<PasswordCheck> CheckPassword(Adodb::Connection &conn, QString &lastSql, const QString &typed)
{
    const std::unique_ptr<Adodb::Recordset> passwords = FindPassword(conn, lastSql);
    if (passwords->State() != Adodb::adStateOpen) {
        if (passwords->lastError().number == Adodb::ErrorNumber::NoSuchTable)
            return PasswordCheck::NoTable;
        return passwords->lastError();
    }
    // Stored capitals can never match: the typed text is compared lower-cased.
    const QString lowered = typed.toLower();
    for (; !passwords->Eof(); passwords->MoveNext()) {
        const std::optional<QVariant> stored = passwords->Fields(u"HeslaProgram"_s);
        if (!stored)
            return PasswordCheck::NoTable; // the table has no such column
        if (!stored->isNull() && stored->toString() == lowered)
            return PasswordCheck::Accepted;
    }
    return PasswordCheck::Wrong;
}

Adodb::Result<std::array<QString, 4>> limitColumns(Adodb::Connection &conn, quint8 year, int skip,
                                                   QString &lastSql)
{
    lastSql = u"SELECT * FROM "_s + LimitTableName(year) + u' ';
    Adodb::Recordset rs;
    if (!rs.Open(lastSql, conn, 3, 3, -1))
        return rs.lastError();
    if (rs.fieldCount() < 4)
        return lookupError(u"The limit table has fewer than four columns"_s);
    rs.MoveFirst();
    for (int i = 0; i < skip && !rs.Eof(); ++i)
        rs.MoveNext();

    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    std::array<QString, 4> columns;
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < 4; ++i) {
            QString text = fieldText(rs.Fields(i).value_or(QVariant()), locale);
            if (i == 0)
                text = DisciplineTitle(text);
            columns[size_t(i)] += text + u"\r\n"_s;
        }
    }
    return columns;
}

bool LimitRow::isOf(const QString &disciplineCode) const
{
    return Adodb::compareTexts(code, disciplineCode) == 0;
}

Adodb::Result<QList<LimitRow>> limitRows(Adodb::Connection &conn, quint8 year, QString &lastSql)
{
    lastSql = u"SELECT * FROM "_s + LimitTableName(year);
    Adodb::Recordset rs;
    if (!rs.Open(lastSql, conn, 3, 3, -1))
        return rs.lastError();
    QList<LimitRow> rows;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const std::optional<QVariant> code = rs.Fields(u"Disciplina"_s);
        const std::optional<QVariant> mark = rs.Fields(u"Znamka"_s);
        const std::optional<double> od = numberOf(rs.Fields(u"Od"_s));
        const std::optional<double> doValue = numberOf(rs.Fields(u"Do"_s));
        if (!code || code->isNull() || !mark || !od || !doValue)
            continue;
        const std::optional<quint8> m = markOf(*mark);
        if (!m)
            continue;
        rows.append(LimitRow{code->toString(), *m, *od, *doValue});
    }
    return rows;
}

} // namespace LimitsDb
