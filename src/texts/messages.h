#pragma once

#include <QString>

#include <functional>

// What a message box is, without the widget: logic asks for a message by its kind and
// the numbers of its text and title; the window layer shows it (or a test records it).
enum class MsgKind {
    Plain = 0,
    Information = 64,
    Error = 16,
    Question = 32 + 4, // Yes and No
    QuestionWithCancel = 32 + 3, // Yes, No and Cancel
};

enum class MsgAnswer {
    Ok = 1,
    Cancel = 2,
    Yes = 6,
    No = 7,
};

// Title number 0: no title of its own, the box shows the application title "Morenda".
// A detail, when there is one, says more than the text: why it happened, in the user's
// language; the box shows it below the text.
struct Message
{
    MsgKind kind = MsgKind::Plain;
    int text = 0;
    int title = 0;
    QString detail{};
};

using MessageSink = std::function<MsgAnswer(const Message &)>;
