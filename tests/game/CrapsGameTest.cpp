#include "game/CrapsGame.h"
#include "game/RandomDiceRoller.h"

#include <gtest/gtest.h>

#include <array>

TEST(CrapsGame, EveryRuleOfTheTable)
{
    // Each case: rolls from a fresh round with a bankroll, then what the last
    // roll shows, the bankroll after it and the rolls of the round after it.
    struct Roll
    {
        int d1, d2;
    };
    const struct { const char *what; qint32 total; std::vector<Roll> rolls; const char *status; qint32 after; qint32 rollCount; } cases[] = {
        {"hard two from 500", 500, {{1, 1}}, "Hard 2", 400, 0},
        {"hard twelve", 500, {{6, 6}}, "Hard 12", 400, 0},
        {"yo eleven", 500, {{5, 6}}, "Yo 11!", 600, 0},
        {"a come-out three", 500, {{1, 2}}, "You Lose Point is 3", 400, 0},
        {"a come-out seven", 500, {{3, 4}}, "You Win Point is 7", 600, 0},
        {"little joe", 500, {{2, 2}}, "Little Joe Hard 4", 500, 1},
        {"little joe, then four", 500, {{2, 2}, {1, 3}}, "You Win", 600, 0},
        {"hard six is a point", 500, {{3, 3}}, "Hard 6", 500, 1},
        {"a point of five", 500, {{1, 4}}, "Roll Again Point is 5", 500, 1},
        {"point six, then five", 500, {{2, 4}, {2, 3}}, "Roll Number 2 Point is 6", 500, 2},
        {"point six, five, then seven", 500, {{2, 4}, {2, 3}, {3, 4}}, "You Lose", 400, 0},
        {"point six, then eleven", 500, {{2, 4}, {5, 6}}, "Roll Number 2 Point is 6", 500, 2},
        {"point six, twice more, then six", 500, {{2, 4}, {1, 2}, {1, 1}, {3, 3}}, "You Win", 600, 0},
        {"a lost round at 0", 0, {{1, 2}}, "You Lose Point is 3", -100, 0},
        {"after a round, a come-out again", 500, {{3, 4}, {1, 1}}, "Hard 2", 500, 0},
    };
    for (const auto &c : cases) {
        CrapsGame game;
        qint32 total = c.total;
        QString status;
        for (const Roll &r : c.rolls)
            status = game.roll(r.d1, r.d2, total, 100);
        EXPECT_EQ(status, QString::fromLatin1(c.status)) << c.what;
        EXPECT_EQ(total, c.after) << c.what;
        EXPECT_EQ(game.RollCount, c.rollCount) << c.what;
    }
    EXPECT_EQ(CrapsGame::totalText(-100), QStringLiteral("Total -100"));

    // A reset forgets the round: the next roll is a come-out roll.
    CrapsGame game;
    qint32 total = 500;
    game.roll(2, 4, total, 100);
    game.reset();
    EXPECT_EQ(game.roll(3, 4, total, 100), QStringLiteral("You Win Point is 7"));
}

TEST(RandomDiceRoller, EachFaceAsLikely)
{
    // A chi-square test over 600,000 rolls from a fixed seed; 5 degrees of
    // freedom, 20.52 is the 0.1 % critical value.
    RandomDiceRoller roller(20261217);
    std::array<int, 7> counts{};
    const int rolls = 600000;
    for (int i = 0; i < rolls; ++i) {
        const int face = roller.roll();
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        ++counts[std::size_t(face)];
    }
    double chiSquare = 0;
    for (int face = 1; face <= 6; ++face) {
        const double expected = rolls / 6.0;
        chiSquare += (counts[std::size_t(face)] - expected) * (counts[std::size_t(face)] - expected) / expected;
    }
    EXPECT_LT(chiSquare, 20.52);
    // Seeded afresh from the clock, two rollers part ways.
    RandomDiceRoller a, b;
    a.seed();
    std::array<int, 20> first{}, second{};
    for (int &f : first)
        f = a.roll();
    b.seed();
    for (int &f : second)
        f = b.roll();
    EXPECT_NE(first, second);
}

TEST(CrapsGame, ABankrollAtTheEdgeOfItsRangeStopsThere)
{
    // From a hand-edited settings file: a win, or a loss, past the range.
    const struct { qint32 total, bet; int d1, d2; qint32 after; } cases[] = {
        {2147483647, 100, 3, 4, 2147483647},
        {2147483600, 100, 5, 6, 2147483647},
        {-2147483647 - 1, 100, 1, 1, -2147483647 - 1},
        {-2147483600, 100, 1, 2, -2147483647 - 1},
        {1000, 100, 3, 4, 1100},
    };
    for (const auto &c : cases) {
        CrapsGame game;
        qint32 total = c.total;
        game.roll(c.d1, c.d2, total, c.bet);
        EXPECT_EQ(total, c.after) << c.total;
    }
}
