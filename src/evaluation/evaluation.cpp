#include "evaluation/evaluation.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "evaluation/sheetlists.h"
#include "texts/textnumbers.h"

namespace Evaluation {

namespace {

constexpr quint8 goodRowsToPass = 4;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isGoodMark(const QString &mark)
{
    return mark == u"1" || mark == u"2";
}

bool isBadMark(const QString &mark)
{
    return mark == u"3" || mark == u"4" || mark == u"5";
}

// Sets the row sign from a mark text of the mark lists; no mark leaves the sign as it
// was. Returns whether the row is good.
bool signRow(RowSign &sign, const QString &mark)
{
    if (isGoodMark(mark)) {
        sign = RowSign::Good;
        return true;
    }
    if (isBadMark(mark))
        sign = RowSign::Bad;
    return false;
}

AreaSign verdict(int goodRows)
{
    return goodRows >= goodRowsToPass ? AreaSign::Passed : AreaSign::Failed;
}

void showMessage(const MessageSink &messages, const Message &message)
{
    if (messages)
        messages(message);
}

// The answers of a lookup by its question; the performance is kept by its bits, so that
// only the very same number is answered from here.
class LookupCache
{
public:
    explicit LookupCache(MarkLookup lookup)
        : m_lookup(std::move(lookup))
    {
    }

    std::optional<quint8> operator()(const QString &title, const QString &year, double performance)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &performance, sizeof bits);
        const Key key{title, year, bits};
        const auto found = m_marks.constFind(key);
        if (found != m_marks.cend())
            return *found;
        const std::optional<quint8> mark = m_lookup ? m_lookup(title, year, performance) : std::nullopt;
        m_marks.insert(key, mark);
        return mark;
    }

private:
    struct Key
    {
        QString title;
        QString year;
        quint64 performance;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.title, key.year, key.performance);
        }
    };

    MarkLookup m_lookup;
    QHash<Key, std::optional<quint8>> m_marks;
};

} // namespace

MarkLookup cachedLookup(MarkLookup lookup)
{
    auto cache = std::make_shared<LookupCache>(std::move(lookup));
    return [cache](const QString &title, const QString &year, double performance) {
        return (*cache)(title, year, performance);
    };
}

