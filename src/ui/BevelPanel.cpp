/*
 * Paints a bevelled, captioned panel and turns a left press and release on it into a click.
 * Caption and bevel setters end in invalidate(), while the colour setters write to the widget's
 * palette, from which painting reads them back. Caption fitting and painting rely on the same
 * inset: each bevel other than None takes m_bevelWidth pixels from every side.
 */
#include "BevelPanel.h"

#include "ui/Announcer.h"
#include "ui/BevelPanelAccessible.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

BevelPanel::BevelPanel(QWidget *parent)
    : QWidget(parent)
{
    BevelPanelAccessible::install();
    setAutoFillBackground(false);
}

void BevelPanel::setText(const QString &text)
{
    // Comes before the equality test, so a caption set again unchanged is still said; only the
    // name event and the repaint are skipped for it.
    if (m_saysEachCaption)
        Announcer::say(this, text);
    if (text == m_text)
        return;
    // Stored before the event goes out, since the accessible name is read back from this text.
    m_text = text;
    BevelPanelAccessible::textChanged(this);
    invalidate();
}

QFont BevelPanel::textFont() const
{
    QFont shown = font();
    const int room = innerRect().width();
    if (m_text.isEmpty() || room <= 0 || QFontMetrics(shown).horizontalAdvance(m_text) <= room)
        return shown;
    // Steps down one pixel at a time to the first size that fits: from 12 it tries 11, 10 and so
    // on. The loop ends at 2 pixels, and that size is returned even if the caption is still too
    // wide.
    for (int pixels = QFontInfo(shown).pixelSize() - 1; pixels > 1; --pixels) {
        shown.setPixelSize(pixels);
        if (QFontMetrics(shown).horizontalAdvance(m_text) <= room)
            break;
    }
    return shown;
}

void BevelPanel::setBevelOuter(Bevel bevel)
{
    m_bevelOuter = bevel;
    invalidate();
}

void BevelPanel::setBevelInner(Bevel bevel)
{
    m_bevelInner = bevel;
    invalidate();
}

void BevelPanel::setBevelWidth(int width)
{
    // A width of 0 or less becomes 1; a bevel is hidden with Bevel::None, not by its width.
    m_bevelWidth = qMax(1, width);
    invalidate();
}

QColor BevelPanel::color() const
{
    return palette().color(QPalette::Window);
}

void BevelPanel::setColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, TColors::toQColor(color));
    setPalette(p);
}

QColor BevelPanel::fontColor() const
{
    return palette().color(QPalette::WindowText);
}

void BevelPanel::setFontColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, TColors::toQColor(color));
    setPalette(p);
}

QRect BevelPanel::innerRect() const
{
    // With both bevels shown at width 2 the inset is 4, so a 100 by 20 panel leaves 92 by 12.
    int inset = 0;
    if (m_bevelOuter != Bevel::None)
        inset += m_bevelWidth;
    if (m_bevelInner != Bevel::None)
        inset += m_bevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void BevelPanel::frame3D(QPainter &painter, QRect &rect, const QColor &topLeft,
                         const QColor &bottomRight, int width)
{
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
        // Drawn after the top and left edges, so the top-right and bottom-left corner pixels take
        // the bottomRight colour.
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
}

void BevelPanel::drawBevel(QPainter &painter, QRect &rect, Bevel bevel) const
{
    if (bevel == Bevel::None)
        return;
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    if (bevel == Bevel::Raised)
        frame3D(painter, rect, light, shadow, m_bevelWidth);
    else
        frame3D(painter, rect, shadow, light, m_bevelWidth);
}

void BevelPanel::paintPanel(QPainter &painter) const
{
    // Each drawBevel shrinks r, so the inner bevel nests inside the outer one and the fill and
    // caption get only what is left.
    QRect r = rect();
    drawBevel(painter, r, m_bevelOuter);
    drawBevel(painter, r, m_bevelInner);
    painter.fillRect(r, color());
    if (!m_text.isEmpty()) {
        painter.setFont(textFont());
        painter.setPen(fontColor());
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPanel(painter);
}

void BevelPanel::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, so that gesture ends
    // without a click.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void BevelPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
