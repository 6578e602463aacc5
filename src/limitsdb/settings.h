#pragma once

#include <QString>

// The database account of the installation, kept in morenda.ini in the program folder:
//   [database]
//   user=admin
//   password=pbkdf2-sha256:...
// The password setting is a salted digest of the database password (morenda-mkdb
// --settings writes it), or the password itself in a settings file made by hand.
// Missing keys keep the defaults; with no password a protected file fails to open.
// The password is never logged, printed or shown.
struct DbSettings
{
    QString user = QStringLiteral("admin");
    QString password;

    static DbSettings load(const QString &programFolder);
};
