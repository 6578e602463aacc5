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

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
