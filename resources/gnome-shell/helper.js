// The windows of this session, topmost first, told to one program only:
// Orvo 97 as installed beside this helper. It reads; it never moves, closes
// or activates a window, and it logs no title.

const HelperPath = '/org/orvo/orvo97/Windows';
const HelperInterface = `<node>
  <interface name="org.orvo.orvo97.Windows">
    <method name="List">
      <arg type="a(tsb)" direction="out" name="windows"/>
    </method>
  </interface>
</node>`;
// Filled in when the program is installed.
const ProgramPath = '@ORVO_PROGRAM@';
const Identity = 'unix::device,unix::inode';

// A caller is checked without a wait on GNOME Shell's thread: its files are
// asked on a worker, and a check the filesystem keeps waiting (a caller run
// from a FUSE mount that stops answering) is given up after this long. No
// more checks than this run at once, so stuck ones hold few workers.
const CheckMilliseconds = 2000;
const MostChecks = 4;

function sameFile(a, b) {
    return a.get_attribute_uint32('unix::device') === b.get_attribute_uint32('unix::device') &&
        a.get_attribute_uint64('unix::inode') === b.get_attribute_uint64('unix::inode');
}

// The process a pidfd stands for, or -1 once it has ended (the kernel's
// own account, read from this process's table without a wait).
function pidOf(fd) {
    try {
        const [, contents] = GLib.file_get_contents(`/proc/self/fdinfo/${fd}`);
        const found = /^Pid:\s*(-?\d+)\s*$/m.exec(new TextDecoder().decode(contents));
        return found ? Number(found[1]) : -1;
    } catch (e) {
        return -1;
    }
}

function closeFd(fd) {
    try {
        GLib.close(fd);
    } catch (e) {
        // already closed
    }
}

// The file's identity, asked on a worker; null when it cannot be had.
function identityOf(path, cancellable, done) {
    Gio.File.new_for_path(path).query_info_async(Identity, Gio.FileQueryInfoFlags.NONE, GLib.PRIORITY_DEFAULT,
        cancellable, (file, result) => {
            let info = null;
            try {
                info = file.query_info_finish(result);
            } catch (e) {
                info = null;
            }
            done(info);
        });
}

class WindowsHelper {
    constructor() {
        this._exported = null;
        // Callers found to be the program, for the life of their connection.
        this._approved = new Map();
        this._checks = 0;
    }

    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(HelperInterface, this);
        this._exported.export(Gio.DBus.session, HelperPath);
    }

    disable() {
        this._exported.unexport();
        this._exported = null;
        for (const watch of this._approved.values())
            Gio.bus_unwatch_name(watch);
        this._approved.clear();
    }

    ListAsync(_parameters, invocation) {
        const sender = invocation.get_sender();
        if (this._approved.has(sender)) {
            this._answer(invocation);
            return;
        }
        this._check(sender, allowed => {
            if (!allowed || !this._exported) {
                invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                    'The window list is told only to Orvo 97');
                return;
            }
            if (!this._approved.has(sender)) {
                this._approved.set(sender, Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
                    Gio.BusNameWatcherFlags.NONE, null, () => this._forget(sender)));
            }
            this._answer(invocation);
        });
    }

    // Tells `reply` once, within the deadline, whether the caller is the
    // program: the same user, and its running binary the very file
    // installed as the program.
    _check(sender, reply) {
        if (this._checks >= MostChecks) {
            reply(false);
            return;
        }
        this._checks++;
        const cancellable = new Gio.Cancellable();
        let timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, CheckMilliseconds, () => {
            timer = 0;
            cancellable.cancel();
            reply(false);
            return GLib.SOURCE_REMOVE;
        });
        // The check's end, however late: its answer counts only in time.
        const ended = allowed => {
            this._checks--;
            if (timer === 0)
                return;
            GLib.source_remove(timer);
            timer = 0;
            reply(allowed);
        };
        Gio.DBus.session.call_with_unix_fd_list('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionCredentials', new GLib.Variant('(s)', [sender]),
            new GLib.VariantType('(a{sv})'), Gio.DBusCallFlags.NONE, -1, null, cancellable, (connection, result) => {
                // Where the bus hands over the process itself, its PID is
                // believed only while that very process lives: never a PID
                // given to another process since.
                let credentials, pidfd = -1;
                try {
                    const [answer, fds] = connection.call_with_unix_fd_list_finish(result);
                    [credentials] = answer.recursiveUnpack();
                    if (credentials.ProcessFD !== undefined)
                        pidfd = fds.get(credentials.ProcessFD);
                } catch (e) {
                    ended(false); // a caller gone meanwhile, or a handle missing
                    return;
                }
                this._isProgram(credentials, pidfd, cancellable, allowed => {
                    if (pidfd >= 0)
                        closeFd(pidfd);
                    ended(allowed);
                });
            });
    }

    _isProgram(credentials, pidfd, cancellable, done) {
        const pid = credentials.ProcessID;
        const alive = () => pidfd < 0 || pidOf(pidfd) === pid;
        if (credentials.UnixUserID !== new Gio.Credentials().get_unix_user() || !pid || !alive()) {
            done(false);
            return;
        }
        identityOf(`/proc/${pid}/exe`, cancellable, caller => {
            if (!caller) {
                done(false);
                return;
            }
            identityOf(ProgramPath, cancellable, program => {
                done(program !== null && sameFile(caller, program) && alive());
            });
        });
    }

    _forget(sender) {
        const watch = this._approved.get(sender);
        if (watch === undefined)
            return;
        Gio.bus_unwatch_name(watch);
        this._approved.delete(sender);
    }

    _answer(invocation) {
        const display = global.display;
        const windows = display.sort_windows_by_stacking(display.list_all_windows()).reverse();
        invocation.return_value(new GLib.Variant('(a(tsb))',
            [windows.map(w => [w.get_id(), w.get_title() ?? '', w.minimized])]));
    }
}
