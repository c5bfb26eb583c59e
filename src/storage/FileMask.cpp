/*
 * Splits a typed mask at its last slash into a folder and a name mask, and matches file names
 * against the latter. The match walks mask and name together; on a mismatch it returns to the last
 * "*" and lets that take one more character.
 */
#include "FileMask.h"

#include <QList>

namespace {

// Changes only A to Z, whatever the locale, so the bytes of longer UTF-8 sequences pass through
// untouched.
char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The length of the character starting at `at`: a whole UTF-8 sequence, or one byte.
std::size_t characterLength(const char *text, std::size_t at, std::size_t length)
{
    std::size_t end = at + 1;
    if (quint8(text[at]) >= 0xC0) {
        while (end < length && (quint8(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return end - at;
}

} // namespace

FileMask::FileMask(const QByteArray &typed)
{
    const QByteArray mask = typed.isEmpty() ? QByteArray("*.*") : typed;
    const qsizetype slash = mask.lastIndexOf('/');
    m_folder = mask.left(slash + 1);
    m_names = mask.mid(slash + 1);
    m_everything = m_names == "*.*" || m_names == "*";
}

bool FileMask::staysInside() const
{
    if (m_folder.startsWith('/'))
        return false;
    const QList<QByteArray> steps = m_folder.split('/');
    // Whole steps are compared, so "a..b/" passes and "a/../" does not.
    return !steps.contains("..");
}

bool FileMask::matches(const char *name, std::size_t length) const
{
    if (m_everything)
        return true;
    const char *mask = m_names.constData();
    const std::size_t masked = std::size_t(m_names.size());
    std::size_t m = 0, n = 0;
    bool star = false;
    std::size_t afterStar = 0, starName = 0; // where to go on when the last "*" takes one more character
    while (n < length) {
        // Tested before the literal comparison, so that a "*" in the name is not paired with the
        // mask's own.
        if (m < masked && mask[m] == '*') {
            star = true;
            afterStar = ++m;
            starName = n;
            continue;
        }
        if (m < masked && mask[m] == '?') {
            n += characterLength(name, n, length);
            ++m;
            continue;
        }
        if (m < masked && folded(mask[m]) == folded(name[n])) {
            ++m;
            ++n;
            continue;
        }
        if (!star)
            return false;
        // Steps by a whole character, so "*" does not stop inside a UTF-8 sequence. With "*ab" on
        // "aab", the first "a" matches, "b" fails on the second "a", and the retry from there
        // succeeds.
        starName += characterLength(name, starName, length);
        m = afterStar;
        n = starName;
    }
    // The name is used up, so only stars, which may stand for nothing, can be left over.
    while (m < masked && mask[m] == '*')
        ++m;
    return m == masked;
}
