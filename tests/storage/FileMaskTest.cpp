/*
 * Checks file masks: splitting a mask into a folder part and a name part, matching names without
 * regard to case, and telling whether the folder part could lead out of the searched folder.
 * matches() takes a bare name and tests it against the name part alone, so the folder has to be
 * dealt with separately through folder() and staysInside().
 */
#include "storage/FileMask.h"

#include <gtest/gtest.h>


TEST(FileMask, MatchesAsTheUserExpects)
{
    const struct { const char *mask, *name; bool match; } cases[] = {
        {"con*.sys", "config.sys", true},   {"con*.sys", "config2.sys", true},  {"con*.sys", "autoexec.bat", false},
        {"CON*.SYS", "config.sys", true},   {"*.txt", "Notes.TXT", true},       {"*.txt", "notes.txt.bak", false},
        {"*.*", "README", true},            {"*.*", ".hidden", true},           {"", "anything", true},
        {"*", "x", true},                   {"?", "a", true},                   {"?", "ab", false},
        {"?", "\xc3\xa9", true},            {"??", "\xc3\xa9", false},          {"a?c", "abc", true},
        {"a?c", "ac", false},               {"*a", "banana", true},             {"*an*", "banana", true},
        {"b*n*a", "banana", true},          {"b*x", "banana", false},           {"*.log", "a.log", true},
        {"*.log", "log", false},            {"report.txt", "report.txt", true}, {"report.txt", "report.txt2", false},
        {"\xc3\xa9*", "\xc3\xa9t\xc3\xa9", true}, {"caf?", "caf\xe9", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileMask(c.mask).matches(QByteArray(c.name)), c.match) << c.mask << " / " << c.name;
}

TEST(FileMask, AFolderInTheMask)
{
    const FileMask mask("logs/*.LOG");
    // The folder keeps its closing slash and both parts keep their case; case is set aside only in
    // matching.
    EXPECT_EQ(mask.folder(), QByteArray("logs/"));
    EXPECT_EQ(mask.names(), QByteArray("*.LOG"));
    EXPECT_TRUE(mask.matches(QByteArray("today.log")));
    EXPECT_TRUE(FileMask("").folder().isEmpty());
    EXPECT_EQ(FileMask("").names(), QByteArray("*.*"));
}

TEST(FileMask, APathologicalMaskOnLongNames)
{
    // A matcher that backtracks into every star would not finish this in a
    // lifetime; one that backs up to the last star alone is done at once.
    const FileMask mask("*a*a*a*a*a*a*b");
    // Six letters out of 4096 can be picked in about 6.5 x 10^18 ways, and with no b at the end
    // all of them fail.
    EXPECT_FALSE(mask.matches(QByteArray(4096, 'a')));
    EXPECT_TRUE(mask.matches(QByteArray(4096, 'a') + 'b'));
}

TEST(FileMask, AFolderPartStaysInsideTheSearchedFolder)
{
    const struct { const char *mask; bool inside; } cases[] = {
        {"*.log", true},          {"logs/*.log", true},      {"a/b/c/*", true},        {"./logs/*", true},
        {"..x/*", true},          {"x../*", true},           {"a/..b/*", true},        {"", true},
        {"/etc/*", false},        {"../*", false},           {"a/../*", false},        {"a/../../etc/*", false},
        {"real/../link/*", false}, {"a/b/..", true},         {"//x/*", false},         {"a//../*", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileMask(c.mask).staysInside(), c.inside) << c.mask;
}
