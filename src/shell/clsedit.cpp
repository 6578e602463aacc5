#include "clsedit.h"

#include "evaluation/evaluation.h"
#include "limitsdb/adodb.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"

ClsEdit::ClsEdit(ClsDBaza &dbaza)
    : m_dbaza(dbaza)
{
}

ClsEdit::~ClsEdit() = default;

std::unique_ptr<Adodb::Recordset> ClsEdit::FindPassword()
{
    return LimitsDb::FindPassword(m_dbaza.Conn, LastSql);
}

std::optional<quint8> ClsEdit::LookupMark(const QString &discipline, double performance, const QString &year)
{
    return LimitsDb::LookupMark(m_dbaza.Conn, discipline, year, performance, LastSql, nullptr);
}

void ClsEdit::ClearSheet(PupilSheet &sheet)
{
    Evaluation::ClearSheet(sheet);
}
