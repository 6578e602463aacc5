#include "sheetlists.h"

#include "texts/texttable.h"

namespace SheetLists {

namespace {

QStringList textRun(int first, int count)
{
    QStringList list;
    for (int j = 0; j < count; ++j)
        list << LoadText(first + j);
    return list;
}

} // namespace

QStringList athletics()
{
    return textRun(101, 10) << LoadText(190) << LoadText(191);
}

QStringList gymnastics()
{
    return textRun(111, 9);
}

QStringList sportsGames()
{
    return textRun(120, 21);
}

QStringList marks()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5")};
}

QStringList kit()
{
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3 a viac")};
}

QString entry(const QStringList &list, int position)
{
    return position >= 0 && position < list.size() ? list.at(position) : QString();
}

} // namespace SheetLists
