#pragma once

#include <QByteArray>

#include <ctime>

// The pieces of a trashed file's record, as the freedesktop.org Trash
// specification (1.0) writes them.
namespace TrashRecord {

// RFC 2396 escaping of a path's bytes: everything but the unreserved
// characters (letters, digits and "-_.!~*'()") and "/" as %XX.
QByteArray percentEncoded(const QByteArray &path);

// "[Trash Info]", Path= the escaped path, DeletionDate= local time.
QByteArray text(const QByteArray &path, const std::tm &localTime);

// The n-th name tried for `name` in the trash (n from 1): the name itself,
// then "stem.2.ext", "stem.3.ext"... The stem is cut (never inside a UTF-8
// sequence) so that the record's name, the name and ".trashinfo", takes at
// most 255 bytes.
QByteArray candidate(const QByteArray &name, int n);

} // namespace TrashRecord
