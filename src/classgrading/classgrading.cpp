#include "classgrading/classgrading.h"

#include <QHash>

#include <algorithm>
#include <array>

#include "evaluation/sheetlists.h"
#include "report/pupilnames.h"
#include "sheetfile/sheetfile.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ClassGrading {

namespace {

// An area's name as the reports head its verdict, in the order of the verdicts.
QString areaName(int area)
{
    return ReportText::areaHeaders().at(area);
}

// The position of a mark typed as "1" to "5"; NoChoice for nothing, nullopt for anything else.
std::optional<int> markPosition(const QString &typed)
{
    const QString mark = typed.trimmed();
    if (mark.isEmpty())
        return NoChoice;
    const qsizetype position = SheetLists::marks().indexOf(mark);
    return position < 0 ? std::nullopt : std::optional<int>(int(position));
}

// The kit is typed as its digit, "3" for "3 a viac"; the entry itself is taken too (pasted).
std::optional<int> kitPosition(const QString &typed)
{
    const QString kit = typed.trimmed();
    if (kit.isEmpty())
        return NoChoice;
    const QStringList entries = SheetLists::kit();
    for (int position = 0; position < int(entries.size()); ++position) {
        if (kit == QString::number(position) || kit == entries.at(position))
            return position;
    }
    return std::nullopt;
}

AreaSign verdictOf(const PupilSheet &sheet, int area)
{
    switch (area) {
    case 0:
        return sheet.imgAtlResult;
    case 1:
        return sheet.imgGymResult;
    case 2:
        return sheet.imgSportResult;
    case 3:
        return sheet.imgTeoriaResult;
    default:
        return sheet.imgUboryResult;
    }
}

Rows<int> Heads::*headsOfKind(Kind kind)
{
    switch (kind) {
    case Kind::GymMark:
        return &Heads::cmbGym;
    case Kind::SportMark:
        return &Heads::cmbSport;
    default:
        return &Heads::cmbAtl;
    }
}

// The choice of a column most used in the records; the first entry of its list on a tie.
int mostUsed(const QList<PupilSheet> &records, Rows<int> PupilSheet::*choices, int row, qsizetype entries)
{
    QList<int> counts(entries, 0);
    for (const PupilSheet &record : records) {
        const int position = (record.*choices)[row];
        if (position >= 0 && position < entries)
            ++counts[position];
    }
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return *most == 0 ? row : int(most - counts.cbegin());
}

QString recordKey(const QString &meno, const QString &priezvisko, const QString &rocnik)
{
    // As a read compares them: the names letter case aside, the year as it is.
    return SheetFile::nameKey(meno, priezvisko) + u'\n' + rocnik;
}

} // namespace

const QList<Column> &columns()
{
    static const QList<Column> all = [] {
        QList<Column> c{{Kind::Meno}, {Kind::Priezvisko}};
        for (int i = 0; i < RowsPerArea; ++i)
            c << Column{Kind::Performance, i} << Column{Kind::AthleticsMark, i};
        for (int i = 0; i < RowsPerArea; ++i)
            c << Column{Kind::GymMark, i};
        for (int i = 0; i < RowsPerArea; ++i)
            c << Column{Kind::SportMark, i};
        c << Column{Kind::Theory} << Column{Kind::Kit};
        for (int i = 0; i < 5; ++i)
            c << Column{Kind::Verdict, i};
        c << Column{Kind::FinalMark};
        return c;
    }();
    return all;
}

int columnOf(Kind kind, int index)
{
    return int(columns().indexOf(Column{kind, index}));
}

bool isInput(Kind kind)
{
    switch (kind) {
    case Kind::Meno:
    case Kind::Priezvisko:
    case Kind::Performance:
    case Kind::GymMark:
    case Kind::SportMark:
    case Kind::Theory:
    case Kind::Kit:
        return true;
    case Kind::AthleticsMark:
    case Kind::Verdict:
    case Kind::FinalMark:
        break;
    }
    return false;
}

bool hasHead(Kind kind)
{
    return kind == Kind::Performance || kind == Kind::AthleticsMark || kind == Kind::GymMark
           || kind == Kind::SportMark;
}

