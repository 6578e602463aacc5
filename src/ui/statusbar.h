#pragma once

#include <QStatusBar>
#include <QLocale>
#include <QWidget>

#include <vector>

#include "ui/pictures.h"

class QLabel;
class QTimer;

// One panel of the status bar: a picture and a text side by side. The panel places the
// two itself, so that a new text repaints the panel alone; the status bar is laid out
// again only when the panel's size changes.
class StatusPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusPanel)

public:
    enum class Style { Text, Time, Date }; // Time and Date keep themselves current
    enum class AutoSize { None, Contents };

    explicit StatusPanel(Style style, int minimumWidth, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    QString text() const;
    void setText(const QString &text);
    void setPicture(PictureList list, int entry);
    void setPicture(const QPixmap &picture);
    int pictureEntry() const; // the list entry shown, 0 for none or a picture not from a list
    bool hasPicture() const;
    AutoSize autoSize() const { return m_autoSize; }
    void setAutoSize(AutoSize autoSize);

    // How the clock shows a time in the locale: its short form, without seconds, since the
    // panel changes once a minute.
    static QString timeFormat(const QLocale &locale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The size the picture and the text need side by side, from the size each one needs.
    QSize contentsSize(QSize (QWidget::*hint)() const) const;
    void placeContents();
    // Places the contents again, and tells the status bar when the panel's size changed.
    void contentsChanged(const QSize &oldHint);
    void refresh();
    // Arms the timer for the next change of what the panel shows: the minute's turn for
    // the time, midnight for the date.
    void scheduleRefresh();

    const Style m_style;
    const int m_minimumWidth;
    AutoSize m_autoSize = AutoSize::None;
    QLabel *m_picture;
    QLabel *m_text;
    QTimer *m_timer = nullptr;
};

// A status bar of numbered panels (from 1).
class StatusBar final : public QStatusBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusBar)

public:
    explicit StatusBar(QWidget *parent = nullptr);

    StatusPanel *addPanel(StatusPanel::Style style, int minimumWidth);
    StatusPanel *panel(int number) const; // nullptr for a panel that does not exist
    int panelCount() const { return int(m_panels.size()); }

private:
    std::vector<StatusPanel *> m_panels;
};
