/*
 * Reads and rewrites two values of an INI file that holds other settings too. Reading goes through
 * QSettings, while saving works on the raw bytes: save() checks what the path leads to, reads the
 * whole file, lets withIssuer() change the two keys and hands the result to WholeFile::write. A
 * failed check or read returns before the write, since writing back a partly read file would lose
 * the other settings.
 */
#include "schoolinfo/schoolinfo.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/inifile.h"
#include "platform/regularfile.h"
#include "platform/wholefile.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace SchoolInfo {

namespace {

// Shared by load() and save(), so both address the same entries; QSettings sees them as
// "school/name" and "school/teacher".
const QByteArray Group = "school";
const QByteArray SchoolKey = "name";
const QByteArray TeacherKey = "teacher";

QString settingsPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"morenda.ini"_s);
}

// One line of text: control characters and runs of blanks become one blank.
QString oneLine(const QString &text)
{
    QString line = text;
    // simplified() folds only white space, so other control characters are turned into blanks
    // first: "A", U+0001, a tab and "B" become "A B".
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return line.simplified();
}

// The settings with the school's keys set and every other line as it was.
QByteArray withIssuer(const QByteArray &ini, const PdfPages::Issuer &issuer)
{
    return IniFile::withValues(ini, Group, {{SchoolKey, oneLine(issuer.school)}, {TeacherKey, oneLine(issuer.teacher)}});
}

} // namespace

PdfPages::Issuer load(const QString &programFolder)
{
    const QString path = settingsPath(programFolder);
    if (RegularFile::state(path) != FileFault::None)
        return {};
    const QSettings ini(path, QSettings::IniFormat);
    const auto text = [&ini](const QByteArray &key) {
        return ini.value(QString::fromLatin1(Group + '/' + key)).toString();
    };
    return {text(SchoolKey), text(TeacherKey)};
}

SaveFault save(const QString &programFolder, const PdfPages::Issuer &issuer)
{
    const QString path = settingsPath(programFolder);
    QByteArray bytes;
    switch (RegularFile::state(path)) {
    case FileFault::Missing:
        // Written through a link that leads nowhere, the settings would land somewhere else.
        if (RegularFile::isDanglingLink(QFile::encodeName(path)))
            return SaveFault::NotAFile;
        // bytes stays empty here, so the new file starts with nothing but the school's group.
        break;
    case FileFault::NotRegular:
    case FileFault::LinkLoop:
        return SaveFault::NotAFile;
    case FileFault::None: {
        QFile file;
        if (RegularFile::open(file, QIODevice::ReadOnly, QFile::encodeName(path)) != FileFault::None)
            return SaveFault::Unreadable;
        // readAll() returns what it got even after an error, so only the error state tells a
        // cut-off read from a complete one.
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return SaveFault::Unreadable;
        break;
    }
    // Treating such a file as missing would replace it with one holding only the school's group.
    default: // cannot be looked at
        return SaveFault::Unreadable;
    }
    return WholeFile::write(path, withIssuer(bytes, issuer)) ? SaveFault::None : SaveFault::NotWritten;
}

QString faultDetail(SaveFault fault)
{
    switch (fault) {
    case SaveFault::None:
        break;
    case SaveFault::NotAFile:
        return LoadText(TextNo::DetailSettingsNotAFile);
    case SaveFault::Unreadable:
        return LoadText(TextNo::DetailSettingsUnreadable);
    case SaveFault::NotWritten:
        return LoadText(TextNo::SchoolDetailsNotWritten);
    }
    return QString();
}

} // namespace SchoolInfo