Heads headsOf(const QList<PupilSheet> &records)
{
    Heads heads;
    const qsizetype athletics = SheetLists::athletics().size();
    const qsizetype gymnastics = SheetLists::gymnastics().size();
    const qsizetype games = SheetLists::sportsGames().size();
    for (int row = 0; row < RowsPerArea; ++row) {
        heads.cmbAtl[row] = mostUsed(records, &PupilSheet::cmbAtl, row, athletics);
        heads.cmbGym[row] = mostUsed(records, &PupilSheet::cmbGym, row, gymnastics);
        heads.cmbSport[row] = mostUsed(records, &PupilSheet::cmbSport, row, games);
    }
    return heads;
}

QStringList headChoices(Kind kind)
{
    switch (kind) {
    case Kind::Performance:
    case Kind::AthleticsMark:
        return SheetLists::athletics();
    case Kind::GymMark:
        return SheetLists::gymnastics();
    case Kind::SportMark:
        return SheetLists::sportsGames();
    default:
        return {};
    }
}

bool Inputs::isEmpty() const
{
    const auto none = [](int position) { return position == NoChoice; };
    return std::all_of(txtAtl.cbegin(), txtAtl.cend(), [](const QString &typed) { return typed.isEmpty(); })
           && std::all_of(cmbGymResult.cbegin(), cmbGymResult.cend(), none)
           && std::all_of(cmbSportResult.cbegin(), cmbSportResult.cend(), none) && none(cmbTeoria)
           && none(cmbUbory);
}

Table::Table(const QString &rocnik, const Heads &heads, const Evaluation::MarkLookup &lookup)
    : m_rocnik(rocnik)
    , m_heads(heads)
    , m_lookup(lookup)
{
}

int Table::addRow(const QString &meno, const QString &priezvisko, bool added)
{
    Row row;
    row.meno = meno;
    row.priezvisko = priezvisko;
    row.added = added;
    m_rows.append(row);
    return int(m_rows.size() - 1);
}

void Table::removeRow(int row)
{
    m_rows.removeAt(row);
}

int Table::head(const Column &column) const
{
    if (!hasHead(column.kind))
        return NoChoice;
    return (m_heads.*headsOfKind(column.kind))[column.index];
}

void Table::setHead(const Column &column, int position)
{
    if (!hasHead(column.kind) || position < 0 || position >= headChoices(column.kind).size())
        return;
    int &head = (m_heads.*headsOfKind(column.kind))[column.index];
    if (head == position)
        return;
    head = position;
    for (Row &row : m_rows)
        evaluate(row);
}

QString Table::text(int row, int column) const
{
    const Row &r = m_rows.at(row);
    const Column c = columns().at(column);
    const PupilSheet *evaluated = r.evaluation ? &r.evaluation->sheet : nullptr;
    switch (c.kind) {
    case Kind::Meno:
        return r.meno;
    case Kind::Priezvisko:
        return r.priezvisko;
    case Kind::Performance:
        return r.inputs.txtAtl[c.index];
    case Kind::AthleticsMark:
        return evaluated ? evaluated->txtAtlResult[c.index] : QString();
    case Kind::GymMark:
        return SheetLists::entry(SheetLists::marks(), r.inputs.cmbGymResult[c.index]);
    case Kind::SportMark:
        return SheetLists::entry(SheetLists::marks(), r.inputs.cmbSportResult[c.index]);
    case Kind::Theory:
        return SheetLists::entry(SheetLists::marks(), r.inputs.cmbTeoria);
    case Kind::Kit:
        return SheetLists::entry(SheetLists::kit(), r.inputs.cmbUbory);
    case Kind::Verdict:
        return evaluated ? ReportText::verdict(verdictOf(*evaluated, c.index)) : QString();
    case Kind::FinalMark:
        return evaluated ? ReportText::mark(Evaluation::finalMark(*evaluated)) : QString();
    }
    return QString();
}

QString Table::editText(int row, int column) const
{
    if (columns().at(column).kind == Kind::Kit) {
        const int position = m_rows.at(row).inputs.cmbUbory;
        return position == NoChoice ? QString() : QString::number(position);
    }
    return text(row, column);
}

bool Table::isEditable(int row, int column) const
{
    const Kind kind = columns().at(column).kind;
    if (kind == Kind::Meno || kind == Kind::Priezvisko)
        return m_rows.at(row).added;
    return isInput(kind);
}

