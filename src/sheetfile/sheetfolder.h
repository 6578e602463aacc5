#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "platform/regularfile.h"

// The sheet files of a folder as a listing sees them, before anything is opened. A name is
// shown as UTF-8 where its bytes are UTF-8, and otherwise as Windows-1250, the code page the
// files themselves are written in: sheet files copied from Windows by a tool that kept the
// bytes of their names are listed, read and appended to under their Slovak names.
namespace SheetFile {

struct FolderEntry
{
    QString name;          // the name as the teacher reads it
    QByteArray nativePath; // the path as the file system holds it, for opening
    bool regular = false;  // whether it leads to a regular file
};

// Every entry of folder whose name ends in ".txt" in any letter case, of whatever kind:
// regular files, links (also those that lead nowhere), folders, FIFOs and devices, so that a
// caller can say why an entry is no sheet file. Ordered by name regardless of case. Nullopt
// when the folder cannot be listed.
std::optional<QList<FolderEntry>> folderEntries(const QString &folder);

// A name as the file system holds it, as the teacher reads it.
QString displayName(const QByteArray &nativeName);

// The file of a pupil: the file named fileName (fileNameFor) in folder, or, where none is
// there but a file of that name in Windows-1250 bytes is, that file.
struct PupilFile
{
    QString path;          // folder and fileName, as shown and kept in LastFileName
    QByteArray nativePath; // what to open
    FileFault state = FileFault::Missing; // what nativePath led to when looked at
};
PupilFile pupilFile(const QString &folder, const QString &fileName);

} // namespace SheetFile
