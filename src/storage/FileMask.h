#pragma once

#include <QByteArray>

#include <cstddef>

// A file mask as the user types it: "*" any run of characters, "?" any one
// character (a UTF-8 sequence counts as one), letters A to Z without regard
// to case, and "*.*" every name, names without a dot included. An empty mask
// is "*.*". A mask with a "/" in it names a folder, taken relative to each
// searched directory, and the name mask after the last "/".
class FileMask
{
public:
    explicit FileMask(const QByteArray &typed);

    // The folder part, ending in "/"; empty when the mask has no "/".
    QByteArray folder() const { return m_folder; }
    QByteArray names() const { return m_names; }
    // Whether the folder part stays below the searched directory: no
    // leading "/", no ".." step.
    bool staysInside() const;

    // Linear in practice: a two-pointer match that backs up to the last "*" only.
    bool matches(const char *name, std::size_t length) const;
    bool matches(const QByteArray &name) const { return matches(name.constData(), std::size_t(name.size())); }

private:
    QByteArray m_folder;
    QByteArray m_names;
    bool m_everything = false;
};
