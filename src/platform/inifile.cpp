/*
 * Rewrites one group of an INI text held in memory: the text is cut into lines, the group's old
 * lines for the given keys are dropped, and the new ones go in as one block. The other lines are
 * kept as bytes with their own ends, so joining them gives back the rest unchanged.
 */
#include "platform/inifile.h"

#include <algorithm>

namespace IniFile {

namespace {

bool isGroupHeader(const QByteArray &trimmed)
{
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

// The key of a line "key=value"; empty for a comment, a blank line or a line without "=".
QByteArray keyOf(const QByteArray &trimmed)
{
    // A commented-out "key=value" has no key here, so it is kept when that key is set.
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
        // A last line without a line end still counts: "a\nb" gives "a\n" and "b".
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, next - start));
        start = next;
    }
    return lines;
}

} // namespace

QByteArray quoted(const QString &text)
{
    QByteArray value = text.toUtf8();
    // Backslashes go first; the other way round, those put before the quotes would be doubled too.
    value.replace('\\', "\\\\").replace('"', "\\\"");
    if (value.startsWith('@'))
        value.prepend('@');
    return '"' + value + '"';
}

QByteArray withValues(const QByteArray &ini, const QByteArray &group,
                      const QList<std::pair<QByteArray, QString>> &values)
{
    const QByteArray newline = ini.contains("\r\n") ? "\r\n" : "\n";
    QByteArray own;
    for (const auto &[key, text] : values)
        own += key + '=' + quoted(text) + newline;
    const auto isOwnKey = [&values](const QByteArray &key) {
        return std::any_of(values.cbegin(), values.cend(), [&key](const auto &value) { return value.first == key; });
    };

    QList<QByteArray> kept;
    // An index into kept, not into the lines of ini; -1 until the group is found.
    qsizetype insertAt = -1;
    bool inGroup = false;
    bool firstGroup = false;
    // A byte order mark, as editors on Windows save UTF-8 (and QSettings passes over), is no
    // part of the first line.
    const QByteArray byteOrderMark = "\xEF\xBB\xBF";
    for (const QByteArray &line : linesOf(ini)) {
        const QByteArray trimmed =
            (kept.isEmpty() && line.startsWith(byteOrderMark) ? line.sliced(byteOrderMark.size()) : line).trimmed();
        if (isGroupHeader(trimmed)) {
            inGroup = trimmed.mid(1, trimmed.size() - 2).trimmed() == group;
            // Later appearances of the group lose their old keys as well, but only the first one
            // gets the new lines.
            firstGroup = inGroup && insertAt < 0;
            kept.append(line);
            if (firstGroup)
                insertAt = kept.size();
            continue;
        }
        if (inGroup) {
            const QByteArray key = keyOf(trimmed);
            if (isOwnKey(key))
                continue;
        }
        kept.append(line);
        // Blank lines do not move the place, so new keys stand before the gap that parts this
        // group from the next.
        if (firstGroup && !trimmed.isEmpty())
            insertAt = kept.size();
    }

    if (insertAt < 0) {
        if (!kept.isEmpty() && !kept.constLast().endsWith('\n'))
            kept.last() += newline;
        if (!kept.isEmpty())
            kept.append(newline);
        kept.append('[' + group + ']' + newline);
        insertAt = kept.size();
    } else if (!kept.at(insertAt - 1).endsWith('\n')) {
        // The group may end the file without a line end; the first new key would otherwise run on
        // in that line.
        kept[insertAt - 1] += newline;
    }
    kept.insert(insertAt, own);
    return kept.join();
}


} // namespace IniFile