bool Table::setText(int row, int column, const QString &text)
{
    if (!isEditable(row, column))
        return false;
    Row &r = m_rows[row];
    const Column c = columns().at(column);
    Inputs &in = r.inputs;
    switch (c.kind) {
    case Kind::Meno:
        r.meno = text;
        break;
    case Kind::Priezvisko:
        r.priezvisko = text;
        break;
    case Kind::Performance:
        in.txtAtl[c.index] = text;
        break;
    case Kind::GymMark:
    case Kind::SportMark:
    case Kind::Theory: {
        const std::optional<int> mark = markPosition(text);
        if (!mark)
            return false;
        if (c.kind == Kind::GymMark)
            in.cmbGymResult[c.index] = *mark;
        else if (c.kind == Kind::SportMark)
            in.cmbSportResult[c.index] = *mark;
        else
            in.cmbTeoria = *mark;
        break;
    }
    case Kind::Kit: {
        const std::optional<int> kit = kitPosition(text);
        if (!kit)
            return false;
        in.cmbUbory = *kit;
        break;
    }
    case Kind::AthleticsMark:
    case Kind::Verdict:
    case Kind::FinalMark:
        return false;
    }
    // What Save refused has been changed since: the next Save decides anew.
    r.refusal.reset();
    evaluate(r);
    return true;
}

PupilSheet Table::recordOf(const Row &row) const
{
    PupilSheet s;
    s.txtMeno = row.meno;
    s.txtPriezvisko = row.priezvisko;
    s.txtRocnik = m_rocnik;
    s.cmbAtl = m_heads.cmbAtl;
    s.txtAtl = row.inputs.txtAtl;
    s.cmbGym = m_heads.cmbGym;
    s.cmbGymResult = row.inputs.cmbGymResult;
    s.cmbSport = m_heads.cmbSport;
    s.cmbSportResult = row.inputs.cmbSportResult;
    s.cmbTeoria = row.inputs.cmbTeoria;
    s.cmbUbory = row.inputs.cmbUbory;
    return s;
}

PupilSheet Table::record(int row) const
{
    return recordOf(m_rows.at(row));
}

void Table::evaluate(Row &row) const
{
    // Nothing typed yet: the pupil is not graded, as a sheet nobody has evaluated.
    if (row.inputs.isEmpty())
        row.evaluation.reset();
    else
        row.evaluation = Evaluation::EvaluateRecord(recordOf(row), m_lookup);
}

bool Table::needsSave(int row) const
{
    const Row &r = m_rows.at(row);
    return !r.inputs.isEmpty() && (!r.saved || *r.saved != recordOf(r));
}

bool Table::hasUnsavedRows() const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (needsSave(row))
            return true;
    }
    return false;
}

SaveSummary Table::save(const Saver &saver)
{
    SaveSummary summary;
    for (int i = 0; i < rowCount(); ++i) {
        if (!needsSave(i))
            continue;
        Row &row = m_rows[i];
        const PupilSheet record = recordOf(row);
        const SheetFile::SaveResult result = saver(record);
        if (result.written) {
            row.saved = record;
            row.refusal.reset();
            ++summary.saved;
        } else {
            row.refusal = result.refusal;
            summary.refusedRows << i;
        }
    }
    return summary;
}

PasteResult Table::paste(int row, int column, const QList<QStringList> &block)
{
    QList<int> targets;
    for (int c = column; c < int(columns().size()); ++c) {
        if (isInput(columns().at(c).kind))
            targets << c;
    }
    const auto isName = [](int c) {
        const Kind kind = columns().at(c).kind;
        return kind == Kind::Meno || kind == Kind::Priezvisko;
    };

    PasteResult result;
    for (qsizetype line = 0; line < block.size(); ++line) {
        const QStringList &cells = block.at(line);
        int target = row + int(line);
        if (target >= rowCount()) {
            // Beyond the last pupil, a line is a new pupil when it gives a name.
            bool named = false;
            for (qsizetype k = 0; k < cells.size() && k < targets.size(); ++k)
                named = named || (isName(targets.at(k)) && !cells.at(k).trimmed().isEmpty());
            if (!named) {
                result.refused += int(std::count_if(cells.cbegin(), cells.cend(),
                                                    [](const QString &cell) { return !cell.trimmed().isEmpty(); }));
                continue;
            }
            // Lines left out add no row: the pupil comes right after the last one.
            target = addRow(QString(), QString(), true);
            ++result.rowsAdded;
        }
        for (qsizetype k = 0; k < cells.size(); ++k) {
            const QString cell = cells.at(k).trimmed();
            if (k >= targets.size()) {
                result.refused += cell.isEmpty() ? 0 : 1;
                continue;
            }
            const int c = targets.at(k);
            // The names of the class's own pupils stay; the same name pasted over them is no fault.
            if (!isEditable(target, c)) {
                if (cell.compare(text(target, c), Qt::CaseInsensitive) != 0)
                    ++result.refused;
                continue;
            }
            if (setText(target, c, cell))
                ++result.pasted;
            else
                ++result.refused;
        }
    }
    return result;
}

