#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "limitsdb/adodb.h"
#include "limitsdb/tablereading.h"

namespace Adodb {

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

// Fails (QueryFailed, the reason in the description) when the text is not of the dialect.
Result<Query> parseQuery(const QString &text);

// The conditions bound to the columns of a table.
class Filter
{
public:
    // Fails on a column the table lacks and on a text compared with a number or a number
    // with a text.
    static Result<Filter> bind(const QList<Condition> &conditions, const TableData &table);

    // Whether a row of the table meets every condition, as Access decides it: a NULL field
    // meets none. Fails (the table damaged) when a field a condition needs cannot be read.
    Result<bool> matches(const Row &row) const;

private:
    struct Bound
    {
        qsizetype position = 0;
        Condition::Op op = Condition::Equal;
        bool text = false;
        QString textLiteral;
        double numberLiteral = 0;
    };
    QString m_table;
    QList<Bound> m_conditions;
};

} // namespace Adodb
