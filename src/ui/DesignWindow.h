#pragma once

#include <QMainWindow>

class Desktop;

// A secondary window laid out for the original desktop: its outer size, as
// the layouts give it, is turned into a client area with the original frame
// metrics (WindowFrame), and the menu bar Qt draws comes on top. It is
// centred on the screen, frame and all, when it is first shown.
class DesignWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DesignWindow(Desktop &desktop, QWidget *parent = nullptr);

    QSize outerSize() const;
    void setOuterSize(QSize outer);

    void setVisible(bool visible) override;

protected:
    // Escape closes the window, as the desktop's windows with nothing to
    // cancel do; work that holds input takes Escape first.
    void closeOnEscape();

    // Sizes a control of the client area as `wanted`, cut back where it would
    // reach past the client area's right or bottom edge.
    void placeInside(QWidget *control, QSize wanted);

    Desktop &m_desktop;

private:
    bool m_shown = false;
};
