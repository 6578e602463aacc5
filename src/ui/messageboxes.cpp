#include "messageboxes.h"

#include <QMessageBox>

#include "texts/texttable.h"
#include "ui/windowplacement.h"

namespace MessageBoxes {

namespace {

MessageSink &testHandler()
{
    static MessageSink handler;
    return handler;
}

QMessageBox::Icon iconOf(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information:
        return QMessageBox::Information;
    case MsgKind::Error:
        return QMessageBox::Critical;
    case MsgKind::Question:
    case MsgKind::QuestionWithCancel:
        return QMessageBox::Question;
    case MsgKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString titleText(int title)
{
    return title == 0 ? QStringLiteral("Morenda") : LoadText(title);
}

MsgAnswer show(const Message &message, QWidget *parent)
{
    return show(message, parent, QString());
}

MsgAnswer show(const Message &message, QWidget *parent, const QString &argument)
{
    if (testHandler())
        return testHandler()(message);

    QString text = LoadText(message.text);
    if (!argument.isEmpty())
        text = text.arg(argument);
    QMessageBox box(iconOf(message.kind), titleText(message.title), text,
                    QMessageBox::NoButton, parent);
    if (!message.detail.isEmpty())
        box.setInformativeText(message.detail);
    WindowPlacement::keepTitleWhole(box);
    if (message.kind == MsgKind::Question || message.kind == MsgKind::QuestionWithCancel) {
        // With Cancel, Esc and the close box leave everything as it was; without, they say No.
        const bool cancel = message.kind == MsgKind::QuestionWithCancel;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No
                               | (cancel ? QMessageBox::Cancel : QMessageBox::NoButton));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(cancel ? QMessageBox::Cancel : QMessageBox::No);
        const int answer = box.exec();
        if (answer == QMessageBox::Yes)
            return MsgAnswer::Yes;
        return answer == QMessageBox::Cancel && cancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

MessageSink sink(QWidget *parent)
{
    return [parent](const Message &message) { return show(message, parent); };
}

void setTestHandler(MessageSink handler)
{
    testHandler() = std::move(handler);
}

} // namespace MessageBoxes
