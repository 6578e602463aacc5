#include "schoolinfo/schoolinfo.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <array>
#include <utility>

#include "platform/regularfile.h"
#include "platform/wholefile.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace SchoolInfo {

namespace {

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
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return line.simplified();
}

// A value as QSettings reads it back unchanged: quoted, so that ",", ";", "=" and "#" are
// part of it, with its backslashes and quotes escaped; a leading "@" is doubled, as
// QSettings would otherwise take "@Variant(...)" and its like for a typed value.
QByteArray iniValue(const QString &text)
{
    QByteArray value = oneLine(text).toUtf8();
    value.replace('\\', "\\\\").replace('"', "\\\"");
    if (value.startsWith('@'))
        value.prepend('@');
    return '"' + value + '"';
}

bool isGroupHeader(const QByteArray &trimmed)
{
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

// The key of a line "key=value"; empty for a comment, a blank line or a line without "=".
QByteArray keyOf(const QByteArray &trimmed)
{
    if (trimmed.startsWith(';') || trimmed.startsWith('#'))
        return {};
    const qsizetype equals = trimmed.indexOf('=');
    return equals < 0 ? QByteArray() : trimmed.left(equals).trimmed();
}

// The lines of bytes, each with its own line end.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, next - start));
        start = next;
    }
    return lines;
}

// The settings with the group's own keys set and every other line as it was. The keys go
// where the group's first appearance ends; a file without the group gets it at its end.
QByteArray withIssuer(const QByteArray &ini, const PdfPages::Issuer &issuer)
{
    const QByteArray newline = ini.contains("\r\n") ? "\r\n" : "\n";
    const std::array<std::pair<QByteArray, QString>, 2> values{{{SchoolKey, issuer.school},
                                                                {TeacherKey, issuer.teacher}}};
    QByteArray own;
    for (const auto &[key, text] : values)
        own += key + '=' + iniValue(text) + newline;

    QList<QByteArray> kept;
    qsizetype insertAt = -1;
    bool inGroup = false;
    bool firstGroup = false;
    for (const QByteArray &line : linesOf(ini)) {
        const QByteArray trimmed = line.trimmed();
        if (isGroupHeader(trimmed)) {
            inGroup = trimmed.mid(1, trimmed.size() - 2).trimmed() == Group;
            firstGroup = inGroup && insertAt < 0;
            kept.append(line);
            if (firstGroup)
                insertAt = kept.size();
            continue;
        }
        if (inGroup) {
            const QByteArray key = keyOf(trimmed);
            if (key == SchoolKey || key == TeacherKey)
                continue;
        }
        kept.append(line);
        if (firstGroup && !trimmed.isEmpty())
            insertAt = kept.size();
    }

    if (insertAt < 0) {
        if (!kept.isEmpty() && !kept.constLast().endsWith('\n'))
            kept.last() += newline;
        if (!kept.isEmpty())
            kept.append(newline);
        kept.append('[' + Group + ']' + newline);
        insertAt = kept.size();
    } else if (!kept.at(insertAt - 1).endsWith('\n')) {
        kept[insertAt - 1] += newline;
    }
    kept.insert(insertAt, own);
    return kept.join();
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
        break;
    case FileFault::NotRegular:
    case FileFault::LinkLoop:
        return SaveFault::NotAFile;
    case FileFault::None: {
        QFile file;
        if (RegularFile::open(file, QIODevice::ReadOnly, QFile::encodeName(path)) != FileFault::None)
            return SaveFault::Unreadable;
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return SaveFault::Unreadable;
        break;
    }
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
