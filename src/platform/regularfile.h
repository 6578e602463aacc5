#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>

#include <optional>

#include "platform/filefault.h"

class QFile;

// Opening the files the program reads and writes (the database, the settings, the sheet
// files) only when they are regular files. A name may lead to a FIFO, a device or a
// folder, also through a symbolic link: opening a FIFO blocks until a writer comes, and
// a device swallows whatever is written to it. Nothing here ever blocks.
namespace RegularFile {

// What path leads to, following symbolic links: None for a regular file, else Missing,
// LinkLoop, NotRegular or Unreadable (no permission on the folder, say).
FileFault state(const QString &path);
// The same for a path as the file system's bytes (a name that is no UTF-8).
FileFault state(const QByteArray &nativePath);

// Whether nativePath is a symbolic link that leads nowhere (state() says Missing for it, as
// for a name with nothing there at all).
bool isDanglingLink(const QByteArray &nativePath);

// Opens path into file only when it leads to a regular file; mode as for QFile::open.
// With QIODevice::WriteOnly or Append a missing file is created (as QFile does), but never
// through a symbolic link that leads nowhere (Missing). Returns
// None on success; otherwise the file stays closed and the result says why (Unreadable
// also for a file that is there but cannot be opened).
FileFault open(QFile &file, QIODevice::OpenMode mode);
// The same for the file at nativePath, the file system's bytes; file's own name is not used.
FileFault open(QFile &file, QIODevice::OpenMode mode, const QByteArray &nativePath);

// One entry of a folder: its name as the file system holds it, and whether it leads to a
// regular file (after following symbolic links).
struct Entry
{
    QByteArray name;
    bool regular = false;
};

// The entries of folder, without "." and "..", in no particular order. Unlike a listing
// through QDir, names that are no UTF-8 (copied from another system with their bytes
// kept) are there too. The kind of each entry comes with the listing, so only links are
// looked at one by one. Nullopt when the folder cannot be read (it is no folder, no right to
// read it, a failing disk).
std::optional<QList<Entry>> entries(const QString &folder);

// What an append did.
struct Append
{
    int fd = -1;                  // the descriptor, still open for the caller to close; -1: none
    FileFault state = FileFault::Missing; // None when the name led to a regular file
    bool created = false;         // whether this append made the file
    bool written = false;         // whether all of the bytes reached the file
};

// Appends bytes to the file at nativePath in one write, only when the name leads to a
// regular file, creating it when it is missing (never through a link that leads nowhere).
// looked is what state() found at the name just before, so that it is not looked at twice.
// The write is made under an exclusive lock (flock), in which the open descriptor is looked
// at once more: whether it is a regular file, since the name may have changed hands since,
// and its size. A write that fails part way is cut back to that size; another process that
// appends the same way never mixes its bytes in, nor loses its own to the cut-back. The
// lock is released before the append returns; the descriptor stays open.
Append appendLocked(const QByteArray &nativePath, FileFault looked, QByteArrayView bytes);

} // namespace RegularFile
