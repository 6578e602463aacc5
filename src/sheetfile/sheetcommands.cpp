#include "sheetfile/sheetcommands.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/regularfile.h"
#include "sheetfile/sheetfolder.h"
#include "texts/textnumbers.h"

namespace SheetFile {

namespace {

MsgAnswer show(const MessageSink &sink, MsgKind kind, int text, int title = 0)
{
    return sink ? sink(Message{kind, text, title}) : MsgAnswer::Ok;
}

} // namespace

namespace {

bool headerComplete(const PupilSheet &sheet)
{
    return !sheet.txtMeno.isEmpty() && !sheet.txtPriezvisko.isEmpty() && !sheet.txtRocnik.isEmpty();
}

SaveResult refused(MsgKind kind, int text, int title)
{
    return {false, Message{kind, text, title}};
}

// WriteSheet's checks and append, reporting nothing.
SaveResult writeQuietly(const PupilSheet &sheet, const QString &folder, QString &lastFileName,
                        const std::function<void()> &whileOpen)
{
    if (!isFileNameHeader(sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik))
        return refused(MsgKind::Error, TextNo::HeaderNoFileName, TextNo::TitleWarning);
    // The names lower-cased once, for the record and for the file's name.
    const QString meno = sheet.txtMeno.toLower();
    const QString priezvisko = sheet.txtPriezvisko.toLower();
    const EncodedRecord record = encodeRecord(sheet, meno, priezvisko);
    if (record.refusal != 0)
        return refused(MsgKind::Error, record.refusal, TextNo::TitleWarning);
    if (const int refusal = readBackRefusal(sheet.txtMeno, sheet.txtRocnik); refusal != 0)
        return refused(MsgKind::Error, refusal, TextNo::TitleWarning);

    const PupilFile target = pupilFile(folder, fileNameFor(meno, priezvisko, sheet.txtRocnik));
    lastFileName = target.path;
    // Only a regular file is ever appended to: a FIFO would block the window for good,
    // and a device or folder would take the record without keeping it. A second copy of
    // the program may append to the same file at the same time: the append's lock keeps
    // its records whole and out of a cut-back.
    const RegularFile::Append append = RegularFile::appendLocked(target.nativePath, target.state, record.bytes);
    if (append.fd < 0)
        return refused(MsgKind::Error, TextNo::NotSaved, TextNo::TitleError);
    if (!append.written) {
        // A file this save created goes again, unless another copy of the program has
        // written into it meanwhile.
        struct stat info {};
        const bool removable = append.created && ::fstat(append.fd, &info) == 0 && info.st_size == 0;
        ::close(append.fd);
        // A created file always bears the name as built, never a copied one's bytes.
        if (removable)
            QFile::remove(lastFileName);
        return refused(MsgKind::Error, TextNo::NotSaved, TextNo::TitleError);
    }
    if (whileOpen)
        whileOpen();
    ::close(append.fd);
    return {true, {}};
}

} // namespace

void SaveSheet(const PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink)
{
    if (!headerComplete(sheet)) {
        show(sink, MsgKind::Error, TextNo::HeaderIncomplete, TextNo::TitleWarning);
        return;
    }
    WriteSheet(sheet, folder, lastFileName, sink);
}

void WriteSheet(const PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink)
{
    // The file stays open until the message has been closed.
    const SaveResult result = writeQuietly(sheet, folder, lastFileName, [&] {
        show(sink, MsgKind::Information, TextNo::Saved, TextNo::TitleMessage);
    });
    if (!result.written && sink)
        sink(result.refusal);
}

SaveResult saveQuietly(const PupilSheet &sheet, const QString &folder, QString &lastFileName,
                       const std::function<void()> &whileOpen)
{
    if (!headerComplete(sheet))
        return refused(MsgKind::Error, TextNo::HeaderIncomplete, TextNo::TitleWarning);
    return writeQuietly(sheet, folder, lastFileName, whileOpen);
}

void LoadSheet(PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink,
               const Evaluate &evaluate, int record)
{
    if (!isFileNameHeader(sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik)) {
        show(sink, MsgKind::Error, TextNo::HeaderNoFileName, TextNo::TitleWarning);
        return;
    }
    const PupilFile source = pupilFile(folder, fileNameFor(sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik));
    lastFileName = source.path;

    QFile file;
    if (RegularFile::open(file, QIODevice::ReadOnly, source.nativePath) != FileFault::None) {
        show(sink, MsgKind::Error, TextNo::ReadFailed, TextNo::TitleWarning);
        return;
    }
    const ReadOutcome outcome = readRecords(file, sheet, record);
    file.close();

    switch (outcome) {
    case ReadOutcome::Empty:
        show(sink, MsgKind::Plain, TextNo::ReadEmptyFile);
        return;
    case ReadOutcome::NoMatch:
        show(sink, MsgKind::Plain, TextNo::ReadNoMatch);
        return;
    case ReadOutcome::Failed:
        show(sink, MsgKind::Error, TextNo::ReadFailed, TextNo::TitleWarning);
        return;
    case ReadOutcome::Loaded:
        if (evaluate)
            evaluate(sheet);
        show(sink, MsgKind::Information, TextNo::ReadDone, TextNo::TitleMessage);
        return;
    }
}

} // namespace SheetFile
