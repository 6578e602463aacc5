#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "classlist/classlist.h"
#include "evaluation/evaluation.h"
#include "evaluation/pupilsheet.h"
#include "overview/classoverview.h"
#include "sheetfile/sheetcommands.h"
#include "texts/messages.h"

// A whole class graded in one table: one row per pupil of one year; the disciplines,
// exercises and skills chosen once for every row, at the heads of the columns; in each row
// what the teacher types and what follows from it. A row stands for the sheet the main window
// would hold with the same header, choices and inputs: it is evaluated as the Evaluate command
// evaluates a record on a fresh sheet, and saved through the Save command's own checks, file
// and append. No widgets.
namespace ClassGrading {

enum class Kind {
    Meno,
    Priezvisko,
    Performance,   // athletics row `index`: the performance as typed
    AthleticsMark, // athletics row `index`: the mark looked up for it
    GymMark,
    SportMark,
    Theory,
    Kit,
    Verdict,       // area `index`: athletics, gymnastics, sports games, theory, kit
    FinalMark,
};

struct Column
{
    Kind kind = Kind::Meno;
    int index = 0;

    friend bool operator==(const Column &, const Column &) = default;
};

// The table's columns, left to right: first name, surname, the five athletics rows (each a
// performance and its mark), five gymnastics marks, five sports-games marks, theory, kit, the
// five verdicts and the final mark.
const QList<Column> &columns();
int columnOf(Kind kind, int index = 0);

// Whether the teacher types into columns of this kind (the names only in rows added here).
bool isInput(Kind kind);
// Whether the column is headed by a choice of its list (discipline, exercise, skill).
bool hasHead(Kind kind);

// The choices at the heads of the columns, as positions in their lists.
struct Heads
{
    Rows<int> cmbAtl{0, 1, 2, 3, 4};
    Rows<int> cmbGym{0, 1, 2, 3, 4};
    Rows<int> cmbSport{0, 1, 2, 3, 4};

    friend bool operator==(const Heads &, const Heads &) = default;
};

// For each column the choice most used in these records (the first entry of its list on a tie),
// else the list's entry of the column's own number.
Heads headsOf(const QList<PupilSheet> &records);

// The entries a head of that kind is chosen from.
QStringList headChoices(Kind kind);

// What the teacher types into one row. A new term starts empty.
struct Inputs
{
    Rows<QString> txtAtl;
    Rows<int> cmbGymResult = allRows(NoChoice);
    Rows<int> cmbSportResult = allRows(NoChoice);
    int cmbTeoria = NoChoice;
    int cmbUbory = NoChoice;

    bool isEmpty() const;

    friend bool operator==(const Inputs &, const Inputs &) = default;
};

struct Row
{
    QString meno;
    QString priezvisko;
    bool added = false; // typed in this table; its names can be changed
    Inputs inputs;
    // The record below as the Evaluate command shows it; a row without inputs is not evaluated.
    std::optional<Evaluation::RecordEvaluation> evaluation;
    std::optional<PupilSheet> saved;  // the record this row last saved
    std::optional<Message> refusal;   // why the last Save refused the row
};

// What Save did: how many records were appended, and the rows refused (each keeps its reason).
struct SaveSummary
{
    int saved = 0;
    QList<int> refusedRows;
};

// What a paste did: values put into cells, values refused (a mark that is none, a cell that
// takes no input), and rows added for lines beyond the last pupil.
struct PasteResult
{
    int pasted = 0;
    int refused = 0;
    int rowsAdded = 0;
};

// One record appended to a pupil's file, or why not (SheetFile::saveQuietly).
using Saver = std::function<SheetFile::SaveResult(const PupilSheet &record)>;

class Table final
{
public:
    Table() = default;
    Table(const QString &rocnik, const Heads &heads, const Evaluation::MarkLookup &lookup);

    const QString &rocnik() const { return m_rocnik; }
    const Heads &heads() const { return m_heads; }
    int rowCount() const { return int(m_rows.size()); }
    const Row &row(int row) const { return m_rows.at(row); }

