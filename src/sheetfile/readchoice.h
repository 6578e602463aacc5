#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "sheetfile/sheetcommands.h"

// The Read command apart from its dialog: what the dialog hands back, the header a chosen
// file name gives, and the read that follows.
namespace SheetFile {

// Set by every way of closing the open dialog; both keep their last values for the run.
inline quint8 ReadConfirmed = 0; // 1: closed with Open in its last showing
inline QString ReadFileName;     // the file selected when it closed, without folder; empty: none

struct Header
{
    QString txtMeno;
    QString txtPriezvisko;
    QString txtRocnik;
};

// The header a sheet file name stands for, in upper case: the year is the last character
// before the extension, the first name runs to the first "_", the surname from there to
// the "_" before the year. nullopt for a name that cannot be split so.
std::optional<Header> headerFromFileName(const QString &fileName);

// The names the open dialog lists: the regular files of folder (also through a link) whose
// name ends in ".txt" in any letter case, ordered by name regardless of case, each as the
// teacher reads it (see folderEntries).
QStringList listedFileNames(const QString &folder);

// After the dialog: unless it was closed with Open on a selected file nothing happens.
// Otherwise the header comes from ReadFileName and LoadSheet reads the file; a name that
// gives no header is reported and changes nothing.
void ReadChosenFile(PupilSheet &sheet, const QString &folder, QString &lastFileName, const MessageSink &sink,
                    const Evaluate &evaluate);

// The read that follows a chosen header: every evaluated result of the sheet is cleared, the
// header goes into the sheet and LoadSheet reads the file it leads to. The Read command comes
// here with the header of the file's name, and so does every other opening of a pupil.
void ReadHeader(PupilSheet &sheet, const Header &header, const QString &folder, QString &lastFileName,
                const MessageSink &sink, const Evaluate &evaluate, int record = 0);

} // namespace SheetFile
