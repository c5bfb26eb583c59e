// GNOME Shell 45 and later load an extension as an ES module.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

// @HELPER@

export default class OrvoWindows extends Extension {
    enable() {
        this._helper = new WindowsHelper();
        this._helper.enable();
    }

    disable() {
        this._helper.disable();
        this._helper = null;
    }
}
