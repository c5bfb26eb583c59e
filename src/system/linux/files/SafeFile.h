#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>

// File operations on byte paths that neither block on what is not a regular
// file nor follow a planted link where the program creates a file of its own.
namespace SafeFile {

struct ReadResult
{
    enum class State { Missing, Read, Unreadable } state = State::Missing;
    QByteArray bytes;
    QString problem; // why it is unreadable
    mode_t mode = 0; // permission bits of the file read
};

// Reads a regular file (a link to one is followed) of at most `maxSize`
// bytes. A device, FIFO, socket or directory is unreadable, and so is a
// larger file; the open never blocks.
ReadResult read(const QByteArray &path, qint64 maxSize);

// A file of system figures (under /proc or /sys) read as read() reads: a
// FIFO or device bound over it never blocks the program. nullopt when it is
// missing or unreadable.
std::optional<QByteArray> readFigures(const QByteArray &path, qint64 maxSize = 16 * 1024 * 1024);

// Flushes a file's data to the disk; fdatasync(2) unless a test says otherwise.
using Sync = std::function<int(int fd)>;

// Keeps a note of the temporary file replace() has in flight, in a place the
// next holder of the same lock reads (the lock file): after a kill, the note
// tells the file left from every file of the user's. An empty note: nothing
// in flight.
using Note = std::function<void(const QByteArray &note)>;

// Replaces `path` in one piece: the bytes go to a fresh temporary file beside
// it (hidden, named by the program and twelve random letters, never a link),
// are flushed, and the temporary file is renamed over `path`, which replaces
// a link there rather than follow it. On failure `path` is as it was and no
// temporary file is left.
bool replace(const QByteArray &path, const QByteArray &bytes, mode_t mode, const Sync &sync, const Note &note,
             QString *error);

// Removes the temporary file a replace() killed midway left, as its note
// names it: only that file, only while it is the user's own regular file,
// and the very file made (or, noted before it was made, still empty). Call
// it only while holding the lock that guards the replace.
void removeNotedTemporary(const QByteArray &note);

// Where `path` leads when the links of its last part are followed; the
// result need not exist. nullopt for a loop of links.
std::optional<QByteArray> followLinks(const QByteArray &path);

// Creates `folder` and the folders above it that are missing, with mode 0700.
bool makeFolders(const QByteArray &folder, QString *error);

QByteArray folderOf(const QByteArray &path);

} // namespace SafeFile
