#pragma once

#include "system/DriveSource.h"
#include "system/FileSystem.h"
#include "system/MachineFacts.h"
#include "system/MemorySource.h"
#include "system/Platform.h"
#include "system/ResourceProbe.h"
#include "system/SettingsFile.h"
#include "system/Trash.h"
#include "system/WindowSource.h"

#include <QMap>

#include <condition_variable>
#include <mutex>
#include <thread>

// A platform whose answers the test sets.
class FakeMemorySource : public MemorySource
{
public:
    MemoryStatus status() override
    {
        ++calls;
        return figures;
    }
    MemoryStatus physicalStatus() override
    {
        ++physicalCalls;
        return MemoryStatus{figures.memoryLoad, figures.totalPhys, figures.availPhys, 0, 0};
    }

    MemoryStatus figures{37, 33071104, 1048576, 2147352576, 2143289344};
    int calls = 0;         // all figures
    int physicalCalls = 0; // the physical ones alone
};

class FakeDriveSource : public DriveSource
{
public:
    FakeDriveSource()
    {
        add('C', "/", 123456789, 1073741824);
        add('D', "/home", 1572864, 3145727, QStringLiteral("Data"));
    }

    void add(char letter, const QByteArray &mountPoint, std::int64_t free, std::int64_t total,
             const QString &label = {})
    {
        table[letter] = Drive{letter, mountPoint, label, "ext4"};
        sizes[letter] = DriveSpace{free, total};
    }

    QList<Drive> drives() override { return table.values(); }
    DriveSpace space(char letter) override
    {
        ++queries;
        // Answers queued for a drive come first, one a query.
        if (!later[letter].isEmpty())
            return later[letter].takeFirst();
        return table.contains(letter) ? sizes.value(letter) : DriveSpace{};
    }

    QMap<char, Drive> table;
    QMap<char, DriveSpace> sizes;
    QMap<char, QList<DriveSpace>> later;
    int queries = 0;
};

// A settings file in memory that can be told to refuse writes.
class MemorySettingsFile : public SettingsFile
{
public:
    QString path() const override { return QStringLiteral("/memory/Orvo95.ini"); }
    Contents read() override { return contents; }
    bool write(const Change &change, QString *error) override
    {
        if (refuse) {
            *error = QStringLiteral("Read-only file system");
            return false;
        }
        const Replacement replacement = change(contents);
        if (replacement.keepOldAside)
            backup = contents.bytes;
        contents = Contents{Contents::State::Read, replacement.bytes, {}};
        ++writes;
        return true;
    }

    void set(const QByteArray &bytes) { contents = Contents{Contents::State::Read, bytes, {}}; }
    QByteArray bytes() const { return contents.bytes; }

    Contents contents;
    QByteArray backup;
    bool refuse = false;
    int writes = 0;
};

// Answers each resource kind from a table; a kind without an answer fails
// with the message set for it.
class FakeResourceProbe : public ResourceProbe
{
public:
    Result freePercent(int kind) override
    {
        kinds << kind;
        if (failure)
            return Failure{*failure};
        return answers.value(kind, 50);
    }

    QMap<int, int> answers{{0, 71}, {1, 83}, {2, 95}};
    std::optional<QString> failure;
    QList<int> kinds;
};

class FakeMachineFacts : public MachineFactsSource
{
public:
    MachineFacts facts() override { return figures; }
    MachineFacts figures{std::nullopt, QStringLiteral("Ada Lovelace"), 586, -1, 6, 1, 0x0400'0457};
};

class FakeWindowSource : public WindowSource
{
public:
    // Read on a worker; while held, a read waits (up to five seconds) for
    // release(), as a desktop slow to answer.
    Listing read() const override
    {
        std::unique_lock lock(mutex);
        ++reads;
        readOn = std::this_thread::get_id();
        released.wait_for(lock, std::chrono::seconds(5), [this] { return !held; });
        ++readsEnded;
        return {list, helperOn && listGap == Gap::HelperOff ? Gap::None : listGap};
    }
    // The helper comes on when asked, unless told to stay off.
    bool switchHelperOn() const override
    {
        std::lock_guard guard(mutex);
        ++switchOns;
        helperOn = helperComesOn;
        return helperOn;
    }
    bool helperComesOn = true;
    mutable int switchOns = 0;
    void hold()
    {
        std::lock_guard guard(mutex);
        held = true;
    }
    void release()
    {
        {
            std::lock_guard guard(mutex);
            held = false;
        }
        released.notify_all();
    }
    int readCount() const
    {
        std::lock_guard guard(mutex);
        return reads;
    }
    bool allReadsEnded() const
    {
        std::lock_guard guard(mutex);
        return readsEnded == reads;
    }
    std::thread::id lastReader() const
    {
        std::lock_guard guard(mutex);
        return readOn;
    }

