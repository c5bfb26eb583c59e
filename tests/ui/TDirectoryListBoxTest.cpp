#include "ui/TDirectoryListBox.h"

#include "support/FakePlatform.h"
#include "system/HungWork.h"
#include "system/Threads.h"
#include "ui/FolderIcons.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Drive C at "/" with /home/me and a few folders, drive D at "/mnt/data".
class Tree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeFileSystem &fs = platform.files;
        fs.addDirectory("/", "home");
        fs.add("/", "notes.txt", 10);
        fs.addDirectory("/home", "me");
        fs.addDirectory("/home/me", "Zeta");
        fs.addDirectory("/home/me", "alpha");
        fs.addDirectory("/home/me", "file10");
        fs.addDirectory("/home/me", "file9");
        fs.addDirectory("/home/me", ".cache");
        fs.add("/home/me", "link", 5, FileSystem::Type::Link);
        fs.addDirectory("/home/me", "caf\xe9");
        platform.driveSource.table.remove('D');
        platform.driveSource.add('D', "/mnt/data", 10, 20);
        fs.addDirectory("/mnt/data", "photos");
        platform.driveSource.add('E', "/mnt/gone", -1, -1);
        platform.driveSource.setCurrentDirectory("/home/me");
    }

    QStringList items(const TDirectoryListBox &tree)
    {
        QStringList list;
        for (int i = 0; i < tree.count(); ++i)
            list << tree.item(i)->text();
        return list;
    }

    FakePlatform platform;
};

} // namespace

TEST_F(Tree, ThePathDownToTheCurrentDirectoryAndItsFolders)
{
    TDirectoryListBox tree(platform.driveSource, platform.files);
    EXPECT_EQ(tree.Directory(), QByteArray("/home/me"));
    EXPECT_EQ(tree.Drive(), 'C');
    // Hidden folders and links left out; the others as file managers sort them.
    EXPECT_EQ(items(tree), (QStringList{"/", "home", "me", "alpha", QString::fromUtf8("caf\xef\xbf\xbd"), "file9",
                                        "file10", "Zeta"}));
    EXPECT_EQ(tree.currentRow(), 2);

    // The accessibility bus reads the items.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&tree);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->childCount(), 8);
    EXPECT_EQ(list->child(3)->text(QAccessible::Name), QStringLiteral("alpha"));
}

