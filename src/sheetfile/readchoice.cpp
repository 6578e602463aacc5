#include "readchoice.h"


#include <algorithm>
#include <vector>

#include "platform/regularfile.h"
#include "ui/texts/textnumbers.h"

namespace SheetFile {

std::optional<Header> headerFromFileName(const QString &fileName)
{
    // name_surname_Y.txt: four characters of extension, the year, and the "_" before it.
    if (fileName.size() < 4 + 2)
        return std::nullopt;
    const QString name = fileName.chopped(4);
    const QString names = name.chopped(2);
    const qsizetype split = names.indexOf(u'_');
    if (split < 0)
        return std::nullopt;
    return Header{names.left(split).toUpper(), names.mid(split + 1).toUpper(), name.right(1)};
}

QStringList listedFileNames(const QString &folder)
{
    // Every regular file whose name ends in ".txt" in any letter case, hidden ones too.
    QStringList names = RegularFile::namesIn(folder);
    names.removeIf([](const QString &name) { return !name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive); });
    // Ordered without regard to case, names that differ in case alone as they are; each
    // name is case-folded once, not again in every comparison.
    struct Entry
    {
        QString folded;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(names.size()));
    for (QString &name : names)
        entries.push_back({name.toCaseFolded(), std::move(name)});
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int folded = a.folded.compare(b.folded);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    names.clear();
    for (Entry &entry : entries)
        names.append(std::move(entry.name));
    return names;
}

void ReadChosenFile(PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink,
                    const Evaluate &evaluate)
{
    if (ReadConfirmed != 1 || ReadFileName.isEmpty())
        return;
    const std::optional<Header> header = headerFromFileName(ReadFileName);
    if (!header) {
        if (sink)
            sink(Message{MsgKind::Error, TextNo::NoSheetFileName, TextNo::TitleWarning});
        return;
    }
    ReadHeader(sheet, *header, folder, lastFileName, sink, evaluate);
}

void ReadHeader(PupilSheet &sheet, const Header &header, const QString &folder, QString &lastFileName,
                const MessageSink &sink, const Evaluate &evaluate)
{
    sheet.txtRocnik = header.txtRocnik;
    sheet.txtPriezvisko = header.txtPriezvisko;
    sheet.txtMeno = header.txtMeno;
    LoadSheet(sheet, folder, lastFileName, sink, evaluate);
}

} // namespace SheetFile
