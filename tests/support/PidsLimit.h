#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

// Holds this process at the number of tasks it has now, in a pids cgroup of
// its own, while it lives: no thread can be started, as when the system's
// limit on processes is reached. Needs root and the pids controller (cgroup
// v1, or v2 with pids given to the root's children); applied() says whether
// it holds.
class PidsLimit
{
public:
    PidsLimit()
    {
        if (::geteuid() != 0 || !findHierarchy())
            return;
        // Those of earlier tests that ended without letting go, empty now.
        for (const QString &left : QDir(QString::fromLocal8Bit(m_base)).entryList({QStringLiteral("orvo-test-*")}, QDir::Dirs))
            ::rmdir(QFile::encodeName(QString::fromLocal8Bit(m_base) + u'/' + left).constData());
        m_dir = m_base + "/orvo-test-" + QByteArray::number(::getpid());
        if (!QDir().mkpath(QString::fromLocal8Bit(m_dir)))
            return;
        const QByteArray self = QByteArray::number(::getpid());
        if (!write(m_dir + "/cgroup.procs", self))
            return;
        m_moved = true;
        const QByteArray tasks = read(m_dir + "/pids.current").trimmed();
        m_applied = !tasks.isEmpty() && write(m_dir + "/pids.max", tasks);
    }
    ~PidsLimit()
    {
        if (m_dir.isEmpty())
            return;
        write(m_dir + "/pids.max", "max");
        if (m_moved)
            write(m_base + m_home + "/cgroup.procs", QByteArray::number(::getpid()));
        ::rmdir(m_dir.constData());
    }
    PidsLimit(const PidsLimit &) = delete;
    PidsLimit &operator=(const PidsLimit &) = delete;

    bool applied() const { return m_applied; }

private:
    static QByteArray read(const QByteArray &path)
    {
        QFile file(QString::fromLocal8Bit(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool write(const QByteArray &path, const QByteArray &text)
    {
        QFile file(QString::fromLocal8Bit(path));
        return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(text) == text.size();
    }

    // Where the pids controller is mounted, and this process's cgroup there.
    bool findHierarchy()
    {
        QByteArray v2;
        for (const QByteArray &line : read("/proc/self/mountinfo").split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            const qsizetype dash = fields.indexOf("-");
            if (dash < 5 || dash + 3 >= fields.size())
                continue;
            if (fields[dash + 1] == "cgroup" && fields[dash + 3].split(',').contains("pids")) {
                m_base = fields[4];
                return ownCgroup(true);
            }
            if (fields[dash + 1] == "cgroup2" && v2.isEmpty())
                v2 = fields[4];
        }
        if (v2.isEmpty() || !read(v2 + "/cgroup.subtree_control").trimmed().split(' ').contains("pids"))
            return false;
        m_base = v2;
        return ownCgroup(false);
    }
    // From /proc/self/cgroup: "hierarchy:controllers:path", v2's hierarchy 0 with none.
    bool ownCgroup(bool v1)
    {
        for (const QByteArray &line : read("/proc/self/cgroup").split('\n')) {
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() < 3)
                continue;
            if (v1 ? fields[1].split(',').contains("pids") : (fields[0] == "0" && fields[1].isEmpty())) {
                m_home = fields[2] == "/" ? QByteArray() : fields[2];
                return true;
            }
        }
        return false;
    }

    QByteArray m_base;
    QByteArray m_home; // the cgroup to go back to, below m_base
    QByteArray m_dir;
    bool m_moved = false;
    bool m_applied = false;
};