ClassList::List Table::classList(const QString &name) const
{
    ClassList::List list{name, {}};
    for (const Row &row : m_rows)
        list.pupils.append({row.meno, row.priezvisko, m_rocnik});
    return list;
}

QString Table::classBookLines() const
{
    QString lines;
    for (const Row &r : m_rows) {
        const int mark = r.evaluation ? Evaluation::finalMark(r.evaluation->sheet) : 0;
        lines += ReportText::classBookLine(r.priezvisko, r.meno, mark);
    }
    return lines;
}

QString largestYear(const QList<Overview::PupilLine> &pupils)
{
    std::array<int, 5> counts{};
    for (const Overview::PupilLine &pupil : pupils) {
        if (pupil.rocnik.size() == 1 && pupil.rocnik.at(0) >= u'5' && pupil.rocnik.at(0) <= u'9')
            ++counts[std::size_t(pupil.rocnik.at(0).unicode() - u'5')];
    }
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return QString::number(5 + (most - counts.cbegin()));
}

Table yearTable(const QString &rocnik, const QList<Overview::PupilLine> &pupils, const Evaluation::MarkLookup &lookup)
{
    const QList<Overview::PupilLine> ofYear = Overview::ofYear(pupils, rocnik);
    QList<PupilSheet> records;
    for (const Overview::PupilLine &pupil : ofYear)
        records << pupil.lastRecord;
    Table table(rocnik, headsOf(records), lookup);
    for (const Overview::PupilLine &pupil : ofYear)
        table.addRow(ReportText::displayName(pupil.meno), ReportText::displayName(pupil.priezvisko), false);
    return table;
}

Table listTable(const ClassList::List &list, const QString &rocnik, const QList<Overview::PupilLine> &pupils,
                const Evaluation::MarkLookup &lookup)
{
    QHash<QString, const PupilSheet *> lastRecords;
    for (const Overview::PupilLine &pupil : pupils)
        lastRecords.insert(recordKey(pupil.meno, pupil.priezvisko, pupil.rocnik), &pupil.lastRecord);
    QList<PupilSheet> records;
    for (const ClassList::Pupil &pupil : list.pupils) {
        if (const PupilSheet *last = lastRecords.value(recordKey(pupil.meno, pupil.priezvisko, rocnik)))
            records << *last;
    }
    Table table(rocnik, headsOf(records), lookup);
    for (const ClassList::Pupil &pupil : list.pupils)
        table.addRow(pupil.meno, pupil.priezvisko, false);
    return table;
}

QString headerText(const Table &table, int column)
{
    const Column c = columns().at(column);
    switch (c.kind) {
    case Kind::Meno:
        return LoadText(153);
    case Kind::Priezvisko:
        return LoadText(154);
    case Kind::AthleticsMark:
        return LoadText(163);
    case Kind::Performance:
    case Kind::GymMark:
    case Kind::SportMark:
        return SheetLists::entry(headChoices(c.kind), table.head(c));
    case Kind::Theory:
        return areaName(3);
    case Kind::Kit:
        return areaName(4);
    case Kind::Verdict:
        return areaName(c.index);
    case Kind::FinalMark:
        return LoadText(166);
    }
    return QString();
}

QString columnName(const Table &table, int column)
{
    const Column c = columns().at(column);
    const auto rowOfArea = [&](int area, int columnCaption) {
        return u"%1, %2 %3 (%4)"_s.arg(areaName(area), LoadText(columnCaption).toLower(), QString::number(c.index + 1),
                                      SheetLists::entry(headChoices(c.kind), table.head(c)));
    };
    switch (c.kind) {
    case Kind::Performance:
        return rowOfArea(0, 160);
    case Kind::AthleticsMark:
        return rowOfArea(0, 163);
    case Kind::GymMark:
        return rowOfArea(1, 163);
    case Kind::SportMark:
        return rowOfArea(2, 163);
    default:
        return headerText(table, column);
    }
}