    // A row for a pupil at the end; added rows can be renamed and taken out like any other.
    int addRow(const QString &meno, const QString &priezvisko, bool added);
    void removeRow(int row);

    // The heads: a new choice re-evaluates every row.
    int head(const Column &column) const;
    void setHead(const Column &column, int position);

    // The cell as shown: the kit as its entry ("3 a viac"), a verdict as "áno" or "nie".
    QString text(int row, int column) const;
    // The cell as typed into its editor: the kit as its digit.
    QString editText(int row, int column) const;
    bool isEditable(int row, int column) const;
    // Puts what was typed into an input cell and evaluates the row again. False, and nothing
    // changed, for a cell that takes no input or a mark that is none ("1" to "5", the kit "0" to
    // "3" or "3 a viac", "" for none).
    bool setText(int row, int column, const QString &text);

    // The sheet the main window would hold for the row: what Save appends.
    PupilSheet record(int row) const;
    // Whether the row has inputs that differ from what it last saved.
    bool needsSave(int row) const;
    bool hasUnsavedRows() const;

    // Appends a record for every row that needs it; a refused row keeps its reason and stays
    // unsaved, and nothing is written for it.
    SaveSummary save(const Saver &saver);

    // Puts a block of cells (lines of cells) from a cell on: each line into a row, each of its
    // cells into the next input column, passing over the columns that are computed. Lines
    // beyond the last row add rows when they carry a name.
    PasteResult paste(int row, int column, const QList<QStringList> &block);

    // The rows as a class list of that name (the names as shown).
    ClassList::List classList(const QString &name) const;

    // The final marks for a class book, in the rows' order: a line each, "Priezvisko Meno", a
    // tab and the final mark (nothing for a row not evaluated).
    QString classBookLines() const;

private:
    void evaluate(Row &row) const;
    PupilSheet recordOf(const Row &row) const;

    QString m_rocnik;
    Heads m_heads;
    Evaluation::MarkLookup m_lookup;
    QList<Row> m_rows;
};

// The year 5 to 9 of the most pupils (the lowest on a tie), "5" for none.
QString largestYear(const QList<Overview::PupilLine> &pupils);

// Every pupil of a year that the class overview found, in its order, with the heads from their
// last records.
Table yearTable(const QString &rocnik, const QList<Overview::PupilLine> &pupils, const Evaluation::MarkLookup &lookup);
// The pupils of a class list in the list's order, of the year given (the list's own), with the
// heads from the last records that the class overview found for them.
Table listTable(const ClassList::List &list, const QString &rocnik, const QList<Overview::PupilLine> &pupils,
                const Evaluation::MarkLookup &lookup);

// The texts around the cells, in Slovak.
QString headerText(const Table &table, int column);
// What a column is, for a screen reader and a header's hint: "Atletika, výkon 1 (60m)".
QString columnName(const Table &table, int column);
// The pupil of a row as the teacher reads it: "Ján Cibuľa".
QString pupilName(const Row &row);
// What a cell says to a screen reader: the pupil, the column and the value.
QString accessibleText(const Table &table, int row, int column);
// The hint of a cell: why a performance took the error path (message 196), why a mark is 0,
// why the row was refused; otherwise what the cell takes.
QString toolTip(const Table &table, int row, int column);
// Whether the cell is one the evaluation or Save found fault with.
bool isFaulty(const Table &table, int row, int column);
// One line for every performance that takes the error path: the pupil, the column and message 196.
QStringList problems(const Table &table);
// The rows Save refused, one line each: the pupil and the reason.
QString refusals(const Table &table, const SaveSummary &summary);

// Cells as spreadsheets copy them: a tab between cells, a line end after every line; a cell
// that holds a tab, a line end or a double quote in double quotes, its quotes doubled.
QString blockText(const QList<QStringList> &block);
// The block a spreadsheet copied: lines ended by LF, CR LF or CR, the last line end optional.
QList<QStringList> parseBlock(const QString &text);

} // namespace ClassGrading
