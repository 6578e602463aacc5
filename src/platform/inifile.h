#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Editing one group of an INI file (morenda.ini) as text, so that everything else in it (the
// other groups, comments, line ends, the order of the lines) stays as it was: the settings
// are written by more than one program, each of which owns its own group.
namespace IniFile {

// A value as QSettings reads it back unchanged: quoted, so that ",", ";", "=" and "#" are
// part of it, with its backslashes and quotes escaped; a leading "@" is doubled, as QSettings
// would otherwise take "@Variant(...)" and its like for a typed value. The text is one line.
QByteArray quoted(const QString &text);

// The settings with the keys of group set to the values given and every other line as it was.
// The keys go where the group's first appearance ends; a file without the group gets it at
// its end, with the file's own line ends.
QByteArray withValues(const QByteArray &ini, const QByteArray &group,
                      const QList<std::pair<QByteArray, QString>> &values);

} // namespace IniFile
