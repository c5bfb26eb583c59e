/*
 * Draws a die and turns mouse, keyboard and accessible presses into one clicked() signal, sent by
 * click(). A click does not change the value; that is left to whoever calls setValue. The setters
 * store and repaint, and paintEvent shows the image from face() and brings the widget to its
 * square if the size is off. m_pressed and m_heldKey carry a press over to its release.
 */
#include "TDice.h"

#include "controls/DiceAccessible.h"
#include "controls/DiceFaces.h"
#include "controls/GdiShapes.h"
#include "ui/FocusFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QStyle>

TDice::TDice(QWidget *parent)
    : QWidget(parent)
{
    DiceAccessible::install();
    setFocusPolicy(Qt::TabFocus);
    resize(30, 15 * m_size);
}

void TDice::setValue(int value)
{
    m_value = std::clamp(value, 0, 6);
    repaint();
    DiceAccessible::valueChanged(this);
}

void TDice::setDiceSize(int size)
{
    m_size = std::clamp(size, 1, 6);
    repaint();
}

void TDice::setBackColor(TColor color)
{
    m_back = color;
    repaint();
}

void TDice::setDiceColor(TColor color)
{
    m_face = color;
    repaint();
}

QImage TDice::face() const
{
    const int side = 15 * m_size;
    QImage image(side, side, QImage::Format_RGB32);
    // The background and the face take the control's size as it is now.
    image.fill(TColors::toQColor(m_back));
    // Until the queued resize has run, the widget can be larger or smaller than the image;
    // drawRoundRect skips pixels outside the image, so a larger box is merely cut off.
    GdiShapes::drawRoundRect(image, QRect(0, 0, width(), height()), 3 * m_size, 3 * m_size, Qt::black,
                             TColors::toQColor(m_face));
    for (const QRect &pip : DiceFaces::pips(m_value, m_size))
        GdiShapes::drawRoundRect(image, pip, pip.width(), pip.height(), Qt::black, Qt::black);
    return image;
}

void TDice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, face());
    // Drawn on the widget and not in face(), so the image stays free of the focus mark.
    if (hasFocus())
        FocusFrame::draw(painter, rect().adjusted(2, 2, -2, -2), TColors::toQColor(m_face));
    // A new size shows at the next paint: the die then takes its square.
    const int side = 15 * m_size;
    // Queued so that the resize runs after this paint and not inside it. Size 3 asks for 45 by 45;
    // once that is reached the test fails and no further call is queued.
    if (size() != QSize(side, side))
        QMetaObject::invokeMethod(this, [this, side] { resize(side, side); }, Qt::QueuedConnection);
}

void TDice::click()
{
    emit clicked();
}

void TDice::mousePressEvent(QMouseEvent *event)
{
    // Assigned for every button, so pressing another one while the left is down cancels the
    // pending click.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TDice::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double-click makes no click of its own.
    m_pressed = false;
}

void TDice::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // While one roll key is held, a second one does not roll either; both are still consumed
        // here and not passed on.
        if (!event->isAutoRepeat() && m_heldKey == 0) {
            m_heldKey = key;
            click();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void TDice::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat() && event->key() == m_heldKey)
        m_heldKey = 0;
    QWidget::keyReleaseEvent(event);
}

void TDice::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TDice::focusOutEvent(QFocusEvent *event)
{
    m_heldKey = 0; // its release goes elsewhere
    QWidget::focusOutEvent(event);
    update();
}

void TDice::mouseReleaseEvent(QMouseEvent *event)
{
    // Decided before m_pressed is cleared; click() comes last, so the die's state is settled when
    // the signal's receivers run.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        this->click();
}
