#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

#include "limitsdb/adodb.h"

namespace Adodb {

struct TableData;

// One query of the dialect adodb.h describes, as parsed.
struct Condition
{
    enum Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    QString column;
    Op op = Equal;
    QVariant literal; // QString or double
};

struct Query
{
    QString table;
    QList<Condition> conditions;
};

// How a condition orders a stored text against a literal, as Access does: letter case and
// blanks at the end do not count, accents do. Negative, zero or positive.
int compareTexts(QStringView stored, QStringView literal);

// nullopt with the reason in *why when the text is not of the dialect.
std::optional<Query> parseQuery(const QString &text, QString *why = nullptr);

// The conditions bound to the columns of a table.
class Filter
{
public:
    // Fails (nullopt, *error) on a column the table lacks and on a text compared with a
    // number or a number with a text.
    static std::optional<Filter> bind(const QList<Condition> &conditions, const TableData &table, Error *error);

    // Whether the row meets every condition, as Access decides it: a NULL field meets none.
    // False with the reason in *unreadable when a field a condition needs cannot be read.
    bool matches(const QVariantList &row, QString *unreadable) const;

private:
    struct Bound
    {
        qsizetype position = 0;
        Condition::Op op = Condition::Equal;
        bool text = false;
        QString textLiteral;
        double numberLiteral = 0;
    };
    QList<Bound> m_conditions;
};

} // namespace Adodb
