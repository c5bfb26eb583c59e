#pragma once

#include "ui/BevelPanel.h"

#include <QImage>

// The round percentage gauge: a bevelled panel with a disc that shows
// `percent` in the main colour, growing clockwise from 12 o'clock, and the
// rest in the slice colour, with the figure and the caption written over it.
//
// Like the panel it derives from it paints onto its own surface: every redraw
// draws the panel and then the disc; a changed colour, percent or text switch
// draws the disc alone over what is there, at once, so a text outside the
// disc stays until the next full redraw.
class TPieGraf : public BevelPanel
{
    Q_OBJECT
    Q_PROPERTY(TColor mainColor READ mainColor WRITE setMainColor)
    Q_PROPERTY(TColor sliceColor READ sliceColor WRITE setSliceColor)
    Q_PROPERTY(TColor edgeColor READ edgeColor WRITE setEdgeColor)
    Q_PROPERTY(quint8 percent READ percent WRITE setPercent)
    Q_PROPERTY(bool showText READ showText WRITE setShowText)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit TPieGraf(QWidget *parent = nullptr);

    TColor mainColor() const { return m_mainColor; }
    void setMainColor(TColor color);
    TColor sliceColor() const { return m_sliceColor; }
    void setSliceColor(TColor color);
    TColor edgeColor() const { return m_edgeColor; }
    void setEdgeColor(TColor color);
    // Any 8-bit value is stored; 101 draws a full disc without an outline.
    quint8 percent() const { return m_percent; }
    void setPercent(quint8 percent);
    bool showText() const { return m_showText; }
    void setShowText(bool show);
    QString caption() const { return m_caption; }
    // Always repaints the whole control, also when the text is unchanged.
    void setCaption(const QString &caption);

    QSize sizeHint() const override { return QSize(100, 100); }

    // Draws the disc and the texts over whatever the surface holds.
    void DrawPie();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void invalidate() override;

private:
    void Paint();
    void drawPie(QPainter &painter) const;
    void drawTexts(QPainter &painter, const QColor &background) const;
    bool ensureCanvas();

    TColor m_mainColor = TColors::Green;
    TColor m_sliceColor = TColors::Red;
    TColor m_edgeColor = TColors::Black;
    quint8 m_percent = 0;
    bool m_showText = true;
    QString m_caption;

    QImage m_canvas;
    bool m_painted = false; // the surface holds a full paint
    bool m_pieOnly = false; // the pending redraw only shows what DrawPie drew
};
