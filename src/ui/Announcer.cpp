#include "Announcer.h"

#include "ui/Notice.h"

#include <QAccessible>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace Announcer {

namespace {

// What is to be said for a window at the end of this turn; it goes with
// the window.
class Pending : public QObject
{
public:
    explicit Pending(QWidget *window)
        : QObject(window)
    {
        setObjectName(QStringLiteral("PendingAnnouncement"));
    }

    QPointer<QWidget> source;
    QStringList texts;
};

void tell(QWidget *window, QWidget *source, const QString &text)
{
    if (!source || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(window);
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(source);
    Notice *notice = window->findChild<Notice *>(QStringLiteral("Notice"), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new Notice(window);
    notice->tell(text);
#endif
}

} // namespace

void say(QWidget *source, const QString &text)
{
    if (!source || text.trimmed().isEmpty() || !QAccessible::isActive())
        return;
    QWidget *window = source->window();
    auto *pending = window->findChild<Pending *>(QStringLiteral("PendingAnnouncement"), Qt::FindDirectChildrenOnly);
    if (!pending) {
        pending = new Pending(window);
        QTimer::singleShot(0, pending, [window, pending] {
            pending->setObjectName({}); // what is said from here on waits for the next turn
            pending->deleteLater();
            tell(window, pending->source, pending->texts.join(QStringLiteral(". ")));
        });
    }
    pending->source = source;
    if (!pending->texts.contains(text))
        pending->texts << text;
}

} // namespace Announcer
