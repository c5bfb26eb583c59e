/*
 * Builds a dialog for choosing a font and a text colour, with a live sample. The constructor fills
 * the controls from the starting choice, and from then on the controls themselves hold the state:
 * no separate copy of the choice is kept. choice() reads them back into a FontChoice, both for the
 * caller and for updateSample(), so the sample shows what the caller would get.
 */
#include "FontColorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The values are the positions of the entries in the style list, so the two must keep the same
// order. Italic (1) and Bold (2) add up to BoldItalic (3), which the constructor uses to pick the
// starting entry.
enum Style { Regular, Italic, Bold, BoldItalic };

QIcon swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(TColors::toQColor(color));
    return QIcon(pixmap);
}

} // namespace

const QList<FontColorDialog::NamedColor> &FontColorDialog::colors()
{
    // Red sits in the lowest byte and blue in the third: Red is 0x0000FF, Blue 0xFF0000.
    // QT_TR_NOOP only marks the names for translation; the constructor translates them with tr()
    // when it fills the list.
    static const QList<NamedColor> list = {
        {QT_TR_NOOP("Black"), 0x000000},   {QT_TR_NOOP("Maroon"), 0x000080},
        {QT_TR_NOOP("Green"), 0x008000},   {QT_TR_NOOP("Olive"), 0x008080},
        {QT_TR_NOOP("Navy"), 0x800000},    {QT_TR_NOOP("Purple"), 0x800080},
        {QT_TR_NOOP("Teal"), 0x808000},    {QT_TR_NOOP("Gray"), 0x808080},
        {QT_TR_NOOP("Silver"), 0xC0C0C0},  {QT_TR_NOOP("Red"), 0x0000FF},
        {QT_TR_NOOP("Lime"), 0x00FF00},    {QT_TR_NOOP("Yellow"), 0x00FFFF},
        {QT_TR_NOOP("Blue"), 0xFF0000},    {QT_TR_NOOP("Fuchsia"), 0xFF00FF},
        {QT_TR_NOOP("Aqua"), 0xFFFF00},    {QT_TR_NOOP("White"), 0xFFFFFF},
    };
    return list;
}

FontColorDialog::FontColorDialog(const FontChoice &start, QWidget *parent)
    : QDialog(parent)
    , m_family(new QFontComboBox(this))
    , m_style(new QComboBox(this))
    , m_size(new QComboBox(this))
    , m_strikeOut(new QCheckBox(tr("Stri&keout"), this))
    , m_underline(new QCheckBox(tr("&Underline"), this))
    , m_color(new QComboBox(this))
    , m_sample(new QLabel(tr("AaBbYyZz"), this))
{
    setWindowTitle(tr("Font"));

    m_family->setCurrentFont(start.font);
    m_style->addItems({tr("Regular"), tr("Italic"), tr("Bold"), tr("Bold Italic")});
    m_style->setCurrentIndex((start.font.bold() ? Bold : Regular) + (start.font.italic() ? Italic : Regular));

    m_size->setEditable(true);
    // The validator still lets a half-typed text through, such as an empty field, so choice() has
    // to cope with one.
    m_size->setValidator(new QIntValidator(1, 999, m_size));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_size->addItem(QString::number(size));
    // A font set in pixels reports a point size of -1. Its pixel size is then converted at 96 dots
    // per inch: 16 pixels give 12 points, 11 pixels give 8.25, rounded to 8.
    const int points = start.font.pointSize() > 0
        ? start.font.pointSize()
        : qMax(1, qRound(start.font.pixelSize() * 72.0 / 96.0));
    m_size->setCurrentText(QString::number(points));

    m_strikeOut->setChecked(start.font.strikeOut());
    m_underline->setChecked(start.font.underline());

    // Stays -1 when the starting colour is none of the listed ones.
    int colorIndex = -1;
    for (const NamedColor &named : colors()) {
        if (named.color == start.color)
            colorIndex = m_color->count();
        m_color->addItem(swatch(named.color), tr(named.name), QVariant::fromValue(named.color));
    }
    // A colour outside the list gets an entry of its own at the end; without it, accepting the
    // dialog unchanged would replace the caller's colour.
    if (colorIndex < 0) {
        colorIndex = m_color->count();
        m_color->addItem(swatch(start.color), tr("Custom"), QVariant::fromValue(start.color));
    }
    m_color->setCurrentIndex(colorIndex);

    auto *form = new QFormLayout;
    form->addRow(tr("&Font:"), m_family);
    form->addRow(tr("Font st&yle:"), m_style);
    form->addRow(tr("&Size:"), m_size);

    auto *effects = new QGroupBox(tr("Effects"), this);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    auto *colorForm = new QFormLayout;
    colorForm->addRow(tr("&Color:"), m_color);
    effectsLayout->addLayout(colorForm);

    auto *sampleBox = new QGroupBox(tr("Sample"), this);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(160, 60);
    sampleLayout->addWidget(m_sample);

    auto *lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addWidget(sampleBox, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    // Connected only after the controls are filled, so that filling them does not redraw the
    // sample at each step. The call at the end draws it the first time.
    connect(m_family, &QFontComboBox::currentFontChanged, this, &FontColorDialog::updateSample);
    connect(m_style, &QComboBox::currentIndexChanged, this, &FontColorDialog::updateSample);
    connect(m_size, &QComboBox::currentTextChanged, this, &FontColorDialog::updateSample);
    connect(m_strikeOut, &QCheckBox::toggled, this, &FontColorDialog::updateSample);
    connect(m_underline, &QCheckBox::toggled, this, &FontColorDialog::updateSample);
    connect(m_color, &QComboBox::currentIndexChanged, this, &FontColorDialog::updateSample);
    updateSample();
}

FontChoice FontColorDialog::choice() const
{
    FontChoice result;
    result.font = m_family->currentFont();
    const int style = m_style->currentIndex();
    result.font.setBold(style == Bold || style == BoldItalic);
    result.font.setItalic(style == Italic || style == BoldItalic);
    // An empty or unfinished size reads as 0, which QFont does not accept as a point size; it
    // becomes 1.
    result.font.setPointSize(qMax(1, m_size->currentText().toInt()));
    result.font.setStrikeOut(m_strikeOut->isChecked());
    result.font.setUnderline(m_underline->isChecked());
    // The colour comes from the entry's data, not from its translated name, so "Custom" needs no
    // special case.
    result.color = m_color->currentData().value<TColor>();
    return result;
}

void FontColorDialog::updateSample()
{
    const FontChoice current = choice();
    m_sample->setFont(current.font);
    QPalette p = m_sample->palette();
    // WindowText is the palette role a QLabel draws its text with.
    p.setColor(QPalette::WindowText, TColors::toQColor(current.color));
    m_sample->setPalette(p);
}
