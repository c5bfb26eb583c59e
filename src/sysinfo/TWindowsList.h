#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "system/WindowSource.h"

#include <cstdint>


// A collected window's record.
struct TWindowInfo
{
    std::uint64_t Handle = 0;
};

// Collects the titles of the desktop's top-level windows, in stacking order,
// topmost first. The list owns its records; a refresh starts from empty.
class TWindowsList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AcceptEmptyNames READ AcceptEmptyNames WRITE setAcceptEmptyNames)

public:
    struct Entry
    {
        QString text;
        TWindowInfo info;
    };

    static constexpr int TitleLength = 254;

    explicit TWindowsList(WindowSource &source, QObject *owner = nullptr);

    const QList<Entry> &TheWindowsList() const { return m_list; }
    bool AcceptEmptyNames() const { return m_acceptEmptyNames; }
    void setAcceptEmptyNames(bool accept) { m_acceptEmptyNames = accept; }

    void RefreshList();
    // Why the list of the last refresh holds only the windows that could be
    // learnt without the desktop, if it does.
    WindowSource::Gap gap() const { return m_gap; }
    void AddWindow(std::uint64_t handle, const QString &title);

    // A title as the list keeps it: its first 254 characters, without
    // control characters and bidirectional overrides.
    static QString cleanTitle(const QString &title);

private:
    // Appends the window to `list` unless its title is empty and such are not taken.
    static void add(QList<Entry> &list, bool acceptEmpty, std::uint64_t handle, const QString &title);

    WindowSource &m_source;
    QList<Entry> m_list;
    bool m_acceptEmptyNames = true;
    WindowSource::Gap m_gap = WindowSource::Gap::None;
};
