#include "clsedit.h"

#include "evaluation/evaluation.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"

ClsEdit::ClsEdit(ClsDBaza &dbaza)
    : m_dbaza(dbaza)
{
}

ClsEdit::~ClsEdit() = default;

LimitsDb::PasswordCheck ClsEdit::CheckPassword(const QString &typed, QString *detail)
{
    Adodb::Error error;
    const LimitsDb::PasswordCheck check = LimitsDb::CheckPassword(m_dbaza.Conn, LastSql, typed, &error);
    if (check == LimitsDb::PasswordCheck::Unreadable && detail)
        *detail = m_dbaza.DetailOf(error);
    return check;
}

std::optional<quint8> ClsEdit::LookupMark(const QString &discipline, const QString &year, double performance)
{
    return LimitsDb::LookupMark(m_dbaza.Conn, discipline, year, performance, LastSql, nullptr);
}

Evaluation::MarkLookup ClsEdit::markLookup()
{
    return [this](const QString &discipline, const QString &year, double performance) {
        return LookupMark(discipline, year, performance);
    };
}

void ClsEdit::ClearSheet(PupilSheet &sheet)
{
    Evaluation::ClearSheet(sheet);
}
