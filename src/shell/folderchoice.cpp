#include "shell/folderchoice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "texts/textnumbers.h"
#include "texts/texttable.h"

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

std::optional<QString> programFolder(const Inputs &inputs, Refusal *refusal)
{
    const auto refuse = [refusal](Reason reason, const QString &folder) {
        if (refusal)
            *refusal = {reason, folder};
        return std::nullopt;
    };
    if (!inputs.given.isEmpty()) {
        const QFileInfo info(inputs.given);
        if (!info.exists())
            return refuse(Reason::Missing, info.filePath());
        if (!info.isDir())
            return refuse(Reason::NotAFolder, info.filePath());
        return info.absoluteFilePath();
    }
    if (!isInstalled(inputs.executableDir, inputs.installedBinDir))
        return inputs.executableDir;

    const QString setting = inputs.userFolder.isEmpty() ? defaultFolder : inputs.userFolder;
    const QString folder = QDir::cleanPath(fromHome(setting, inputs.homeDir));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return refuse(Reason::NotAFolder, folder);
    if (!info.exists() && !QDir().mkpath(folder))
        return refuse(Reason::CannotBeMade, folder);
    return folder;
}

std::optional<QString> programFolder(const QString &given, const QString &executableDir, Refusal *refusal)
{
    Inputs inputs{given, executableDir, installedBinDir(), QDir::homePath(), {}};
    if (given.isEmpty() && isInstalled(executableDir, inputs.installedBinDir)) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, settingsOrganization, settingsApplication);
        inputs.userFolder = settings.value(folderKey).toString();
        if (!settings.contains(folderKey))
            settings.setValue(folderKey, defaultFolder);
    }
    return programFolder(inputs, refusal);
}

int textOf(Reason reason)
{
    switch (reason) {
    case Reason::Missing:
        break;
    case Reason::NotAFolder:
    case Reason::CannotBeMade:
        return TextNo::FolderNotMade;
    }
    return TextNo::FolderMissing;
}

QString message(const Refusal &refusal)
{
    return LoadText(textOf(refusal.reason)).arg(QDir::toNativeSeparators(refusal.folder));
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
