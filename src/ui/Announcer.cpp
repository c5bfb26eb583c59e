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
    auto *notice = window->findChild<Notice *>(QStringLiteral("AnnouncementNotice"), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new Notice(window);
    notice->tell(text);
#endif
}

// Said once the window is the active one (a window just shown is not yet):
// a screen reader passes over what windows in the background say.
void flush(QWidget *window, Pending *pending, int waited)
{
    if (!window->isActiveWindow() && waited < 20) {
        QTimer::singleShot(50, pending, [window, pending, waited] { flush(window, pending, waited + 1); });
        return;
    }
    pending->setObjectName({}); // what is said from here on waits for the next turn
    pending->deleteLater();
    tell(window, pending->source, pending->texts.join(QStringLiteral(". ")));
}

} // namespace

void say(QWidget *source, const QString &text)
{
    if (!source || text.trimmed().isEmpty() || !QAccessible::isActive())
        return;
    QWidget *window = source->window();
    // Found by its name: a plain object, which Qt's own finding by class needs a moc for.
    auto *pending = static_cast<Pending *>(
        window->findChild<QObject *>(QStringLiteral("PendingAnnouncement"), Qt::FindDirectChildrenOnly));
    if (!pending) {
        pending = new Pending(window);
        QTimer::singleShot(0, pending, [window, pending] { flush(window, pending, 0); });
    }
    pending->source = source;
    if (!pending->texts.contains(text))
        pending->texts << text;
}

} // namespace Announcer
