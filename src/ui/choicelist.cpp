#include "choicelist.h"

#include <QComboBox>

#include "ui/accessiblecontrols.h"

namespace ChoiceList {

void prepare(QComboBox &list)
{
    AccessibleControls::markList(list);
    list.setEditable(false);
    list.clear();
    list.setCurrentIndex(-1);
}

void append(QComboBox &list, const QString &entry)
{
    // Appending to an empty list would select the first entry; a fixed list starts with none.
    const int selected = list.currentIndex();
    list.addItem(entry);
    list.setCurrentIndex(selected);
}

bool selectPosition(QComboBox &list, int position)
{
    if (position < -1 || position >= list.count())
        return false;
    list.setCurrentIndex(position);
    return true;
}

bool selectText(QComboBox &list, const QString &text)
{
    if (text.isEmpty()) {
        list.setCurrentIndex(-1);
        return true;
    }
    const int found = list.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0)
        return false;
    list.setCurrentIndex(found);
    return true;
}

int position(const QComboBox &list)
{
    return list.currentIndex();
}

QString text(const QComboBox &list)
{
    return list.currentIndex() < 0 ? QString() : list.currentText();
}

QStringList entries(const QComboBox &list)
{
    QStringList all;
    for (int i = 0; i < list.count(); ++i)
        all << list.itemText(i);
    return all;
}

} // namespace ChoiceList
