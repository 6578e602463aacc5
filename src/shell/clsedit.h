#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "evaluation/evaluation.h"
#include "evaluation/pupilsheet.h"
#include "limitsdb/limittables.h"

class ClsDBaza;

// The one Edit object: the sheet and limit-table operations, each a thin forward to its
// subsystem. LastSql holds the text of the last query it ran, LastFileName the path of
// the last sheet file it used.
class ClsEdit final
{
    Q_DISABLE_COPY_MOVE(ClsEdit)

public:
    explicit ClsEdit(ClsDBaza &dbaza);
    ~ClsEdit();

    QString LastSql;
    QString LastFileName;

    // Whether the typed password stands in the table Password of DBaza's database; fails
    // when the database cannot be read (failureDetail says why).
    Adodb::Result<LimitsDb::PasswordCheck> CheckPassword(const QString &typed);
    // Why a query failed, in the teacher's words.
    QString failureDetail(const Adodb::Error &error) const;

    // The mark for a performance in the limit table of the year; nullopt when the
    // lookup failed (no such table, a query error).
    std::optional<quint8> LookupMark(const QString &discipline, const QString &year, double performance);

    // LookupMark as the evaluation asks it, for as long as this object lives.
    Evaluation::MarkLookup markLookup();

    void ClearSheet(PupilSheet &sheet);

private:
    ClsDBaza &m_dbaza;
};
