#pragma once

#include <QAccessible>
#include <QString>

#include <utility>
#include <vector>

// The events the program sends to assistive technology, kept while alive
// (instead of reaching the bridge), with the name of what each is about.
struct AccessibleEvents
{
    AccessibleEvents()
    {
        seen = this;
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            QAccessibleInterface *about = event->accessibleInterface();
            QString name = about ? about->text(QAccessible::Name) : QString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            if (event->type() == QAccessible::Announcement)
                name = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
            seen->heard.push_back({event->type(), name});
        });
    }
    ~AccessibleEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        seen = nullptr;
    }
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    static inline AccessibleEvents *seen = nullptr;
    std::vector<std::pair<QAccessible::Event, QString>> heard;
};
