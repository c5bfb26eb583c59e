#pragma once

#include "ui/FontChoice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;

// A font dialog that also offers the text colour and the effects, as the
// program's font commands need; Qt's own font dialog has no colour.
class FontColorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FontColorDialog(const FontChoice &start, QWidget *parent = nullptr);

    FontChoice choice() const;

    // The sixteen colours the colour list offers, with their names.
    struct NamedColor
    {
        const char *name;
        TColor color;
    };
    static const QList<NamedColor> &colors();

private:
    void updateSample();

    QFontComboBox *m_family;
    QComboBox *m_style;
    QComboBox *m_size;
    QCheckBox *m_strikeOut;
    QCheckBox *m_underline;
    QComboBox *m_color;
    QLabel *m_sample;
};
