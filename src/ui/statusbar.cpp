#include "statusbar.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

// The room around and between the picture and the text.
constexpr QMargins PanelMargins(3, 1, 3, 1);
constexpr int PanelSpacing = 4;

// The date is looked at once an hour at least, so that a changed system clock shows
// within the hour.
constexpr qint64 LongestDateWait = 60 * 60 * 1000;

} // namespace

StatusPanel::StatusPanel(Style style, int minimumWidth, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_minimumWidth(minimumWidth)
    , m_picture(new QLabel(this))
    , m_text(new QLabel(this))
{
    m_picture->hide();
    setMinimumWidth(m_minimumWidth);
    // The text's room grows with the panel, as in a row whose text takes the spare room.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    if (m_style != Style::Text) {
        setPicture(m_style == Style::Time ? Pictures::clock() : Pictures::calendar());
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] {
            refresh();
            scheduleRefresh();
        });
        refresh();
        scheduleRefresh();
    }
    placeContents();
}

QString StatusPanel::text() const
{
    return m_text->text();
}

void StatusPanel::setText(const QString &text)
{
    const QSize oldHint = sizeHint();
    m_text->setText(text);
    contentsChanged(oldHint);
}

void StatusPanel::setPicture(PictureList list, int entry)
{
    const QSize oldHint = sizeHint();
    Pictures::show(*m_picture, list, entry);
    m_picture->setVisible(Pictures::shownEntry(*m_picture) != 0);
    contentsChanged(oldHint);
}

void StatusPanel::setPicture(const QPixmap &picture)
{
    const QSize oldHint = sizeHint();
    Pictures::clear(*m_picture);
    m_picture->setPixmap(picture);
    m_picture->setVisible(!picture.isNull());
    contentsChanged(oldHint);
}

int StatusPanel::pictureEntry() const
{
    return Pictures::shownEntry(*m_picture);
}

bool StatusPanel::hasPicture() const
{
    return !m_picture->pixmap().isNull();
}

void StatusPanel::setAutoSize(AutoSize autoSize)
{
    m_autoSize = autoSize;
    // A panel sized to its contents also takes its share of the bar's spare room.
    setSizePolicy(autoSize == AutoSize::Contents ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  QSizePolicy::Preferred);
    updateGeometry();
}

QSize StatusPanel::contentsSize(QSize (QWidget::*hint)() const) const
{
    QSize size(PanelMargins.left() + PanelMargins.right(), 0);
    const QSize text = (m_text->*hint)();
    size.rwidth() += text.width();
    size.setHeight(text.height());
    if (!m_picture->isHidden()) {
        const QSize picture = (m_picture->*hint)();
        size.rwidth() += picture.width() + PanelSpacing;
        size.setHeight(std::max(size.height(), picture.height()));
    }
    size.rheight() += PanelMargins.top() + PanelMargins.bottom();
    return size;
}

QSize StatusPanel::sizeHint() const
{
    const QSize contents = contentsSize(&QWidget::sizeHint);
    if (m_autoSize == AutoSize::None)
        return {m_minimumWidth, contents.height()};
    return {qMax(m_minimumWidth, contents.width()), contents.height()};
}

QSize StatusPanel::minimumSizeHint() const
{
    return contentsSize(&QWidget::minimumSizeHint);
}

void StatusPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContents();
}

void StatusPanel::placeContents()
{
    // The picture at its own width, the text in the rest, both the full inner height.
    const QRect inner = rect().marginsRemoved(PanelMargins);
    int left = inner.left();
    if (!m_picture->isHidden()) {
        const int width = std::min(m_picture->sizeHint().width(), std::max(inner.width(), 0));
        m_picture->setGeometry(left, inner.top(), width, inner.height());
        left += width + PanelSpacing;
    }
    m_text->setGeometry(left, inner.top(), std::max(inner.right() + 1 - left, 0), inner.height());
}

void StatusPanel::contentsChanged(const QSize &oldHint)
{
    placeContents();
    if (sizeHint() != oldHint)
        updateGeometry();
}

void StatusPanel::scheduleRefresh()
{
    const QDateTime now = QDateTime::currentDateTime();
    qint64 wait = 0;
    if (m_style == Style::Time) {
        wait = 60 * 1000 - now.time().msecsSinceStartOfDay() % (60 * 1000);
    } else {
        const QDateTime midnight = now.date().addDays(1).startOfDay();
        wait = midnight.isValid() ? std::clamp<qint64>(now.msecsTo(midnight), 1, LongestDateWait) : LongestDateWait;
    }
    m_timer->start(int(wait));
}

QString StatusPanel::timeFormat(const QLocale &locale)
{
    // Seconds with the separator before them ("HH:mm:ss" of the C locale); Slovak and most
    // other locales show none in their short form.
    static const QRegularExpression seconds(QStringLiteral("[:.]?ss?"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed();
}

void StatusPanel::refresh()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString shown = m_style == Style::Time ? locale.toString(now.time(), timeFormat(locale))
                                                 : locale.toString(now.date(), QLocale::ShortFormat);
    if (shown != m_text->text())
        setText(shown);
}

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

StatusPanel *StatusBar::addPanel(StatusPanel::Style style, int minimumWidth)
{
    auto *panel = new StatusPanel(style, minimumWidth, this);
    addWidget(panel);
    m_panels.push_back(panel);
    return panel;
}

StatusPanel *StatusBar::panel(int number) const
{
    if (number < 1 || number > panelCount())
        return nullptr;
    return m_panels.at(number - 1);
}
