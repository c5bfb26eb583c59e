/*
 * Checks how TWindowsList takes over the windows of a source and how cleanTitle() cuts and strips
 * a title. The first test changes the source or the empty-name rule and calls RefreshList() each
 * time, since the list is rebuilt there.
 */
#include "sysinfo/TWindowsList.h"

#include "support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const TWindowsList &list)
{
    QStringList result;
    for (const auto &entry : list.TheWindowsList())
        result << entry.text;
    return result;
}

} // namespace

TEST(TWindowsList, CollectsInStackingOrderWithTheEmptyNameRule)
{
    FakeWindowSource source;
    source.list = {{11, QStringLiteral("Editor")}, {12, QString()}, {13, QStringLiteral("Editor")},
                   {14, QStringLiteral("Orvo 97 v2")}};
    TWindowsList list(source);
    EXPECT_TRUE(list.AcceptEmptyNames());
    list.RefreshList();
    EXPECT_EQ(texts(list), (QStringList{"Editor", "", "Editor", "Orvo 97 v2"}));
    EXPECT_EQ(list.TheWindowsList()[1].info.Handle, 12u);

    list.setAcceptEmptyNames(false);
    list.RefreshList(); // starts from empty
    EXPECT_EQ(texts(list), (QStringList{"Editor", "Editor", "Orvo 97 v2"}));
    // Handle 13 is the second "Editor": equal titles are not merged.
    EXPECT_EQ(list.TheWindowsList()[1].info.Handle, 13u);

    // A title of control characters alone is still a title: the window stays listed.
    source.list = {{15, QStringLiteral("\t\n")}};
    // Empty names are still refused here, so the rule must go by the title as it came, before
    // cleaning.
    list.RefreshList();
    ASSERT_EQ(list.TheWindowsList().size(), 1);
    EXPECT_EQ(list.TheWindowsList()[0].info.Handle, 15u);

    source.list.clear();
    list.RefreshList();
    EXPECT_TRUE(list.TheWindowsList().isEmpty());
}

TEST(TWindowsList, TitlesAreCutAndCleaned)
{
    const QString long300 = QString(300, u'x');
    EXPECT_EQ(TWindowsList::cleanTitle(long300), QString(254, u'x'));
    // Characters, not UTF-16 units: 300 emoji keep 254 whole ones.
    QString emoji;
    for (int i = 0; i < 300; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    // An emoji takes two UTF-16 units, so 254 of them fill 508 units. Counting code points shows
    // that no pair was split.
    EXPECT_EQ(TWindowsList::cleanTitle(emoji).toUcs4().size(), 254);
    EXPECT_EQ(TWindowsList::cleanTitle(QStringLiteral("Grüße — Ωmega")), QStringLiteral("Grüße — Ωmega"));
    // The direction override, the tab and the escape character go; "[31m" is printable and stays.
    EXPECT_EQ(TWindowsList::cleanTitle(QString::fromUtf8("evil\xE2\x80\xAEtxt.exe\ttab\x1b[31m")),
              QStringLiteral("eviltxt.exetab[31m"));
}
