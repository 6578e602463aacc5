#include "readchoice.h"

#include "evaluation/evaluation.h"
#include "sheetfile/sheetfolder.h"
#include "texts/textnumbers.h"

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
    // Files only: what leads to a folder, FIFO or device, or nowhere, is no file to offer. A
    // folder that cannot be listed offers none.
    QStringList names;
    for (const FolderEntry &entry : folderEntries(folder).value_or(QList<FolderEntry>())) {
        if (entry.regular)
            names.append(entry.name);
    }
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
                const MessageSink &sink, const Evaluate &evaluate, int record)
{
    // What was evaluated for the sheet before belongs to another pupil or record: a row this
    // record leaves empty would go on showing it, since the evaluation skips such rows.
    Evaluation::clearResults(sheet);
    sheet.txtRocnik = header.txtRocnik;
    sheet.txtPriezvisko = header.txtPriezvisko;
    sheet.txtMeno = header.txtMeno;
    LoadSheet(sheet, folder, lastFileName, sink, evaluate, record);
}

} // namespace SheetFile
