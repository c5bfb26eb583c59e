#include "TrashRecord.h"

#include <cstdio>

namespace TrashRecord {

namespace {

constexpr qsizetype MaxName = 255;
const QByteArray RecordSuffix = ".trashinfo";

bool unreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
}

// Back off from `at` so that no UTF-8 sequence is cut in two.
// Where to cut `bytes` at or before `at` without splitting a UTF-8 sequence:
// back over at most three continuation bytes to the lead byte they follow.
// Bytes that are not UTF-8 are cut where they stand, never to nothing.
qsizetype boundary(const QByteArray &bytes, qsizetype at)
{
    if (at <= 0 || at >= bytes.size() || (quint8(bytes[at]) & 0xC0) != 0x80)
        return at;
    for (qsizetype lead = at - 1; lead >= 0 && lead >= at - 3; --lead) {
        const quint8 byte = quint8(bytes[lead]);
        if ((byte & 0xC0) == 0x80)
            continue;
        return byte >= 0xC0 && lead > 0 ? lead : at;
    }
    return at;
}

} // namespace

QByteArray percentEncoded(const QByteArray &path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size() * 3);
    for (const char c : path) {
        if (unreserved(c) || c == '/') {
            out += c;
        } else {
            out += '%';
            out += hex[quint8(c) >> 4];
            out += hex[quint8(c) & 15];
        }
    }
    return out;
}

QByteArray text(const QByteArray &path, const std::tm &localTime)
{
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", localTime.tm_year + 1900, localTime.tm_mon + 1,
                  localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + date + "\n";
}

QByteArray candidate(const QByteArray &name, int n)
{
    // The extension from the last dot (not a leading one), when it is short.
    const qsizetype dot = name.lastIndexOf('.');
    const bool hasExtension = dot > 0 && name.size() - dot <= 32;
    const QByteArray stem = hasExtension ? name.left(dot) : name;
    const QByteArray extension = hasExtension ? name.mid(dot) : QByteArray();
    const QByteArray number = n > 1 ? "." + QByteArray::number(n) : QByteArray();
    const qsizetype room = MaxName - RecordSuffix.size() - number.size() - extension.size();
    if (n == 1 && name.size() <= MaxName - RecordSuffix.size())
        return name;
    return stem.left(boundary(stem, qMin(room, stem.size()))) + number + extension;
}

} // namespace TrashRecord
