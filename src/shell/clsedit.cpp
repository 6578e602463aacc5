#include "clsedit.h"

#include "evaluation/evaluation.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"

ClsEdit::ClsEdit(ClsDBaza &dbaza)
    : m_dbaza(dbaza)
{
}

ClsEdit::~ClsEdit() = default;

Adodb::Result<LimitsDb::PasswordCheck> ClsEdit::CheckPassword(const QString &typed)
{
    return LimitsDb::CheckPassword(m_dbaza.Conn, LastSql, typed);
}

QString ClsEdit::failureDetail(const Adodb::Error &error) const
{
    return m_dbaza.DetailOf(error);
}

std::optional<quint8> ClsEdit::LookupMark(const QString &discipline, const QString &year, double performance)
{
    return LimitsDb::LookupMark(m_dbaza.Conn, discipline, year, performance, LastSql).toOptional();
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
