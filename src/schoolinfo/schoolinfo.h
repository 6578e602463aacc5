#pragma once

#include <QString>

#include "report/pdfpages.h"

// The school and the teacher that the printouts name, set once in the window "Údaje školy"
// and kept in morenda.ini in the program folder, in a group of their own beside the
// database's:
//   [school]
//   name="ZŠ Mierová 5, Trnava"
//   teacher="Mgr. Jana Nová"
// Writing them changes only these lines: the database's settings, comments, the order of
// the other lines and their line ends stay as they were.
namespace SchoolInfo {

// What morenda.ini says; empty texts where it says nothing, and where the file is missing,
// is no regular file or cannot be read (the database's connection reports those).
PdfPages::Issuer load(const QString &programFolder);

enum class SaveFault {
    None,
    NotAFile,   // a folder, FIFO or device, or a link that leads nowhere, named morenda.ini
    Unreadable, // there, but it cannot be read: the rest of it could not be kept
    NotWritten, // it could not be written whole; it is as it was
};

// Writes the school and the teacher into morenda.ini, made when it is missing; each text is
// kept on one line, its blanks run together. The file is replaced whole or not at all.
SaveFault save(const QString &programFolder, const PdfPages::Issuer &issuer);

// Why the save failed, in Slovak; empty for None.
QString faultDetail(SaveFault fault);

} // namespace SchoolInfo
