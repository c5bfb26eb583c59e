#include "BevelPanelAccessible.h"

#include "ui/BevelPanel.h"

namespace {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("BevelPanel") && object && object->isWidgetType())
        return new BevelPanelAccessible(static_cast<BevelPanel *>(object));
    return nullptr;
}

} // namespace

BevelPanelAccessible::BevelPanelAccessible(BevelPanel *panel)
    : QAccessibleWidget(panel, QAccessible::StaticText)
{
}

void BevelPanelAccessible::install()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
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
    return panel()->text().isEmpty() ? QAccessible::Client : QAccessible::StaticText;
}

QString BevelPanelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && !panel()->text().isEmpty())
        return panel()->text();
    return QAccessibleWidget::text(t);
}
