#include "shell/folderchoice.h"

#include <QDir>
#include <QFileInfo>

namespace FolderChoice {

std::optional<QString> programFolder(const QString &given, const QString &executableDir, QString *error)
{
    if (given.isEmpty())
        return executableDir;
    const QFileInfo info(given);
    if (!info.isDir()) {
        if (error)
            *error = QStringLiteral("the folder %1 does not exist.").arg(QDir::toNativeSeparators(info.filePath()));
        return std::nullopt;
    }
    return info.absoluteFilePath();
}

} // namespace FolderChoice
