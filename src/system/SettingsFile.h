#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The file under the settings store. Reads never change it; a write replaces
// it atomically under a lock, starting from the file as it is at that moment,
// so that keys another copy of the program wrote meanwhile survive.
class SettingsFile
{
public:
    struct Contents
    {
        enum class State { Missing, Read, Unreadable } state = State::Missing;
        QByteArray bytes;
        QString problem; // why it is unreadable
    };

    // What a write puts in place of the current contents.
    struct Replacement
    {
        QByteArray bytes;
        bool keepOldAside = false; // save the current file as a backup first
    };
    using Change = std::function<Replacement(const Contents &current)>;

    virtual ~SettingsFile() = default;

    virtual QString path() const = 0;
    virtual Contents read() = 0;

    // Returns false with a reason when the file could not be replaced; the
    // old file is then intact.
    virtual bool write(const Change &change, QString *error) = 0;
};
