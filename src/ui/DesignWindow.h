#pragma once

#include <QMainWindow>

class Desktop;

// A secondary window laid out for the original desktop: its outer size, as
// the layouts give it, is turned into a client area with the original frame
// metrics (WindowFrame), and the menu bar Qt draws comes on top. It is
// centred on the screen when it is first shown.
class DesignWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DesignWindow(Desktop &desktop, QWidget *parent = nullptr);

    QSize outerSize() const;
    void setOuterSize(QSize outer);

protected:
    void showEvent(QShowEvent *event) override;

    Desktop &m_desktop;

private:
    bool m_shown = false;
};
