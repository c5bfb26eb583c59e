#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A headless Wayland compositor of its own for a test, in a private runtime
// folder, with XWayland where it has one. It runs as an ordinary user (sway
// refuses root), and so do the clients started through it. Only the
// processes started here are ever stopped. KWin checks permissions as on a
// desktop: it lends its restricted protocols only to programs whose desktop
// entry, found on XDG_DATA_DIRS, names them. GNOME Shell reads its settings
// from the session's home, as the session bus's dconf writes them, and finds
// its extensions on XDG_DATA_DIRS.
class Compositor
{
public:
    enum class Kind { Sway, KWin, Weston, Labwc, Gnome };

    // A test's own helper that KWin is to trust with some of its restricted
    // interfaces, by a desktop entry written for it.
    struct Trust
    {
        QString program; // absolute path
        QStringList interfaces;
    };

    // `dataDirs` come first on KWin's and GNOME Shell's XDG_DATA_DIRS (an
    // installed program's share folder).
    explicit Compositor(Kind kind, const QList<Trust> &trusted = {}, const QStringList &dataDirs = {});
    ~Compositor();
    Compositor(const Compositor &) = delete;
    Compositor &operator=(const Compositor &) = delete;

    Kind kind() const { return m_kind; }
    bool running() const { return m_running; }
    QString why() const { return m_why; } // when it is not running

    // The compositor's own process.
    qint64 processId() const { return m_compositor ? m_compositor->processId() : 0; }
    // The socket's absolute path, good for WAYLAND_DISPLAY from any user.
    QByteArray socket() const { return m_socket; }
    // XWayland's display; empty where the compositor has none.
    QByteArray x11Display() const { return m_x11; }
    // The authority file its X clients need, where it asks for one.
    QByteArray xauthority() const { return m_xauthority; }

    // Starts a client on this desktop; it is stopped with the compositor.
    // Extra variables are added to the client's environment.
    QProcess *start(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &extra = {});
    // What the compositor and its clients wrote to standard error.
    QByteArray log() const;
    // Polls the condition for up to `ms` milliseconds.
    static bool waitFor(const std::function<bool()> &condition, int ms = 10000);

private:
    QProcess *launch(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    QProcessEnvironment clientEnvironment() const;
    bool readHookEnvironment();
    bool findXWayland();
    QString writeTrust(const QList<Trust> &trusted);

    Kind m_kind;
    QString m_dir;
    QString m_runtime; // GNOME Shell's: the session's
    QString m_user; // empty: the compositor runs as we do
    QByteArray m_socket;
    QByteArray m_x11;
    QByteArray m_xauthority;
    std::unique_ptr<QProcess> m_compositor;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    bool m_running = false;
    QString m_why;
};
