#pragma once

#include <QString>

#include "texts/messages.h"

class QWidget;

// The program's one way to show a message box: kind, text number and title number.
namespace MessageBoxes {

// Shows the message modally and returns the answer: Yes or No for a question, Yes, No or
// Cancel for a question with Cancel, Ok otherwise.
// Title number 0 shows the application title "Morenda".
MsgAnswer show(const Message &message, QWidget *parent = nullptr);
// The same for a text with a %1, which argument fills (a file's name).
MsgAnswer show(const Message &message, QWidget *parent, const QString &argument);

// The same as a sink for code without widgets.
MessageSink sink(QWidget *parent = nullptr);

// Test hook: while a handler is set, no box is shown; the handler sees every message and
// gives the answer. An empty handler restores the real boxes.
void setTestHandler(MessageSink handler);

// The caption a box of this title number shows.
QString titleText(int title);

} // namespace MessageBoxes
