#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <sys/stat.h>

#include "limitsdb/adodb.h"
#include "limitsdb/tablereading.h"

namespace Adodb {

Error makeError(qint32 number, const QString &description, Cause cause = Cause::None, const QString &object = {});

// The database file while a connection is open: found, checked and kept open, its pages
// read as queries need them. Never blocks: only a regular file is opened.
class DatabaseFile final : public PageSource
{
    Q_DISABLE_COPY_MOVE(DatabaseFile)
public:
    DatabaseFile() = default;

    // Opens the file the connection string names (or the one file in its folder whose name
    // differs only in case) and checks its size, its header and the database password; fails
    // with the cause of the first check that does not pass.
    Result<void> open(const QString &path, const QString &password);

    quint32 pageCount() const override { return m_pageCount; }
    // A whole page; nullopt past the end of the file or when it cannot be read.
    std::optional<QByteArray> page(quint32 number) const override;

    // Queries read pages of the file as they need them: a file that has since been removed,
    // replaced or rewritten would hand them stale or foreign pages. True unless the file at
    // the path is still the one that was opened, unchanged (same file, size and time).
    bool changed() const;

private:
    QFile m_file;
    QByteArray m_path;
    struct stat m_opened {};
    quint32 m_pageCount = 0;
};

} // namespace Adodb
