#include "limitsdb/queryconditions.h"

#include <QDateTime>

#include <cmath>

#include "jet4/format.h"
#include "jet4/tabledef.h"
#include "limitsdb/databasefile.h"
#include "limitsdb/tablereading.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

struct Token
{
    enum Kind { End, Name, Keyword, Star, Op, Text, Number, Semicolon, Bad } kind = End;
    QString text;   // the name, the keyword in upper case, the operator, or the text literal
    double number = 0;
};

class Tokenizer
{
public:
    explicit Tokenizer(const QString &text)
        : m_text(text)
    {
    }

    Token next()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
        if (m_at >= m_text.size())
            return {};
        const QChar c = m_text.at(m_at);
        if (c == u'*') {
            ++m_at;
            return {Token::Star, u"*"_s};
        }
        if (c == u';') {
            ++m_at;
            return {Token::Semicolon, u";"_s};
        }
        if (c == u'=' || c == u'<' || c == u'>') {
            QString op(c);
            ++m_at;
            if (m_at < m_text.size() && (m_text.at(m_at) == u'=' || (c == u'<' && m_text.at(m_at) == u'>'))) {
                op += m_text.at(m_at);
                ++m_at;
            }
            return {Token::Op, op};
        }
        if (c == u'\'')
            return textLiteral();
        if (c == u'[')
            return bracketedName();
        if (c.isDigit() || c == u'.' || c == u'-' || c == u'+')
            return number();
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_at;
            while (m_at < m_text.size() && (m_text.at(m_at).isLetterOrNumber() || m_text.at(m_at) == u'_'))
                ++m_at;
            const QString word = m_text.mid(start, m_at - start);
            static const QStringList keywords{u"SELECT"_s, u"FROM"_s, u"WHERE"_s, u"AND"_s};
            const QString upper = word.toUpper();
            if (keywords.contains(upper))
                return {Token::Keyword, upper};
            return {Token::Name, word};
        }
        return {Token::Bad, QString(c)};
    }

private:
    Token textLiteral()
    {
        QString value;
        ++m_at;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at++);
            if (c != u'\'') {
                value += c;
            } else if (m_at < m_text.size() && m_text.at(m_at) == u'\'') {
                value += c;
                ++m_at;
            } else {
                return {Token::Text, value};
            }
        }
        return {Token::Bad, u"'"_s};
    }

    Token bracketedName()
    {
        const qsizetype close = m_text.indexOf(u']', m_at);
        if (close < 0 || close == m_at + 1)
            return {Token::Bad, u"["_s};
        Token t{Token::Name, m_text.mid(m_at + 1, close - m_at - 1)};
        m_at = close + 1;
        return t;
    }

    // Digits with at most one "." and an exponent, written the same in every locale.
    Token number()
    {
        const qsizetype start = m_at;
        if (m_text.at(m_at) == u'-' || m_text.at(m_at) == u'+')
            ++m_at;
        while (m_at < m_text.size() && (m_text.at(m_at).isDigit() || m_text.at(m_at) == u'.'))
            ++m_at;
        if (m_at < m_text.size() && (m_text.at(m_at) == u'e' || m_text.at(m_at) == u'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text.at(m_at) == u'-' || m_text.at(m_at) == u'+'))
                ++m_at;
            while (m_at < m_text.size() && m_text.at(m_at).isDigit())
                ++m_at;
        }
        const QString text = m_text.mid(start, m_at - start);
        bool ok = false;
        const double value = QLocale::c().toDouble(text, &ok);
        if (!ok || !std::isfinite(value))
            return {Token::Bad, text};
        return {Token::Number, text, value};
    }

    const QString &m_text;
    qsizetype m_at = 0;
};

std::optional<Condition::Op> opOf(const QString &text)
{
    if (text == u"=")
        return Condition::Equal;
    if (text == u"<>")
        return Condition::NotEqual;
    if (text == u"<")
        return Condition::Less;
    if (text == u"<=")
        return Condition::LessOrEqual;
    if (text == u">")
        return Condition::Greater;
    if (text == u">=")
        return Condition::GreaterOrEqual;
    return std::nullopt;
}

bool holds(Condition::Op op, int order)
{
    switch (op) {
    case Condition::Equal:
        return order == 0;
    case Condition::NotEqual:
        return order != 0;
    case Condition::Less:
        return order < 0;
    case Condition::LessOrEqual:
        return order <= 0;
    case Condition::Greater:
        return order > 0;
    case Condition::GreaterOrEqual:
        return order >= 0;
    }
    return false;
}

bool isTextType(quint8 type)
{
    return type == Jet4::TextType || type == Jet4::MemoType;
}

