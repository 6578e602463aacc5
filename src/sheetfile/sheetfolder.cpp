#include "sheetfile/sheetfolder.h"

#include <QDir>

#include <algorithm>

namespace SheetFile {

QList<FolderEntry> folderEntries(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.txt")},
                                            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                            QDir::NoSort);
    QList<FolderEntry> entries;
    entries.reserve(names.size());
    for (const QString &name : names)
        entries.append({name, dir.filePath(name)});
    std::sort(entries.begin(), entries.end(), [](const FolderEntry &a, const FolderEntry &b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return entries;
}

} // namespace SheetFile
