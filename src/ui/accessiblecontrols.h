#pragma once

class QComboBox;
class QLabel;

// What screen readers are told of the fixed-choice lists and the picture controls.
//
// On this platform the toolkit names a list by its selected entry, whatever name the list
// was given, and names a picture without a name of its own by the caption of its frame.
// Marked controls get an accessible interface of their own instead: a list is named by
// the name it was given (its selected entry when it has none) and keeps its selected entry
// as its value; a picture is named by its own name only, so an empty one says nothing.
namespace AccessibleControls {

void markList(QComboBox &list);
void markPicture(QLabel &picture);

} // namespace AccessibleControls
