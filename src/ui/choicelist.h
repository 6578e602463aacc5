#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// Fixed-choice drop-down lists: the user picks an entry or none. Positions count from 0,
// -1 is no choice and shows an empty text.
namespace ChoiceList {

// Makes the list fixed-choice and empty, with nothing selected.
void prepare(QComboBox &list);

void append(QComboBox &list, const QString &entry);

// False, and the selection unchanged, when the position is neither -1 nor an entry.
bool selectPosition(QComboBox &list, int position);

// Selects the entry with exactly this text; "" selects none. False, and the selection
// unchanged, when no entry has the text.
bool selectText(QComboBox &list, const QString &text);

int position(const QComboBox &list);

// The selected entry's text, "" when none is selected.
QString text(const QComboBox &list);

QStringList entries(const QComboBox &list);

} // namespace ChoiceList
