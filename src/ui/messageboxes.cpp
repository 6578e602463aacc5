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
    if (message.kind == MsgKind::Question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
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
