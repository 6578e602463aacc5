#pragma once

class QComboBox;
class QLabel;
class QString;

// What screen readers are told of the drop-down lists and the picture controls.
//
// A marked list is named by its chosen entry and by nothing when none is chosen, as the
// desktop's toolkits name a drop-down list; a screen reader takes its label from its
// description and from the frame around it. The entries of its pop-up are kept selected as
// the chosen one while the pop-up is closed too: the toolkit moves that selection only
// while the pop-up is open, and a reader that asks the entries would hear one chosen long
// ago.
//
// The toolkit names a picture without a name of its own by the caption of its frame; a
// marked picture is named by its own name only, so an empty one says nothing.
namespace AccessibleControls {

// An entry chosen while the list's signals are blocked is followed when the list is
// marked again.
void markList(QComboBox &list);
// Marks the list and gives it its label ("Gymnastika, známka 1").
void labelList(QComboBox &list, const QString &label);

void markPicture(QLabel &picture);

} // namespace AccessibleControls
