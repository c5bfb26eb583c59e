/*
 * Filters text by whole code points, so a character that takes two QChars in UTF-16 is tested and
 * copied as one.
 */
#include "DisplayText.h"

#include <QList>

namespace DisplayText {

namespace {

bool unsafe(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString plain(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        // Dropped characters leave nothing in their place: a tab between "a" and "b" gives "ab".
        if (!unsafe(c))
            clean += QString::fromUcs4(&c, 1);
    }
    return clean;
}

} // namespace DisplayText
