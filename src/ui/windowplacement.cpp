#include "ui/windowplacement.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowPlacement {

namespace {

// The window manager's title font is not known to the program; the desktop's title font in
// bold is at least as wide as the usual ones.
QFont titleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return font;
}

int titleBarHeight()
{
    return QFontMetrics(titleFont()).height() + 10;
}

// The frame the window manager puts around the window. Before the window is first mapped an X11
// window manager has not said yet: a title bar and thin borders are assumed then.
QMargins frameMargins(const QWidget &window)
{
    if (const QWindow *handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    constexpr int border = 6;
    return {border, titleBarHeight(), border, border};
}

const QWidget *shownParent(const QWidget &window)
{
    const QWidget *parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    return parent && parent->isVisible() ? parent : nullptr;
}

// Shrinks the window to the area where it is the larger, then moves its frame inside. With a
// centre, the frame is first centred there; without, it stays where it is unless it spills out.
void fitInto(QWidget &window, const QRect &area, const QMargins &frame, const QPoint *centre)
{
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);

    QRect framed(window.frameGeometry().topLeft(), size.grownBy(frame));
    if (centre) {
        QRect inner(QPoint(), size);
        inner.moveCenter(*centre);
        framed.moveTopLeft(inner.topLeft() - QPoint(frame.left(), frame.top()));
    }
    if (framed.right() > area.right())
        framed.moveRight(area.right());
    if (framed.bottom() > area.bottom())
        framed.moveBottom(area.bottom());
    if (framed.left() < area.left())
        framed.moveLeft(area.left());
    if (framed.top() < area.top())
        framed.moveTop(area.top());
    // A window's position is that of its frame.
    if (framed.topLeft() != window.frameGeometry().topLeft())
        window.move(framed.topLeft());
}

class FirstShowPlacement final : public QObject
{
    Q_DISABLE_COPY_MOVE(FirstShowPlacement)

public:
    FirstShowPlacement(QWidget &window, Centre centre)
        : QObject(&window)
        , m_window(window)
        , m_centre(centre)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show) {
            m_window.removeEventFilter(this);
            const QRect area = availableArea(m_window);
            const QWidget *parent = m_centre == Centre::OnParent ? shownParent(m_window) : nullptr;
            const QPoint centre = parent ? parent->geometry().center() : area.center();
            fitInto(m_window, area, frameMargins(m_window), &centre);
            m_handle = m_window.windowHandle();
            if (m_handle)
                m_handle->installEventFilter(this);
            else
                deleteLater();
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            // Framed now: the real frame is known.
            m_handle->removeEventFilter(this);
            fitInto(m_window, availableArea(m_window), frameMargins(m_window), nullptr);
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
    const Centre m_centre;
    QWindow *m_handle = nullptr;
};

} // namespace

void placeOnFirstShow(QWidget &window, Centre centre)
{
    new FirstShowPlacement(window, centre);
}

QRect availableArea(const QWidget &window)
{
    const QWidget *parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen *screen = parent ? parent->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int titleWidth(const QString &title)
{
    // The label's margins, and the icon with up to three buttons (minimise, maximise, close),
    // each about as wide as the title bar is high.
    constexpr int squares = 4;
    constexpr int labelMargins = 16;
    return QFontMetrics(titleFont()).horizontalAdvance(title) + squares * titleBarHeight() + labelMargins;
}

void keepTitleWhole(QWidget &window)
{
    const int needed = titleWidth(window.windowTitle());
    QLayout *layout = window.layout();
    if (!layout) {
        window.setMinimumWidth(std::max(window.minimumWidth(), needed));
        return;
    }
    if (layout->totalMinimumSize().width() >= needed)
        return;
    // A window laid out to its contents takes its width from the layout, not from a minimum
    // of its own: a row of that width widens the layout.
    if (auto *grid = qobject_cast<QGridLayout *>(layout))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    else
        window.setMinimumWidth(std::max(window.minimumWidth(), needed));
    layout->activate();
}

} // namespace WindowPlacement
