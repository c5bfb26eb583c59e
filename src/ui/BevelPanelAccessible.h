#pragma once

#include <QAccessibleWidget>

class BevelPanel;

// A panel that shows a caption is static text to assistive technology, its
// caption the name; an empty panel is a filler; a status line is a status
// bar.
class BevelPanelAccessible : public QAccessibleWidget
{
public:
    explicit BevelPanelAccessible(BevelPanel *panel);

    static void install();
    // Tells assistive technology that the caption changed, so it is read out.
    static void textChanged(BevelPanel *panel);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

private:
    BevelPanel *panel() const;
};
