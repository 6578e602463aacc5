#include "buttonkeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ButtonKeys {

namespace {

class ReturnPresses final : public QObject
{
public:
    explicit ReturnPresses(QAbstractButton *button)
        : QObject(button)
        , m_button(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // A held key presses once: each press of a command may append a record or ask.
        if (!key->isAutoRepeat() && m_button->isEnabled())
            m_button->click();
        return true;
    }

private:
    QAbstractButton *const m_button;
};

} // namespace

void pressOnReturn(std::initializer_list<QAbstractButton *> buttons)
{
    for (QAbstractButton *button : buttons)
        new ReturnPresses(button);
}

} // namespace ButtonKeys
