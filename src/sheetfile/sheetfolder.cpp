#include "sheetfile/sheetfolder.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <vector>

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

std::optional<QList<FolderEntry>> folderEntries(const QString &folder)
{
    const std::optional<QList<RegularFile::Entry>> listed = RegularFile::entries(folder);
    if (!listed)
        return std::nullopt;
    const QByteArray base = QFile::encodeName(QDir(folder).path()) + '/';
    // Ordered by name regardless of case, names that differ in case alone as they are;
    // each name is case-folded once, not again in every comparison.
    struct Sorted
    {
        QString folded;
        FolderEntry entry;
    };
    std::vector<Sorted> sorted;
    for (const RegularFile::Entry &entry : *listed) {
        if (!endsInTxt(entry.name))
            continue;
        QString name = displayName(entry.name);
        QString folded = name.toCaseFolded();
        sorted.push_back({std::move(folded), {std::move(name), base + entry.name, entry.regular}});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Sorted &a, const Sorted &b) {
        const int folded = a.folded.compare(b.folded);
        return folded != 0 ? folded < 0 : a.entry.name < b.entry.name;
    });
    QList<FolderEntry> entries;
    entries.reserve(qsizetype(sorted.size()));
    for (Sorted &item : sorted)
        entries.append(std::move(item.entry));
    return entries;
}

PupilFile pupilFile(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const QString path = dir.filePath(fileName);
    PupilFile file{path, QFile::encodeName(path)};
    file.state = RegularFile::state(file.nativePath);
    if (file.state != FileFault::Missing)
        return file;
    const std::optional<QByteArray> codePageName = toCodePage(fileName);
    if (!codePageName)
        return file;
    const QByteArray copied = QFile::encodeName(dir.path()) + '/' + *codePageName;
    if (copied == file.nativePath)
        return file;
    if (const FileFault state = RegularFile::state(copied); state != FileFault::Missing) {
        file.nativePath = copied;
        file.state = state;
    }
    return file;
}

} // namespace SheetFile
