#pragma once

#include <QList>
#include <QString>

// The sheet files of a folder as a listing sees them, before anything is opened.
namespace SheetFile {

struct FolderEntry
{
    QString name; // the name as the teacher reads it
    QString path; // the path that opens it
};

// Every entry of folder whose name ends in ".txt" in any letter case, of whatever kind:
// regular files, links (also those that lead nowhere), folders, FIFOs and devices, so that a
// caller can say why an entry is no sheet file. Ordered by name regardless of case.
QList<FolderEntry> folderEntries(const QString &folder);

} // namespace SheetFile
