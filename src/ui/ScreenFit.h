#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Keeps every window of the program within the screen it is on. A size
// asked on the command line (-geometry) or a style sheet's minimum could
// make one larger than any screen, which paints for minutes and holds the
// program meanwhile; a window placed wholly off the screen is lost to the
// user. Placing is left to the compositor under Wayland.
class ScreenFit : public QObject
{
public:
    // Watches every window of the application.
    static void install();

    // Where a window whose frame is `frame` goes on a screen whose free area
    // is `available`: no larger than it, and inside it when it was too large
    // or wholly outside.
    static QRect fitted(const QRect &frame, const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScreenFit(QObject *parent);
    static void fit(QWidget *window);
};
