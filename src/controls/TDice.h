#pragma once

#include "ui/TColor.h"

#include <QWidget>

// A die: a rounded face in the die colour on a background square, with 0 to
// 6 black pips, everything measured in units of `DiceSize` (the die is 15
// units square). Every property write paints at once; a new size takes
// effect at the next paint, when the die resizes itself to its square.
// A click, or Space or Enter while it has the focus (it takes it by Tab),
// is a click; a double-click is one click.
class TDice : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int DiceSize READ DiceSize WRITE setDiceSize)
    Q_PROPERTY(TColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(TColor DiceColor READ DiceColor WRITE setDiceColor)

public:
    explicit TDice(QWidget *parent = nullptr);

    int Value() const { return m_value; }
    void setValue(int value);       // kept in 0..6
    int DiceSize() const { return m_size; }
    void setDiceSize(int size);     // kept in 1..6
    TColor BackColor() const { return m_back; }
    void setBackColor(TColor color);
    TColor DiceColor() const { return m_face; }
    void setDiceColor(TColor color);

    // A hint the die carries; hints are not shown for dice.
    QString Hint;

    QSize sizeHint() const override { return {15 * m_size, 15 * m_size}; }

    // The face as it is drawn, composed in one piece.
    QImage face() const;

    // What a click does, for the mouse and for assistive technology alike.
    void click();

signals:
    void clicked();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_value = 1;
    int m_size = 2;
    TColor m_back = 0xC0C0C0;
    TColor m_face = TColors::White;
    bool m_pressed = false;
    // The key that rolled, until it is let go: a held key rolls once, even
    // where the desktop repeats it as new presses.
    int m_heldKey = 0;
};
