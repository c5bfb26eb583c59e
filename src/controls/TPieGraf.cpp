/*
 * Paints a percentage disc on a bevelled panel into an off-screen image and copies that image to
 * the widget. Paint draws the panel and then the disc; DrawPie draws only the disc over the old
 * contents. Two flags tell paintEvent whether the image can be shown as it is: m_painted, cleared
 * when the image is replaced, and m_pieOnly, set by DrawPie. Colour, percent and text switch
 * setters take the short path, while caption, font, palette and size changes force a full paint.
 */
#include "TPieGraf.h"

#include "controls/PieGeometry.h"
#include "controls/PieGrafAccessible.h"
#include "ui/FontFaces.h"

#include <QAccessible>
#include <QPainter>

TPieGraf::TPieGraf(QWidget *parent)
    : BevelPanel(parent)
{
    PieGrafAccessible::install();
    resize(100, 100);
    // Size -8: a text cell 8 points, 11 pixels, high.
    setFont(FontFaces::withCellHeight(QFont(QStringLiteral("Ariel")), 11));
    setFontColor(TColors::White);
}

void TPieGraf::setMainColor(TColor color)
{
    if (color == m_mainColor)
        return;
    m_mainColor = color;
    DrawPie();
}

void TPieGraf::setSliceColor(TColor color)
{
    if (color == m_sliceColor)
        return;
    m_sliceColor = color;
    DrawPie();
}

void TPieGraf::setEdgeColor(TColor color)
{
    if (color == m_edgeColor)
        return;
    m_edgeColor = color;
    DrawPie();
}

void TPieGraf::setPercent(quint8 percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    DrawPie();
}

void TPieGraf::setShowText(bool show)
{
    if (show == m_showText)
        return;
    m_showText = show;
    DrawPie();
}

void TPieGraf::setCaption(const QString &caption)
{
    // The event goes out only for a real change, and after the new text is stored, since a
    // listener may ask for the name at once.
    if (caption != m_caption) {
        m_caption = caption;
        PieGrafAccessible::nameChanged(this);
    }
    // Must be cleared before repaint(), which paints synchronously and would otherwise show a
    // pending disc-only image without the new caption's full redraw.
    m_pieOnly = false;
    repaint();
}

void TPieGraf::invalidate()
{
    m_pieOnly = false;
    update();
}

bool TPieGraf::ensureCanvas()
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: a 100 by 100 gauge at ratio 1.5 gets 150 by 150.
    // Setting the ratio on the image lets the drawing code keep using widget coordinates.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty())
        return false;
    if (m_canvas.size() != pixels || m_canvas.devicePixelRatio() != ratio) {
        m_canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_canvas.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, so a full paint must come first. DrawPie tests
        // m_painted after calling ensureCanvas for this reason.
        m_painted = false;
    }
    return true;
}

void TPieGraf::Paint()
{
    QPainter painter(&m_canvas);
    paintPanel(painter);
    drawPie(painter);
}

void TPieGraf::DrawPie()
{
    // A hidden gauge has nothing on screen to draw over; showing it paints it whole.
    if (!isVisible() || !ensureCanvas() || !m_painted)
        return;
    QPainter painter(&m_canvas);
    drawPie(painter);
    painter.end();
    m_pieOnly = true;
    update();
}

void TPieGraf::drawPie(QPainter &painter) const
{
    const PieGeometry g = PieGeometry::compute(width(), height(), m_percent);
    const QColor main = TColors::toQColor(m_mainColor);
    const QColor slice = TColors::toQColor(m_sliceColor);
    // The surface's brush after the panel's paint is the panel colour; its
    // pen is black. Both come back after the disc.
    const QColor surfaceBrush = color();

    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_percent == 101) {
        painter.setPen(Qt::black);
        painter.setBrush(main);
        painter.drawPath(PieGeometry::ellipse(g.box));
        drawTexts(painter, surfaceBrush);
        return;
    }

    painter.setPen(TColors::toQColor(m_edgeColor));
    painter.setBrush(main);
    if (m_percent == 100)
        painter.drawPath(PieGeometry::ellipse(g.box));
    else
        painter.drawPath(PieGeometry::sector(g.box, g.angle, g.top));

    painter.setBrush(slice);
    // At 0 and 100 the two rays coincide and a sector would be a full disc. At 0 this ellipse
    // covers the main colour drawn above; at 100 nothing more is drawn, or the slice colour would
    // hide the main one.
    if (m_percent == 0)
        painter.drawPath(PieGeometry::ellipse(g.box));
    else if (m_percent != 100)
        painter.drawPath(PieGeometry::sector(g.box, g.top, g.angle));

    drawTexts(painter, m_percent != 0 ? main : slice);
}

void TPieGraf::drawTexts(QPainter &painter, const QColor &background) const
{
    if (!m_showText)
        return;
    const QFontMetrics metrics(font());
    painter.setFont(font());
    painter.setPen(fontColor());
    // Text cells are drawn opaque, on the current brush colour.
    auto textOut = [&](QPoint origin, const QString &text) {
        const QRect cell(origin, QSize(metrics.horizontalAdvance(text), metrics.height()));
        painter.fillRect(cell, background);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    textOut(PieGeometry::figureOrigin(width(), height(), metrics.horizontalAdvance(QStringLiteral("AA"))),
            QString::number(m_percent) + u'%');
    textOut(PieGeometry::captionOrigin(width(), height(), int(m_caption.size())), m_caption);
}

void TPieGraf::paintEvent(QPaintEvent *)
{
    if (!ensureCanvas())
        return;
    // Only what DrawPie left on the surface is shown as it is; any other
    // redraw, the system's included, paints the whole control.
    if (!m_pieOnly || !m_painted)
        Paint();
    // The flag holds for one paint event; the next one paints everything unless DrawPie sets it
    // again.
    m_pieOnly = false;
    m_painted = true;
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas);
}

void TPieGraf::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        invalidate();
    BevelPanel::changeEvent(event);
}

void TPieGraf::hideEvent(QHideEvent *event)
{
    // Drops a disc-only redraw still pending, so that showing the gauge again paints it whole.
    m_pieOnly = false;
    BevelPanel::hideEvent(event);
}

void TPieGraf::resizeEvent(QResizeEvent *event)
{
    invalidate();
    BevelPanel::resizeEvent(event);
}
