#include "storage/LiveScan.h"
#include "system/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

// A reading that ends as told: with the folders' names, without telling
// them early, failing, or cancelled before its names were read.
class ScriptedFiles : public FileSystem
{
public:
    enum class End { Names, TypesLater, Fails, Cancelled };
    End end = End::Names;

    int list(const QByteArray &, const Visit &, const std::atomic<bool> *) override { return 0; }
    int listSharingFolders(const QByteArray &, const Visit &visit, const Folders &folders,
                           const std::atomic<bool> *) override
    {
        switch (end) {
        case End::Names: {
            const QList<QByteArray> names{"sub", ".hidden"};
            folders(&names);
            visit(Entry{"file", 4, 10, Type::File});
            return 0;
        }
        case End::TypesLater:
            folders(nullptr);
            return 0;
        case End::Fails:
            return EACCES;
        case End::Cancelled:
            return ECANCELED;
        }
        return 0;
    }
    bool fileExists(const QByteArray &) override { return false; }
    void walk(Walk &) override {}
};

} // namespace

// The tree takes a scan's folders when the scan knows them; otherwise it is
// told to read them itself, or why the folder cannot be read.
TEST(LiveScan, HandsItsFoldersToTheTreeOrSaysWhyNot)
{
    const struct
    {
        ScriptedFiles::End end;
        int answer;
        QList<QByteArray> names;
    } cases[] = {
        {ScriptedFiles::End::Names, 0, {"sub", ".hidden"}},
        {ScriptedFiles::End::TypesLater, LiveScan::NotShared, {}},
        {ScriptedFiles::End::Fails, EACCES, {}},
        {ScriptedFiles::End::Cancelled, LiveScan::NotShared, {}},
    };
    for (const auto &c : cases) {
        ScriptedFiles files;
        files.end = c.end;
        LiveScan scan;
        QList<QByteArray> names;
        int answer = 1;
        // The tree asks first and waits for the reading.
        std::thread tree([&] {
            answer = scan.folders(
                [&](const char *name, std::size_t length) { names << QByteArray(name, qsizetype(length)); }, nullptr);
        });
        scan.read(files, "/data", nullptr);
        tree.join();
        EXPECT_EQ(answer, c.answer) << int(c.end);
        EXPECT_EQ(names, c.names) << int(c.end);
    }
}

// A tree that gives up waiting is let go while the reading still hangs.
TEST(LiveScan, ATreeThatGivesUpIsLetGo)
{
    LiveScan scan;
    std::atomic<bool> cancel{false};
    int answer = 1;
    std::thread tree([&] { answer = scan.folders([](const char *, std::size_t) {}, &cancel); });
    cancel = true;
    tree.join();
    EXPECT_EQ(answer, ECANCELED);
}
