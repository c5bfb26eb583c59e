#include "TWindowsList.h"

#include "system/WindowSource.h"

namespace {

// Characters a title must not pass on: controls, and the bidirectional
// embeddings, overrides and isolates that could make a title read backwards.
bool unsafe(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

TWindowsList::TWindowsList(WindowSource &source, QObject *owner)
    : QObject(owner)
    , m_source(source)
{
}

QString TWindowsList::cleanTitle(const QString &title)
{
    QString clean;
    int characters = 0;
    for (char32_t c : title.toUcs4()) {
        if (characters++ == TitleLength)
            break;
        if (!unsafe(c))
            clean += QString::fromUcs4(&c, 1);
    }
    return clean;
}

void TWindowsList::RefreshList()
{
    m_list.clear();
    for (const TopLevelWindow &window : m_source.windows())
        AddWindow(window.handle, window.title);
}

void TWindowsList::AddWindow(std::uint64_t handle, const QString &title)
{
    const QString text = cleanTitle(title);
    if (!text.isEmpty() || m_acceptEmptyNames)
        m_list.append(Entry{text, TWindowInfo{handle}});
}
