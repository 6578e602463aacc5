#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Key preview: the window sees every key press meant for it or for any of its controls
// before the control with the focus does. The handler returns true to keep the key.
class KeyPreview final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyPreview)

public:
    using Handler = std::function<bool(const QKeyEvent &)>;

    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *const m_window;
    const Handler m_handler;
};
