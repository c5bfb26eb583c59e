#pragma once

#include "main/IniDocument.h"

#include <QString>

#include <functional>

class SettingsFile;

// The settings store over its file: read once for the load, and for a save or
// an erase brought up to date with the file as it is then, changed, and
// written back in one piece.
class SettingsStore
{
public:
    explicit SettingsStore(SettingsFile &file);

    // The store as the file holds it now; empty when the file is missing,
    // unreadable or not a settings file.
    IniDocument load();

    // Applies `change` to the store as the file holds it at this moment and
    // replaces the file. A file that is not a settings file is kept aside as
    // a backup and replaced. Returns false with a reason on failure; the old
    // file is then intact.
    bool update(const std::function<void(IniDocument &)> &change, QString *error);

private:
    SettingsFile &m_file;
};
