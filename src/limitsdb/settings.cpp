#include "limitsdb/settings.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

DbSettings DbSettings::load(const QString &programFolder)
{
    DbSettings settings;
    const QSettings ini(QDir(programFolder).filePath(u"morenda.ini"_s), QSettings::IniFormat);
    settings.user = ini.value(u"database/user"_s, settings.user).toString();
    settings.password = ini.value(u"database/password"_s, settings.password).toString();
    return settings;
}
