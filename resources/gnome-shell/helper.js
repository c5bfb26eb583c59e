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

function sameFile(a, b) {
    return a.get_attribute_uint32('unix::device') === b.get_attribute_uint32('unix::device') &&
        a.get_attribute_uint64('unix::inode') === b.get_attribute_uint64('unix::inode');
}

class WindowsHelper {
    constructor() {
        this._exported = null;
        // Callers found to be the program, for the life of their connection.
        this._approved = new Map();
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
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionCredentials', new GLib.Variant('(s)', [sender]), new GLib.VariantType('(a{sv})'),
            Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let allowed = false;
                try {
                    const [credentials] = connection.call_finish(result).recursiveUnpack();
                    allowed = this._isProgram(credentials);
                } catch (e) {
                    allowed = false; // a caller gone meanwhile
                }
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

    // Same user, and its running binary the very file installed as the program.
    _isProgram(credentials) {
        if (credentials.UnixUserID !== new Gio.Credentials().get_unix_user() || !credentials.ProcessID)
            return false;
        const caller = Gio.File.new_for_path(`/proc/${credentials.ProcessID}/exe`)
            .query_info(Identity, Gio.FileQueryInfoFlags.NONE, null);
        const program = Gio.File.new_for_path(ProgramPath).query_info(Identity, Gio.FileQueryInfoFlags.NONE, null);
        return sameFile(caller, program);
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
