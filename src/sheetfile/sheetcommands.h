#pragma once

#include <QString>

#include <functional>

#include "evaluation/pupilsheet.h"
#include "sheetfile/sheetfile.h"
#include "texts/messages.h"
#include "texts/textnumbers.h"

// The Save and Read commands on a pupil's sheet file in the program folder.
namespace SheetFile {

using Evaluate = std::function<void(PupilSheet &)>;

// The Save command: refuses an incomplete header with message 173, otherwise WriteSheet.
void SaveSheet(const PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink);

// Appends the sheet to its file in folder and reports "Uložené". On a refused field (one
// the file cannot hold, or a header the Read command could not find again) or a failed
// write it reports the fault and the file stays as it was.
void WriteSheet(const PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink);

// What one save did: the record is in the pupil's file, or refusal is the message that the
// Save command shows instead of "Uložené" (the file is then as it was).
struct SaveResult
{
    bool written = false;
    Message refusal{};
};

// Why the Save command would refuse the sheet before writing anything: an incomplete header,
// a field the file cannot hold, a header the Read command could not find again. The message
// Save shows instead of "Uložené"; text 0 when Save would append the record.
Message saveRefusal(const PupilSheet &sheet);

// The Save command without its messages, for saving many sheets with one report at the end:
// the same checks, the same file and the same append as SaveSheet. whileOpen, when given,
// runs after the record has been written and before the file is closed.
SaveResult saveQuietly(const PupilSheet &sheet, const QString &folder, QString &lastFileName,
                       const std::function<void()> &whileOpen = {});

// Reads the sheet's file in folder into the sheet (the header is the key and stays as it
// is), runs evaluate after a successful read and reports the outcome. The record read is the
// last one of the pupil, or the pupil's n-th for a record number n (see readRecords).
void LoadSheet(PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink,
               const Evaluate &evaluate, int record = 0);

} // namespace SheetFile
