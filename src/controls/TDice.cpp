#include "TDice.h"

#include "controls/DiceAccessible.h"
#include "controls/DiceFaces.h"
#include "controls/GdiShapes.h"

#include <QMouseEvent>
#include <QPainter>

TDice::TDice(QWidget *parent)
    : QWidget(parent)
{
    DiceAccessible::install();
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
    image.fill(TColors::toQColor(m_back));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The background and the face take the control's size as it is now.
    const QRect whole(0, 0, width(), height());
    painter.fillRect(whole, TColors::toQColor(m_back));
    painter.setPen(Qt::black);
    painter.setBrush(TColors::toQColor(m_face));
    painter.drawPath(GdiShapes::roundRect(whole, 3 * m_size, 3 * m_size));
    painter.setBrush(Qt::black);
    for (const QRect &pip : DiceFaces::pips(m_value, m_size))
        painter.drawPath(GdiShapes::ellipse(pip));
    return image;
}

void TDice::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, face());
    // A new size shows at the next paint: the die then takes its square.
    const int side = 15 * m_size;
    if (size() != QSize(side, side))
        QMetaObject::invokeMethod(this, [this, side] { resize(side, side); }, Qt::QueuedConnection);
}

void TDice::click()
{
    emit clicked();
}

void TDice::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TDice::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        this->click();
}