    QList<TopLevelWindow> list;
    Gap listGap = Gap::None;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable released;
    bool held = false;
    mutable bool helperOn = false;
    mutable int reads = 0;
    mutable int readsEnded = 0;
    mutable std::thread::id readOn;
};

// Directories in memory, in the order they were added; or, with `real` set,
// the real file system. A gate, when closed, holds every listing until the
// test opens it (a drive that stops answering).
class FakeFileSystem : public FileSystem
{
public:
    struct Stored
    {
        QByteArray name;
        std::int64_t size = 0;
        Type type = Type::File;
    };

    void add(const QByteArray &directory, const QByteArray &name, std::int64_t size = 0, Type type = Type::File)
    {
        folders[directory] << Stored{name, size, type};
    }
    void addDirectory(const QByteArray &parent, const QByteArray &name)
    {
        add(parent, name, 0, Type::Directory);
        folders[parent == "/" ? "/" + name : parent + '/' + name];
    }

    int list(const QByteArray &directory, const Visit &visit, const std::atomic<bool> *cancel) override
    {
        ++listings;
        {
            std::lock_guard guard(mutex);
            listed << directory;
        }
        const int atOnce = ++running;
        for (int most = mostAtOnce; atOnce > most && !mostAtOnce.compare_exchange_weak(most, atOnce);)
            ;
        const int result = listing(directory, visit, cancel);
        --running;
        ++finished;
        return result;
    }

    int listing(const QByteArray &directory, const Visit &visit, const std::atomic<bool> *cancel)
    {
        if (real)
            return real->list(directory, visit, cancel);
        if (!held(cancel))
            return ECANCELED;
        if (errors.contains(directory))
            return errors.value(directory);
        if (!folders.contains(directory))
            return ENOENT;
        int left = -1; // entries still handed over once a cancel is heard
        for (const Stored &s : folders.value(directory)) {
            if (entryMicroseconds > 0) {
                // A slow drive, or a large folder: cancels are heard between entries.
                std::this_thread::sleep_for(std::chrono::microseconds(entryMicroseconds.load()));
                if (cancel && cancel->load() && left < 0)
                    left = afterCancel;
                if (left == 0)
                    return ECANCELED;
                if (left > 0)
                    --left;
            }
            spend();
            visit(Entry{s.name.constData(), std::size_t(s.name.size()), s.size, s.type});
            ++visited;
        }
        return left >= 0 ? ECANCELED : 0;
    }

