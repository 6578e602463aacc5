#include "statusbar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>

StatusPanel::StatusPanel(Style style, int minimumWidth, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_minimumWidth(minimumWidth)
    , m_picture(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 1, 3, 1);
    layout->setSpacing(4);
    layout->addWidget(m_picture);
    layout->addWidget(m_text, 1);
    m_picture->hide();
    setMinimumWidth(m_minimumWidth);

    if (m_style != Style::Text) {
        setPicture(m_style == Style::Time ? Pictures::clock() : Pictures::calendar());
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, &StatusPanel::refresh);
        m_timer->start();
        refresh();
    }
}

QString StatusPanel::text() const
{
    return m_text->text();
}

void StatusPanel::setText(const QString &text)
{
    m_text->setText(text);
    updateGeometry();
}

void StatusPanel::setPicture(PictureList list, int entry)
{
    Pictures::show(*m_picture, list, entry);
    m_picture->setVisible(Pictures::shownEntry(*m_picture) != 0);
    updateGeometry();
}

void StatusPanel::setPicture(const QPixmap &picture)
{
    Pictures::clear(*m_picture);
    m_picture->setPixmap(picture);
    m_picture->setVisible(!picture.isNull());
    updateGeometry();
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
    setSizePolicy(autoSize == AutoSize::Contents ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                  QSizePolicy::Preferred);
    updateGeometry();
}

QSize StatusPanel::sizeHint() const
{
    const QSize contents = QWidget::sizeHint();
    if (m_autoSize == AutoSize::None)
        return {m_minimumWidth, contents.height()};
    return {qMax(m_minimumWidth, contents.width()), contents.height()};
}

void StatusPanel::refresh()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString shown = m_style == Style::Time ? locale.toString(now.time(), QLocale::ShortFormat)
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
