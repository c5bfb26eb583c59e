#pragma once

#include "ui/TColor.h"

#include <QWidget>

class QPainter;

// The bevelled panel the program's windows are built from: an outer bevel,
// an inner bevel, a plain fill and a centred one-line caption. Assistive
// technology reads a panel with a caption as static text.
class BevelPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    enum class Bevel { None, Lowered, Raised };

    explicit BevelPanel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // A window's status line: assistive technology finds it as the window's
    // status bar (Orca's command reads it).
    bool isStatusLine() const { return m_statusLine; }
    void setStatusLine(bool statusLine) { m_statusLine = statusLine; }
    // Each caption set is said, also one set again, as the result of the
    // command that set it.
    void setSaysEachCaption(bool says) { m_saysEachCaption = says; }

    Bevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevel bevel);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);

    // Background and text colour; the panel follows the palette until set.
    QColor color() const;
    void setColor(TColor color);
    QColor fontColor() const;
    void setFontColor(TColor color);

    // The client rectangle left inside both bevels.
    QRect innerRect() const;

    // The font the caption is drawn in: the panel's font, or a smaller size
    // of it when the caption would not fit inside the bevels, so that a wide
    // figure is never cut.
    QFont textFont() const;

    // Draws bevels, fill and caption the way the panel paints itself.
    void paintPanel(QPainter &painter) const;

    // Draws `width` nested frames, shrinking `rect` by one pixel on each side
    // per frame: top and left edges in `topLeft`, bottom and right in `bottomRight`.
    static void frame3D(QPainter &painter, QRect &rect, const QColor &topLeft,
                        const QColor &bottomRight, int width);

signals:
    // A click: the left button pressed and released on the panel.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Schedules a full repaint of the panel.
    virtual void invalidate() { update(); }

private:
    void drawBevel(QPainter &painter, QRect &rect, Bevel bevel) const;

    QString m_text;
    bool m_statusLine = false;
    bool m_saysEachCaption = false;
    bool m_pressed = false;
    Bevel m_bevelOuter = Bevel::Raised;
    Bevel m_bevelInner = Bevel::None;
    int m_bevelWidth = 1;
};