bool isNumberType(quint8 type)
{
    switch (type) {
    case Jet4::BoolType:
    case Jet4::ByteType:
    case Jet4::IntegerType:
    case Jet4::LongType:
    case Jet4::CurrencyType:
    case Jet4::SingleType:
    case Jet4::DoubleType:
    case Jet4::DateTimeType:
    case Jet4::NumericType:
        return true;
    default:
        return false;
    }
}

// A field of a number type as a double: Yes is -1, a date its days since 1899-12-30.
double numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QDateTime: {
        static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        return double(epoch.msecsTo(value.toDateTime())) / 86400000.0;
    }
    default:
        return value.toDouble();
    }
}


// Access compares texts as if the shorter were padded with blanks: blanks at the end do not count.
QStringView withoutTrailingBlanks(QStringView text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

int compareTexts(QStringView stored, QStringView literal)
{
    return withoutTrailingBlanks(stored).compare(withoutTrailingBlanks(literal), Qt::CaseInsensitive);
}

Result<Query> parseQuery(const QString &text)
{
    const auto syntaxError = [](const QString &why) { return makeError(ErrorNumber::QueryFailed, why); };
    Tokenizer tokens(text);
    const auto expect = [&](Token::Kind kind, const QString &what) -> Result<Token> {
        Token t = tokens.next();
        if (t.kind != kind || (kind == Token::Keyword && t.text != what))
            return syntaxError(u"Syntax error: %1 expected%2"_s.arg(
                what, t.kind == Token::End ? u" at the end"_s : u" before '%1'"_s.arg(t.text)));
        return t;
    };
    for (const auto &[kind, what] : {std::pair(Token::Keyword, u"SELECT"_s), std::pair(Token::Star, u"*"_s),
                                     std::pair(Token::Keyword, u"FROM"_s)}) {
        if (const Result<Token> word = expect(kind, what); !word)
            return word.failure();
    }
    const Result<Token> table = expect(Token::Name, u"a table name"_s);
    if (!table)
        return table.failure();
    Query query;
    query.table = table->text;
    Token t = tokens.next();
    if (t.kind == Token::Keyword && t.text == u"WHERE") {
        do {
            const Result<Token> column = expect(Token::Name, u"a column name"_s);
            if (!column)
                return column.failure();
            const Result<Token> op = expect(Token::Op, u"a comparison"_s);
            if (!op || !opOf(op->text))
                return syntaxError(u"Syntax error: unknown comparison"_s);
            const Token literal = tokens.next();
            if (literal.kind != Token::Text && literal.kind != Token::Number)
                return syntaxError(u"Syntax error: a value expected after %1 %2"_s.arg(column->text, op->text));
            query.conditions.append({column->text, *opOf(op->text),
                                     literal.kind == Token::Text ? QVariant(literal.text) : QVariant(literal.number)});
            t = tokens.next();
        } while (t.kind == Token::Keyword && t.text == u"AND");
    }
    if (t.kind == Token::Semicolon)
        t = tokens.next();
    if (t.kind != Token::End)
        return syntaxError(u"Syntax error before '%1'"_s.arg(t.text));
    return query;
}

Result<Filter> Filter::bind(const QList<Condition> &conditions, const TableData &table)
{
    Filter filter;
    filter.m_table = table.name;
    for (const Condition &c : conditions) {
        Bound b;
        b.position = -1;
        for (qsizetype i = 0; i < table.columns.size() && b.position < 0; ++i)
            if (table.columns[i].compare(c.column, Qt::CaseInsensitive) == 0)
                b.position = i;
        if (b.position < 0)
            return makeError(ErrorNumber::NoSuchColumn, u"Column %1 not found"_s.arg(c.column));
        const quint8 type = table.types[b.position];
        b.op = c.op;
        b.text = c.literal.typeId() == QMetaType::QString;
        if ((b.text && !isTextType(type)) || (!b.text && !isNumberType(type)))
            return makeError(ErrorNumber::TypeMismatch,
                             u"Data type mismatch in criteria expression (%1)"_s.arg(c.column));
        if (b.text)
            b.textLiteral = withoutTrailingBlanks(c.literal.toString()).toString();
        else
            b.numberLiteral = c.literal.toDouble();
        filter.m_conditions.append(b);
    }
    return filter;
}

Result<bool> Filter::matches(const Row &row) const
{
    for (const Bound &b : m_conditions) {
        const Field &field = row.at(b.position);
        if (!field)
            return tableDamage(m_table, field.failure());
        const QVariant &value = *field;
        if (value.isNull())
            return false;
        int order = 0;
        if (b.text) {
            order = compareTexts(value.toString(), b.textLiteral);
        } else {
            const double number = numberOf(value);
            if (std::isnan(number))
                return false;
            order = number < b.numberLiteral ? -1 : (number > b.numberLiteral ? 1 : 0);
        }
        if (!holds(b.op, order))
            return false;
    }
    return true;
}

} // namespace Adodb
