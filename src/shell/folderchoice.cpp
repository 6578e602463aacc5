#include "shell/folderchoice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace FolderChoice {

namespace {

const QString folderKey = u"folder"_s;
const QString defaultFolder = u"~/Morenda"_s;

// A folder as the file system names it, links resolved where it exists.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

// "~" and "~/x" from the home folder, a relative name too.
QString fromHome(const QString &setting, const QString &homeDir)
{
    if (setting == u"~"_s)
        return homeDir;
    if (setting.startsWith(u"~/"_s))
        return QDir(homeDir).filePath(setting.mid(2));
    return QDir(homeDir).absoluteFilePath(setting);
}

// ~/.config/morenda/morenda.conf, or under $XDG_CONFIG_HOME.
const QString settingsOrganization = u"morenda"_s;
const QString settingsApplication = u"morenda"_s;

} // namespace

bool isInstalled(const QString &executableDir, const QString &installedBinDir)
{
    return !installedBinDir.isEmpty() && canonical(executableDir) == canonical(installedBinDir);
}

std::optional<QString> programFolder(const Inputs &inputs, QString *error, QString *refused)
{
    const auto refuse = [error, refused](const QString &reason, const QString &folder) {
        if (error)
            *error = reason.arg(QDir::toNativeSeparators(folder));
        if (refused)
            *refused = folder;
        return std::nullopt;
    };
    if (!inputs.given.isEmpty()) {
        const QFileInfo info(inputs.given);
        if (!info.isDir())
            return refuse(u"the folder %1 does not exist."_s, info.filePath());
        return info.absoluteFilePath();
    }
    if (!isInstalled(inputs.executableDir, inputs.installedBinDir))
        return inputs.executableDir;

    const QString setting = inputs.userFolder.isEmpty() ? defaultFolder : inputs.userFolder;
    const QString folder = QDir::cleanPath(fromHome(setting, inputs.homeDir));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return refuse(u"%1 is not a folder; move it away or choose another folder."_s, folder);
    if (!info.exists() && !QDir().mkpath(folder))
        return refuse(u"the folder %1 cannot be made."_s, folder);
    return folder;
}

std::optional<QString> programFolder(const QString &given, const QString &executableDir, QString *error,
                                     QString *refused)
{
    Inputs inputs{given, executableDir, installedBinDir(), QDir::homePath(), {}};
    if (given.isEmpty() && isInstalled(executableDir, inputs.installedBinDir)) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, settingsOrganization, settingsApplication);
        inputs.userFolder = settings.value(folderKey).toString();
        if (!settings.contains(folderKey))
            settings.setValue(folderKey, defaultFolder);
    }
    return programFolder(inputs, error, refused);
}

QString installedBinDir()
{
    return QStringLiteral(MORENDA_INSTALL_BINDIR);
}

QString userSettingsFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, settingsOrganization, settingsApplication)
        .fileName();
}

} // namespace FolderChoice