    bool fileExists(const QByteArray &path) override
    {
        if (real)
            return real->fileExists(path);
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
        const QByteArray name = path.mid(slash + 1);
        const QList<Stored> entries = folders.value(folder);
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Stored &s) { return s.name == name && s.type != Type::Directory; });
    }
    void walk(Walk &walk) override
    {
        if (real)
            return real->walk(walk);
        walkFolder(walk, walk.root.endsWith('/') ? walk.root : walk.root + '/');
    }
    void walkFolder(Walk &walk, const QByteArray &path)
    {
        const QByteArray folder = path.size() > 1 ? path.chopped(1) : path;
        if (walk.cancel && walk.cancel->load())
            return;
        if (errors.contains(folder) || !folders.contains(folder)) {
            ++walk.unreadable;
            if (errors.value(folder) == EMFILE)
                walk.outOfDescriptors = true;
            return;
        }
        if (!held(walk.cancel))
            return;
        if (folderMicroseconds > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(folderMicroseconds.load()));
        // A mask's folder part: the matches come from there, as lying here.
        const QByteArray matched = walk.maskFolder.isEmpty() ? folder : path + walk.maskFolder.chopped(1);
        // Read in place: a copy of a large folder would take memory a test may have capped.
        const QList<Stored> matches = folders.value(matched), entries = folders.value(folder);
        for (const Stored &s : matches) {
            if (s.type != Type::Directory && walk.match(s.name.constData(), std::size_t(s.name.size()))) {
                spend();
                walk.found(path, Entry{s.name.constData(), std::size_t(s.name.size()), s.size, s.type});
            }
        }
        for (const Stored &s : entries) {
            if (s.type == Type::Directory && !s.name.startsWith('.'))
                walkFolder(walk, path + s.name + '/');
        }
    }

    // What a move to the trash does to the listing.
    void remove(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        folders[slash == 0 ? QByteArray("/") : path.left(slash)].removeIf(
            [&](const Stored &s) { return s.name == path.mid(slash + 1); });
    }

    // Waits while the gate is closed; false when cancelled meanwhile (a
    // hung drive hears no cancel: its system call waits on).
    bool held(const std::atomic<bool> *cancel)
    {
        std::unique_lock lock(mutex);
        while (closed && (deaf || !(cancel && cancel->load())))
            opened.wait_for(lock, std::chrono::milliseconds(5));
        return !(cancel && cancel->load());
    }

    void close()
    {
        std::lock_guard guard(mutex);
        closed = true;
    }
    // Closes the gate to cancels as well.
    void hang()
    {
        std::lock_guard guard(mutex);
        closed = deaf = true;
    }
    void open()
    {
        {
            std::lock_guard guard(mutex);
            closed = deaf = false;
        }
        opened.notify_all();
    }

    // Memory runs out after this many more entries are handed over (-1: never).
    void spend()
    {
        if (memoryFor >= 0 && memoryFor-- == 0)
            throw std::bad_alloc();
    }
    std::atomic<int> memoryFor = -1;
    // How long each entry of a listing takes (0: no time).
    std::atomic<int> entryMicroseconds = 0;
    // How many entries a slow listing still hands over once it hears a
    // cancel: those it had looked at already.
    std::atomic<int> afterCancel = 0;
    std::atomic<int> visited = 0; // entries handed over by listings
    // How long each folder of a walk takes to read (0: no time).
    std::atomic<int> folderMicroseconds = 0;

    QMap<QByteArray, QList<Stored>> folders;
    QMap<QByteArray, int> errors;
    FileSystem *real = nullptr;
    std::atomic<int> listings = 0;
    QList<QByteArray> listed; // every directory listed, in order (read it once no listing runs)
    std::atomic<int> finished = 0;
    std::atomic<int> running = 0, mostAtOnce = 0; // listings running at the same time

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool closed = false;
    bool deaf = false;
};

// A trash that takes files out of the fake file system, or refuses with a reason.
class FakeTrash : public Trash
{
public:
    explicit FakeTrash(FakeFileSystem &files) : m_files(files) {}

    using Trash::moveToTrash;
    bool moveToTrash(const QByteArray &path, const FileSystem::Identity &listed, QString *why) override
    {
        moved << path;
        identities << listed;
        if (refusal) {
            *why = *refusal;
            return false;
        }
        m_files.remove(path);
        return true;
    }

    QList<QByteArray> moved;
    QList<FileSystem::Identity> identities;
    std::optional<QString> refusal;

private:
    FakeFileSystem &m_files;
};

class FakePlatform : public Platform
{
public:
    MemorySource &memory() override { return memorySource; }
    DriveSource &drives() override { return driveSource; }
    SettingsFile &settingsFile() override { return settings; }
    ResourceProbe &resources() override { return resourceProbe; }
    MachineFactsSource &machine() override { return machineFacts; }
    WindowSource &windows() override { return windowSource; }
    FileSystem &fileSystem() override { return files; }
    Trash &trash() override { return trashCan; }

    FakeMemorySource memorySource;
    FakeResourceProbe resourceProbe;
    FakeMachineFacts machineFacts;
    FakeWindowSource windowSource;
    MemorySettingsFile settings;
    FakeDriveSource driveSource;
    FakeFileSystem files;
    FakeTrash trashCan{files};
};