TEST_F(Tree, OpeningAnItemByDoubleClickOrEnter)
{
    TDirectoryListBox tree(platform.driveSource, platform.files);
    QSignalSpy changed(&tree, &TDirectoryListBox::changed);
    emit tree.itemActivated(tree.item(3)); // "alpha"
    EXPECT_EQ(tree.Directory(), QByteArray("/home/me/alpha"));
    EXPECT_EQ(platform.driveSource.currentDirectory(), QByteArray("/home/me/alpha"));
    emit tree.itemActivated(tree.item(0)); // up to the root
    EXPECT_EQ(tree.Directory(), QByteArray("/"));
    EXPECT_EQ(items(tree), (QStringList{"/", "home"}));
    EXPECT_EQ(changed.count(), 2);
    emit tree.itemActivated(tree.item(0)); // where it is already: nothing
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Tree, EachDriveKeepsItsOwnDirectory)
{
    TDirectoryListBox tree(platform.driveSource, platform.files);
    QSignalSpy changed(&tree, &TDirectoryListBox::changed);
    QSignalSpy failed(&tree, &TDirectoryListBox::failed);

    tree.setDrive(u'd'); // never visited: its root
    EXPECT_EQ(tree.Directory(), QByteArray("/mnt/data"));
    EXPECT_EQ(items(tree), (QStringList{"/mnt/data", "photos"}));
    EXPECT_EQ(tree.Drive(), 'D');
    EXPECT_EQ(platform.driveSource.currentDrive(), 'D');
    emit tree.itemActivated(tree.item(1));
    tree.setDrive(u'C'); // back where drive C was left
    EXPECT_EQ(tree.Directory(), QByteArray("/home/me"));
    tree.setDrive(u'c'); // the same drive: nothing happens
    tree.setDrive(u'D');
    EXPECT_EQ(tree.Directory(), QByteArray("/mnt/data/photos"));
    EXPECT_EQ(changed.count(), 4);

    // A drive that is not ready is not entered.
    tree.setDrive(u'E');
    EXPECT_EQ(tree.Directory(), QByteArray("/mnt/data/photos"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("Input/output error: drive E: is not ready"));
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(Tree, EscapeGivesUpOnADirectoryThatDoesNotAnswer)
{
    TDirectoryListBox tree(platform.driveSource, platform.files);
    QSignalSpy failed(&tree, &TDirectoryListBox::failed);
    platform.files.close();
    const int before = platform.files.finished;
    QTimer::singleShot(100, &tree, [&tree] { QTest::keyClick(&tree, Qt::Key_Escape); });
    EXPECT_FALSE(tree.setDirectory("/home/me/alpha"));
    EXPECT_EQ(tree.Directory(), QByteArray("/home/me"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed[0][0].toString().endsWith(QStringLiteral("Input/output error")));
    // The abandoned read ends on its own once the drive answers.
    platform.files.open();
    for (int i = 0; i < 200 && platform.files.finished == before; ++i)
        QThread::msleep(10);
    EXPECT_EQ(platform.files.finished, before + 1);
}

// Memory running out on the worker that reads a directory's folders is no
// abort: the tree stays where it was and says why.
TEST_F(Tree, MemoryRunningOutWhileReadingIsSaid)
{
    TDirectoryListBox tree(platform.driveSource, platform.files);
    QSignalSpy failed(&tree, &TDirectoryListBox::failed);
    platform.files.memoryFor = 1;
    EXPECT_FALSE(tree.setDirectory("/"));
    EXPECT_EQ(tree.Directory(), QByteArray("/home/me"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("/: Cannot allocate memory"));
    EXPECT_TRUE(tree.setDirectory("/")); // and with memory again, it goes on
}

TEST_F(Tree, AHungDriveHoldsOneThreadHoweverOftenItIsGivenUp)
{
    TDirectoryListBox tree(platform.driveSource, platform.files);
    QSignalSpy failed(&tree, &TDirectoryListBox::failed);
    platform.files.hang();
    const int before = platform.files.listings;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QTimer::singleShot(50, &tree, [&tree] { QTest::keyClick(&tree, Qt::Key_Escape); });
        EXPECT_FALSE(tree.setDirectory("/home/me/alpha"));
        // No thread is asked for after the first: any would be refused.
        Threads::refuseNext(1);
    }
    Threads::refuseNext(0);
    ASSERT_EQ(failed.count(), 3);
    for (const QList<QVariant> &message : failed)
        EXPECT_TRUE(message[0].toString().endsWith(QStringLiteral("Input/output error"))) << qPrintable(message[0].toString());
    // One read hangs; the later ones waited behind it and were dropped.
    EXPECT_EQ(platform.files.listings, before + 1);
    EXPECT_EQ(HungWork::stuck(), 1);
    EXPECT_EQ(HungWork::waiting(), 0);

    // Once the drive answers, the stuck read ends and the folder opens.
    platform.files.open();
    for (int i = 0; i < 200 && HungWork::stuck() > 0; ++i)
        QThread::msleep(10);
    EXPECT_EQ(HungWork::stuck(), 0);
    EXPECT_TRUE(tree.setDirectory("/home/me/alpha"));
}

TEST_F(Tree, AFolderOfManyFoldersIsListedWholeAndInOrder)
{
    // Past the slices the list is filled in, by one on each side.
    constexpr int Many = 100'001;
    for (int i = Many - 1; i >= 0; --i)
        platform.files.addDirectory("/big", QByteArray("d") + QByteArray::number(i).rightJustified(6, '0'));
    platform.files.addDirectory("/", "big");
    TDirectoryListBox tree(platform.driveSource, platform.files);
    ASSERT_TRUE(tree.setDirectory("/big"));
    ASSERT_EQ(tree.count(), 2 + Many);
    EXPECT_EQ(tree.currentRow(), 1);
    for (const int i : {0, 49'999, 50'000, 50'001, 99'999, 100'000})
        EXPECT_EQ(tree.item(2 + i)->text(), QString("d%1").arg(i, 6, 10, QChar('0')));
    emit tree.itemActivated(tree.item(2 + Many - 1));
    EXPECT_EQ(tree.Directory(), QByteArray("/big/d100000"));
}

TEST_F(Tree, ItemsStandSixteenPixelsApart)
{
    TDirectoryListBox tree(platform.driveSource, platform.files);
    QFont font = tree.font();
    font.setPixelSize(13);
    tree.setFont(font);
    tree.resize(145, 65);
    tree.show();
    ASSERT_GE(tree.count(), 3);
    EXPECT_EQ(tree.visualItemRect(tree.item(1)).top() - tree.visualItemRect(tree.item(0)).top(), 16);
    // A font taller than that spaces them by its own height.
    font.setPixelSize(30);
    tree.setFont(font);
    tree.doItemsLayout();
    EXPECT_GT(tree.visualItemRect(tree.item(1)).top() - tree.visualItemRect(tree.item(0)).top(), 30);
}

namespace {

// Whether `icon`, drawn on white, stands somewhere in `image`.
bool holds(const QImage &image, const QIcon &icon)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        icon.paint(&painter, picture.rect());
    }
    const QImage in = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + 16 <= in.height(); ++y) {
        for (int x = 0; x + 16 <= in.width(); ++x) {
            if (in.copy(x, y, 16, 16) == picture)
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(Tree, ThePathShowsOpenFoldersAndTheFoldersInItClosedOnes)
{
    ASSERT_NE(FolderIcons::open().pixmap(16).toImage(), FolderIcons::closed().pixmap(16).toImage());
    TDirectoryListBox tree(platform.driveSource, platform.files);
    tree.resize(200, 200);
    tree.show();
    const QImage shown = tree.viewport()->grab().toImage();
    const auto row = [&](int i) { return shown.copy(tree.visualItemRect(tree.item(i))); };
    // "/" and "home" lie on the way down to /home/me, the current one; "alpha" in it.
    ASSERT_EQ(tree.item(3)->text(), QStringLiteral("alpha"));
    for (int i : {0, 1}) {
        EXPECT_TRUE(holds(row(i), FolderIcons::open())) << i;
        EXPECT_FALSE(holds(row(i), FolderIcons::closed())) << i;
    }
    EXPECT_TRUE(holds(row(3), FolderIcons::closed()));
    EXPECT_FALSE(holds(row(3), FolderIcons::open()));
}

TEST_F(Tree, AnOpeningStartedWhileOneIsFillingReplacesIt)
{
    // The desktop reaches the window between slices; an opening that starts
    // then must not mix its rows with the first one's.
    constexpr int Many = 120'000;
    for (int i = 0; i < Many; ++i)
        platform.files.addDirectory("/big", QByteArray("d") + QByteArray::number(i).rightJustified(6, '0'));
    platform.files.addDirectory("/", "big");
    TDirectoryListBox tree(platform.driveSource, platform.files);
    int started = 0;
    QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, &tree, [&] {
        if (tree.count() >= 50'000 && started++ == 0)
            QTimer::singleShot(0, &tree, [&] { tree.setDrive(u'd'); }); // between two slices
    });
    tree.setDirectory("/big");
    ASSERT_GE(started, 1);
    EXPECT_EQ(tree.Directory(), QByteArray("/mnt/data"));
    EXPECT_EQ(tree.Drive(), 'D');
    ASSERT_EQ(tree.count(), 2);
    EXPECT_EQ(items(tree), (QStringList{"/mnt/data", "photos"}));
    emit tree.itemActivated(tree.item(tree.count() - 1));
    EXPECT_EQ(tree.Directory(), QByteArray("/mnt/data/photos"));
}
