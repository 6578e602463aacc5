#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdlib>
#include <utility>

// For timing start-up from outside: ends the process with status 0 as soon as a window
// has painted itself, without tearing anything down, so that the time a program takes
// until it has shown its window is all a measurement sees. The program's benchmark mode
// and the benchmark's anchor windows end the same way. Header-only, so that the anchors
// need nothing of the program.
class EndWhenPainted final : public QObject
{
public:
    // windowName: the object name of the window to wait for; empty: the first window.
    explicit EndWhenPainted(QString windowName, QObject *parent = nullptr)
        : QObject(parent)
        , m_windowName(std::move(windowName))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_ending && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()
            && (m_windowName.isEmpty() || watched->objectName() == m_windowName)) {
            // The window's paint event comes before its children's: the end waits until the
            // whole window has painted and gone to the screen.
            m_ending = true;
            QMetaObject::invokeMethod(
                this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QString m_windowName;
    bool m_ending = false;
};
