#include "Notice.h"

#include "ui/NoticeAccessible.h"

#include <QTimer>

Notice::Notice(QWidget *window)
    : QWidget(window)
{
    NoticeAccessible::install();
    setObjectName(QStringLiteral("AnnouncementNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Notice::tell(const QString &text)
{
    hide();
    m_text = text;
    lower();
    show();
    // Gone again before flat review would meet it among the controls.
    QTimer::singleShot(3000, this, [this, text] {
        if (m_text == text)
            hide();
    });
}
