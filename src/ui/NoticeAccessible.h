#pragma once

#include <QAccessibleWidget>

class Notice;

// A notice is a notification to assistive technology, its text the name.
class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(Notice *notice);

    static void install();

    QString text(QAccessible::Text t) const override;
};
