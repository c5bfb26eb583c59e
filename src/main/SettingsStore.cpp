/*
 * Loads the settings as a document, and saves a change by applying it to the contents the file
 * hands over at that moment, not to an earlier load().
 */
#include "SettingsStore.h"

#include "system/SettingsFile.h"

SettingsStore::SettingsStore(SettingsFile &file)
    : m_file(file)
{
}

IniDocument SettingsStore::load()
{
    const SettingsFile::Contents contents = m_file.read();
    // Anything but a successful read counts as empty settings, so callers get their defaults.
    if (contents.state != SettingsFile::Contents::State::Read)
        return IniDocument();
    return IniDocument::parse(contents.bytes).value_or(IniDocument());
}

bool SettingsStore::update(const std::function<void(IniDocument &)> &change, QString *error)
{
    return m_file.write(
        [&change](const SettingsFile::Contents &current) {
            std::optional<IniDocument> document = IniDocument::parse(current.bytes);
            SettingsFile::Replacement replacement;
            // Bytes that do not parse give way to a document holding only this change, so the old
            // file is to be kept aside.
            replacement.keepOldAside = !document.has_value();
            if (!document)
                document = IniDocument();
            change(*document);
            replacement.bytes = document->toBytes();
            return replacement;
        },
        error);
}
