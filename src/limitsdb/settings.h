#pragma once

#include <QString>

// The database account of the installation, kept in morenda.ini in the program folder:
//   [database]
//   user=admin
//   password=...
// Missing keys keep the defaults; with no password a protected file fails to open.
// The password is never logged, printed or shown.
struct DbSettings
{
    QString user = QStringLiteral("admin");
    QString password;

    static DbSettings load(const QString &programFolder);
};
