#pragma once

#include <QProxyStyle>

// The program's style: the platform's own in every respect, except that the icons the
// menu bar and tool bars take for their overflow button at construction are loaded only
// when that button is first drawn. Loading them probes every image plugin installed,
// which is a good part of the start-up, for a button that a window as wide as its menus
// never shows.
class ProgramStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    ProgramStyle();

    // Gives the application this style and the windows' own font (fonts.h) for every
    // control and message from the start: a control lays itself out in the application's
    // font as it is made, before it takes its window's, and would load a second face for it.
    static void install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
