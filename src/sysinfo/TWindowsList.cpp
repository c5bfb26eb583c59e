#include "TWindowsList.h"

#include "system/WindowSource.h"
#include "ui/DisplayText.h"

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
    for (const TopLevelWindow &window : m_source.windows())
        AddWindow(window.handle, window.title);
    m_gap = m_source.gap();
}

void TWindowsList::AddWindow(std::uint64_t handle, const QString &title)
{
    // A title of control characters alone is still a title.
    if (!title.isEmpty() || m_acceptEmptyNames)
        m_list.append(Entry{cleanTitle(title), TWindowInfo{handle}});
}