QString pupilName(const Row &row)
{
    return (row.meno + u' ' + row.priezvisko).trimmed();
}

QString accessibleText(const Table &table, int row, int column)
{
    QString value = table.text(row, column);
    const Column c = columns().at(column);
    if (c.kind == Kind::Verdict && !value.isEmpty()) {
        const bool passed = verdictOf(table.row(row).evaluation->sheet, c.index) == AreaSign::Passed;
        value = LoadText(passed ? TextNo::SpokenAreaPassed : TextNo::SpokenAreaFailed);
    }
    if (value.isEmpty())
        value = LoadText(TextNo::GradingEmpty);
    return u"%1, %2: %3"_s.arg(pupilName(table.row(row)), columnName(table, column), value);
}

namespace {

// What the evaluation or Save found wrong with a cell, in Slovak; empty for nothing.
QString faultOf(const Table &table, int row, int column)
{
    const Row &r = table.row(row);
    const Column c = columns().at(column);
    switch (c.kind) {
    case Kind::Meno:
    case Kind::Priezvisko:
        return r.refusal ? LoadText(r.refusal->text) : QString();
    case Kind::Performance:
        return r.evaluation && r.evaluation->athleticsErrorRow == c.index ? LoadText(TextNo::AthleticsWrong)
                                                                           : QString();
    case Kind::AthleticsMark:
        return table.text(row, column) == u"0" ? LoadText(TextNo::GradingNoLimitRow) : QString();
    default:
        return QString();
    }
}

} // namespace

QString toolTip(const Table &table, int row, int column)
{
    if (const QString fault = faultOf(table, row, column); !fault.isEmpty())
        return fault;
    switch (columns().at(column).kind) {
    case Kind::Performance:
        return LoadText(141);
    case Kind::GymMark:
    case Kind::SportMark:
    case Kind::Theory:
        return LoadText(TextNo::GradingMarkOnly);
    case Kind::Kit:
        return LoadText(TextNo::GradingKitOnly);
    default:
        return QString();
    }
}

bool isFaulty(const Table &table, int row, int column)
{
    return !faultOf(table, row, column).isEmpty();
}

QStringList problems(const Table &table)
{
    QStringList lines;
    for (int row = 0; row < table.rowCount(); ++row) {
        const Row &r = table.row(row);
        if (!r.evaluation || r.evaluation->athleticsErrorRow < 0)
            continue;
        lines << u"%1, %2: %3"_s.arg(pupilName(r),
                                     columnName(table, columnOf(Kind::Performance, r.evaluation->athleticsErrorRow)),
                                     LoadText(TextNo::AthleticsWrong));
    }
    return lines;
}

QString refusals(const Table &table, const SaveSummary &summary)
{
    if (summary.refusedRows.isEmpty())
        return QString();
    QStringList lines{LoadText(TextNo::GradingRefusedRows)};
    for (const int row : summary.refusedRows) {
        const Row &r = table.row(row);
        const QString pupil = pupilName(r).isEmpty() ? u"%1 %2"_s.arg(LoadText(TextNo::GradingNumber)).arg(row + 1)
                                                     : pupilName(r);
        lines << u"%1: %2"_s.arg(pupil, r.refusal ? LoadText(r.refusal->text) : QString());
    }
    return lines.join(u'\n');
}

QString blockText(const QList<QStringList> &block)
{
    QString text;
    for (const QStringList &line : block) {
        QStringList cells;
        for (const QString &cell : line) {
            if (cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'\r') || cell.contains(u'"'))
                cells << u'"' + QString(cell).replace(u"\""_s, u"\"\""_s) + u'"';
            else
                cells << cell;
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

QList<QStringList> parseBlock(const QString &text)
{
    QList<QStringList> block;
    QStringList line;
    QString cell;
    bool quoted = false;    // inside a quoted cell
    bool cellStart = true;  // nothing of the cell read yet
    const auto endCell = [&] {
        line << cell;
        cell.clear();
        cellStart = true;
    };
    const auto endLine = [&] {
        endCell();
        block << line;
        line.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
            continue;
        }
        if (ch == u'"' && cellStart) {
            quoted = true;
            cellStart = false;
        } else if (ch == u'\t') {
            endCell();
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endLine();
        } else {
            cell += ch;
            cellStart = false;
        }
    }
    // The last line needs no line end of its own.
    if (!cellStart || !line.isEmpty() || quoted)
        endLine();
    return block;
}

} // namespace ClassGrading
