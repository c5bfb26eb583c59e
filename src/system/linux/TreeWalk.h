#pragma once

#include "system/FileSystem.h"

#include <QSet>

// One walk of LinuxFileSystem: folders read once each through their parent's
// descriptor, depth first.
class TreeWalk
{
public:
    explicit TreeWalk(FileSystem::Walk &walk);
    void run();

private:
    struct Name
    {
        std::uint32_t offset;
        std::uint32_t length;
        unsigned char type; // d_type
    };
    int read(int fd, std::vector<Name> &names, std::vector<char> &bytes);
    void folder(int fd, QByteArray &path);
    void matches(int fd, const std::vector<Name> &names, const std::vector<char> &bytes, const QByteArray &path);
    bool cancelled();

    FileSystem::Walk &m_walk;
    QSet<QByteArray> m_mountPoints;
    std::vector<char> m_buffer;
    unsigned m_sinceCheck = 0;
    bool m_cancelled = false;
};
