// GNOME Shell 43 and 44 load an extension as a script.
'use strict';

const {Gio, GLib} = imports.gi;

// @HELPER@

/* exported init */
function init() {
    return new WindowsHelper();
}
