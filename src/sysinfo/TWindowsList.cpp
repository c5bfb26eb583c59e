#include "TWindowsList.h"

#include "system/WindowSource.h"
#include "ui/BusyWork.h"
#include "ui/DisplayText.h"

#include <memory>

TWindowsList::TWindowsList(WindowSource &source, QObject *owner)
    : QObject(owner)
    , m_source(source)
{
}

QString TWindowsList::cleanTitle(const QString &title)
{
    // The first 254 characters, counting one outside the basic plane once.
    const QList<uint> characters = title.toUcs4();
    const QString cut = characters.size() <= TitleLength
        ? title
        : QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), TitleLength);
    return DisplayText::plain(cut);
}

void TWindowsList::RefreshList()
{
    m_list.clear();
    // The desktop may take its whole budget to answer, or send a hundred
    // thousand windows: it is read, and its titles cleaned, on a worker
    // while the windows stay painted. Given up on (Escape), the list holds
    // what is known here.
    struct Read
    {
        WindowSource::Listing listing;
        QList<Entry> entries;
    };
    const WindowSource &source = m_source;
    const bool acceptEmpty = m_acceptEmptyNames;
    const auto readAll = [&source, acceptEmpty](Read *read) {
        read->listing = source.read();
        read->entries.reserve(read->listing.windows.size());
        for (const TopLevelWindow &window : std::as_const(read->listing.windows))
            add(read->entries, acceptEmpty, window.handle, window.title);
    };
    auto read = std::make_shared<Read>();
    const BusyWork::Result ended = BusyWork::run({}, [readAll, read](const std::atomic<bool> &) { readAll(read.get()); });
    Read here{{{}, WindowSource::Gap::NoAnswer, true}, {}};
    if (ended)
        here = std::move(*read);
    else if (!ended.refused.isEmpty())
        readAll(&here); // no thread to spare: here, within the same budget
    // Our own windows, where the desktop left them out, come first; which
    // are left out shows only beside the desktop's whole list.
    const qsizetype told = here.listing.windows.size();
    source.addOwn(&here.listing);
    const qsizetype own = here.listing.windows.size() - told;
    for (qsizetype i = 0; i < own; ++i)
        AddWindow(here.listing.windows[i].handle, here.listing.windows[i].title);
    m_list.append(std::move(here.entries));
    m_gap = here.listing.gap;
}

void TWindowsList::AddWindow(std::uint64_t handle, const QString &title)
{
    add(m_list, m_acceptEmptyNames, handle, title);
}

void TWindowsList::add(QList<Entry> &list, bool acceptEmpty, std::uint64_t handle, const QString &title)
{
    // A title of control characters alone is still a title.
    if (!title.isEmpty() || acceptEmpty)
        list.append(Entry{cleanTitle(title), TWindowInfo{handle}});
}