std::optional<double> parsePerformance(const QString &typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isBlank(typed.at(begin)))
        ++begin;
    while (end > begin && isBlank(typed.at(end - 1)))
        --end;

    bool negative = false;
    if (begin < end && (typed.at(begin) == u'+' || typed.at(begin) == u'-')) {
        negative = typed.at(begin) == u'-';
        ++begin;
    }

    // Only digits and one separator get here, written with "." for the C-locale parser.
    QByteArray number;
    bool separatorSeen = false;
    int digits = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = typed.at(i);
        if (isAsciiDigit(c)) {
            number.append(char(c.unicode()));
            ++digits;
        } else if ((c == u'.' || c == u',') && !separatorSeen) {
            number.append('.');
            separatorSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;

    double value = 0.0;
    const char *first = number.constData();
    const char *last = first + number.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

namespace {

// EvaluateAthletics, telling failedRow (when given) which row took the error path.
quint8 evaluateAthletics(PupilSheet &sheet, quint8 passed, const MarkLookup &lookup, const MessageSink &messages,
                         int *failedRow)
{
    const QStringList titles = SheetLists::athletics();
    int goodRows = 0;
    for (int row = 0; row < RowsPerArea; ++row) {
        // An empty performance means the row was not tested; a performance of 0 counts
        // the same. Either way the row keeps what an earlier evaluation wrote.
        const QString &typed = sheet.txtAtl[row];
        if (typed.isEmpty())
            continue;
        const std::optional<double> performance = parsePerformance(typed);
        std::optional<quint8> mark;
        if (performance) {
            if (*performance == 0.0)
                continue;
            if (lookup)
                mark = lookup(SheetLists::entry(titles, sheet.cmbAtl[row]), sheet.txtRocnik, *performance);
        }
        if (!mark) {
            if (failedRow)
                *failedRow = row;
            showMessage(messages, {MsgKind::Error, TextNo::AthleticsWrong, TextNo::TitleWarning});
            return passed;
        }

        if (*mark == 1 || *mark == 2) {
            sheet.imgAtl[row] = RowSign::Good;
            ++goodRows;
        } else if (*mark >= 3 && *mark <= 5) {
            sheet.imgAtl[row] = RowSign::Bad;
        }
        // 0 (no limit row matched) leaves the sign as it was.
        sheet.txtAtlResult[row] = QString::number(*mark);
    }

    sheet.imgAtlResult = verdict(goodRows);
    return sheet.imgAtlResult == AreaSign::Passed ? quint8(passed + 1) : passed;
}

void evaluateSheet(PupilSheet &sheet, const MarkLookup &lookup, const MessageSink &messages, int *failedRow)
{
    if (sheet.txtRocnik.isEmpty()) {
        showMessage(messages, {MsgKind::Information, TextNo::YearMissing, TextNo::TitleMessage});
        return;
    }
    quint8 passed = 0;
    passed = evaluateAthletics(sheet, passed, lookup, messages, failedRow);
    passed = EvaluateGymAndGames(sheet, passed);
    passed = EvaluateTheoryAndKit(sheet, passed);
    ShowFinalMark(sheet, passed);
}

} // namespace

quint8 EvaluateAthletics(PupilSheet &sheet, quint8 passed, const MarkLookup &lookup, const MessageSink &messages)
{
    return evaluateAthletics(sheet, passed, lookup, messages, nullptr);
}

quint8 EvaluateGymAndGames(PupilSheet &sheet, quint8 passed)
{
    const QStringList marks = SheetLists::marks();
    int goodGym = 0;
    int goodSport = 0;
    for (int row = 0; row < RowsPerArea; ++row) {
        if (signRow(sheet.imgGym[row], SheetLists::entry(marks, sheet.cmbGymResult[row])))
            ++goodGym;
        if (signRow(sheet.imgSport[row], SheetLists::entry(marks, sheet.cmbSportResult[row])))
            ++goodSport;
    }

    sheet.imgGymResult = verdict(goodGym);
    if (sheet.imgGymResult == AreaSign::Passed)
        ++passed;
    sheet.imgSportResult = verdict(goodSport);
    if (sheet.imgSportResult == AreaSign::Passed)
        ++passed;
    return passed;
}

quint8 EvaluateTheoryAndKit(PupilSheet &sheet, quint8 passed)
{
    const QString theory = SheetLists::entry(SheetLists::marks(), sheet.cmbTeoria);
    if (isGoodMark(theory)) {
        sheet.imgTeoria = RowSign::Good;
        sheet.imgTeoriaResult = AreaSign::Passed;
        ++passed;
    } else if (isBadMark(theory)) {
        sheet.imgTeoria = RowSign::Bad;
        sheet.imgTeoriaResult = AreaSign::Failed;
    }

    const QString kit = SheetLists::entry(SheetLists::kit(), sheet.cmbUbory);
    if (kit == u"0" || kit == u"1" || kit == u"2") {
        sheet.imgUbory = RowSign::Good;
        sheet.imgUboryResult = AreaSign::Passed;
        ++passed;
    } else if (kit == u"3 a viac") {
        sheet.imgUbory = RowSign::Bad;
        sheet.imgUboryResult = AreaSign::Failed;
    }
    return passed;
}

void ShowFinalMark(PupilSheet &sheet, quint8 passed)
{
    // One mark worse for every failed area, and 5 for one or no passed area.
    const int mark = std::clamp(6 - int(passed), 1, 5);
    sheet.ImgResult = 2 + mark;
    sheet.ImgNumber = 7 + mark;
}

void EvaluateSheet(PupilSheet &sheet, const MarkLookup &lookup, const MessageSink &messages)
{
    evaluateSheet(sheet, lookup, messages, nullptr);
}

RecordEvaluation EvaluateRecord(const PupilSheet &record, const MarkLookup &lookup)
{
    RecordEvaluation result;
    result.sheet = record;
    clearResults(result.sheet);
    evaluateSheet(result.sheet, lookup, [&result](const Message &message) {
        if (message.text == TextNo::AthleticsWrong)
            result.athleticsError = true;
        else if (message.text == TextNo::YearMissing)
            result.yearMissing = true;
        return MsgAnswer::Ok;
    }, &result.athleticsErrorRow);
    return result;
}

int finalMark(const PupilSheet &sheet)
{
    return sheet.ImgNumber == 0 ? 0 : sheet.ImgNumber - 7;
}

void clearResults(PupilSheet &sheet)
{
    const PupilSheet fresh;
    sheet.txtAtlResult = fresh.txtAtlResult;
    sheet.imgAtl = fresh.imgAtl;
    sheet.imgGym = fresh.imgGym;
    sheet.imgSport = fresh.imgSport;
    sheet.imgTeoria = fresh.imgTeoria;
    sheet.imgUbory = fresh.imgUbory;
    sheet.imgAtlResult = fresh.imgAtlResult;
    sheet.imgGymResult = fresh.imgGymResult;
    sheet.imgSportResult = fresh.imgSportResult;
    sheet.imgTeoriaResult = fresh.imgTeoriaResult;
    sheet.imgUboryResult = fresh.imgUboryResult;
    sheet.ImgResult = fresh.ImgResult;
    sheet.ImgNumber = fresh.ImgNumber;
}

void ClearSheet(PupilSheet &sheet)
{
    constexpr int worstMark = 4;   // "5"
    constexpr int mostMissing = 3; // "3 a viac"
    for (int row = 0; row < RowsPerArea; ++row) {
        sheet.txtAtl[row].clear();
        sheet.cmbGymResult[row] = worstMark;
        sheet.cmbSportResult[row] = worstMark;
    }
    sheet.cmbTeoria = worstMark;
    sheet.cmbUbory = mostMissing;
    clearResults(sheet);
}

} // namespace Evaluation
