#pragma once

#include <QString>

#include "platform/filefault.h"

// The database account of the installation, kept in morenda.ini in the program folder:
//   [database]
//   user=admin
//   password=pbkdf2-sha256:...
// The password setting is a salted digest of the database password (morenda-mkdb
// --settings writes it), or the password itself in a settings file made by hand.
// Missing keys keep the defaults; with no password a protected file fails to open.
// The password is never logged, printed or shown.
// A settings file that is no regular file (a folder, FIFO or device, or a link that leads round
// in a loop) is never opened, so reading the settings never blocks; it, and one that cannot be
// read, is a problem the connection reports instead of opening the database.
struct DbSettings
{
    QString user = QStringLiteral("admin");
    QString password;
    FileFault problem = FileFault::None; // None, NotRegular, LinkLoop or Unreadable

    static DbSettings load(const QString &programFolder);
};
