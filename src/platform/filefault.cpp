/*
 * Picks one entry of the text table for each fault, so that the wording lives there and callers
 * only pass the fault on.
 */
#include "platform/filefault.h"

#include "texts/textnumbers.h"
#include "texts/texttable.h"

QString fileFaultReason(FileFault fault, int record)
{
    // Without a default label, a compiler that checks enum switches can point out a new fault that
    // has no text.
    switch (fault) {
    case FileFault::None:
        break;
    case FileFault::Missing:
        return LoadText(TextNo::FileMissing);
    case FileFault::DanglingLink:
        return LoadText(TextNo::FileDanglingLink);
    case FileFault::LinkLoop:
        return LoadText(TextNo::FileLinkLoop);
    case FileFault::NotRegular:
        return LoadText(TextNo::FileNotRegular);
    case FileFault::Unreadable:
        return LoadText(TextNo::FileUnreadable);
    case FileFault::NoSheetName:
        return LoadText(TextNo::NoSheetFileName);
    case FileFault::NoWholeRecord:
        return LoadText(TextNo::FileNoWholeRecord);
    case FileFault::NoRecordOfName:
        return LoadText(TextNo::FileNoRecordOfName);
    case FileFault::DamagedRecord:
        // Only this reason uses record; the other faults ignore it.
        return LoadText(TextNo::RecordDamaged).arg(record);
    }
    return QString();
}
