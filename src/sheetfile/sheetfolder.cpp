#include "sheetfile/sheetfolder.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

#include "platform/regularfile.h"
#include "sheetfile/sheetfile.h"

namespace SheetFile {

namespace {

bool endsInTxt(const QByteArray &name)
{
    return name.size() >= 4 && name.right(4).toLower() == ".txt";
}

} // namespace

QString displayName(const QByteArray &nativeName)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8.decode(nativeName);
    if (!utf8.hasError())
        return name;
    return fromCodePage(nativeName);
}

QList<FolderEntry> folderEntries(const QString &folder)
{
    const QByteArray base = QFile::encodeName(QDir(folder).path()) + '/';
    QList<FolderEntry> entries;
    for (const QByteArray &name : RegularFile::entryNames(folder)) {
        if (endsInTxt(name))
            entries.append({displayName(name), base + name});
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry &a, const FolderEntry &b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return entries;
}

PupilFile pupilFile(const QString &folder, const QString &fileName)
{
    PupilFile file{QDir(folder).filePath(fileName), QFile::encodeName(QDir(folder).filePath(fileName))};
    if (RegularFile::state(file.nativePath) != RegularFile::State::Missing)
        return file;
    const std::optional<QByteArray> codePageName = toCodePage(fileName);
    if (!codePageName)
        return file;
    const QByteArray copied = QFile::encodeName(QDir(folder).path()) + '/' + *codePageName;
    if (copied != file.nativePath && RegularFile::state(copied) != RegularFile::State::Missing)
        file.nativePath = copied;
    return file;
}

} // namespace SheetFile
