#include "limitsdb/settings.h"

#include "platform/regularfile.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

DbSettings DbSettings::load(const QString &programFolder)
{
    DbSettings settings;
    const QString path = QDir(programFolder).filePath(u"morenda.ini"_s);
    switch (const FileFault state = RegularFile::state(path)) {
    case FileFault::Missing:
        return settings;
    case FileFault::None:
        break;
    case FileFault::NotRegular:
    case FileFault::LinkLoop:
        settings.problem = state;
        return settings;
    default:
        settings.problem = FileFault::Unreadable;
        return settings;
    }
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        settings.problem = FileFault::Unreadable;
        return settings;
    }
    settings.user = ini.value(u"database/user"_s, settings.user).toString();
    settings.password = ini.value(u"database/password"_s, settings.password).toString();
    return settings;
}
