#include "NoticeAccessible.h"

#include "ui/AccessibleFactory.h"
#include "ui/Notice.h"

NoticeAccessible::NoticeAccessible(Notice *notice)
    : QAccessibleWidget(notice, QAccessible::Notification)
{
}

void NoticeAccessible::install()
{
    installAccessible<NoticeAccessible, Notice>();
}

QString NoticeAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return static_cast<Notice *>(widget())->text();
    return QAccessibleWidget::text(t);
}
