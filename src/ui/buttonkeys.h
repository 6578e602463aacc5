#pragma once

#include <initializer_list>

class QAbstractButton;

// Keys on a focused button as the teacher knows them: Return (or Enter) presses it, as Space
// does. A button on a main window would otherwise ignore Return, and one in a dialog would
// pass it to the dialog's default button.
namespace ButtonKeys {

void pressOnReturn(std::initializer_list<QAbstractButton *> buttons);

} // namespace ButtonKeys
