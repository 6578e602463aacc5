#include "texttable.h"

#include <QFile>
#include <QHash>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initResources()
{
    Q_INIT_RESOURCE(morenda);
}

namespace {

struct TextTable
{
    QHash<int, QString> texts;
    int first = 0;
    int last = 0;
};

const TextTable &table()
{
    static const TextTable loaded = [] {
        // The table lives in a static library, so its resource must be pulled in by name.
        initResources();
        TextTable t;
        QFile file(QStringLiteral(":/texts.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The text table is missing from the program's resources.");
        const QByteArray all = file.readAll();
        for (const QByteArray &line : all.split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const qsizetype tab = line.indexOf('\t');
            bool ok = false;
            const int number = line.left(tab).toInt(&ok);
            if (tab < 0 || !ok)
                qFatal("The text table has a malformed line.");
            if (t.texts.contains(number))
                qFatal("The text table holds number %d twice.", number);
            // Taken as stored: some texts end in a blank on purpose.
            t.texts.insert(number, QString::fromUtf8(line.mid(tab + 1)));
            t.first = t.first == 0 ? number : qMin(t.first, number);
            t.last = qMax(t.last, number);
        }
        return t;
    }();
    return loaded;
}

} // namespace

QString LoadText(int number)
{
    return table().texts.value(number);
}

QString withoutColon(const QString &caption)
{
    return caption.endsWith(u':') ? caption.chopped(1) : caption;
}

int firstTextNumber()
{
    return table().first;
}

int lastTextNumber()
{
    return table().last;
}
