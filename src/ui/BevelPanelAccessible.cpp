/*
 * Presents a BevelPanel to assistive technology, working out role and name from the panel's
 * current state at each query, so no copy needs updating. The panel's constructor installs it, and
 * its caption setter reports changes through textChanged().
 */
#include "BevelPanelAccessible.h"

#include "ui/BevelPanel.h"
#include "ui/AccessibleFactory.h"

BevelPanelAccessible::BevelPanelAccessible(BevelPanel *panel)
    : QAccessibleWidget(panel, QAccessible::StaticText)
{
}

void BevelPanelAccessible::install()
{
    installAccessible<BevelPanelAccessible, BevelPanel>();
}

void BevelPanelAccessible::textChanged(BevelPanel *panel)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(panel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

BevelPanel *BevelPanelAccessible::panel() const
{
    return static_cast<BevelPanel *>(widget());
}

QAccessible::Role BevelPanelAccessible::role() const
{
    // Tested first, so a status line keeps its role while its caption is empty.
    if (panel()->isStatusLine())
        return QAccessible::StatusBar;
    return panel()->text().isEmpty() ? QAccessible::Client : QAccessible::StaticText;
}

QString BevelPanelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && !panel()->text().isEmpty())
        return panel()->text();
    return QAccessibleWidget::text(t);
}
