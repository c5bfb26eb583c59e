/*
 * Checks how doubles are rounded to integers and written as text, either in full or cut to a
 * number of characters. The text depends on the default QLocale, which is shared by the whole
 * process, so each test that formats numbers sets it first.
 */
#include "system/Numbers.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(Numbers, RoundHalfEven)
{
    // A tie goes to the even neighbour, so 12.5 gives 12 but 37.5 gives 38; 2.500001 is no tie and
    // gives 3.
    const struct { double value; std::int64_t rounded; } cases[] = {
        {0.0, 0},   {0.4, 0},   {0.5, 0},     {1.5, 2},     {2.5, 2},     {3.5, 4},
        {12.5, 12}, {37.5, 38}, {62.5, 62},   {99.5, 100},  {2.500001, 3}, {-0.5, 0},
        {-1.5, -2}, {-2.5, -2}, {-2.6, -3},   {1e12 + 0.5, 1000000000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Numbers::roundHalfEven(c.value), c.rounded) << c.value;
}

TEST(Numbers, GeneralFormatAndCut)
{
    QLocale::setDefault(QLocale::c());
    // The count includes the decimal separator, and the rest is dropped without rounding: 3072.5
    // cut to five is "3072.".
    const struct { double value; int n; const char *text; } cases[] = {
        {31272.0, 5, "31272"},       {1024.0, 5, "1024"},           {32296.0, 6, "32296"},
        {62463.5, 5, "62463"},       {3072.5, 5, "3072."},          {65536.0, 6, "65536"},
        {131072.0, 5, "13107"},      {2093056.0, 6, "209305"},      {9216.0, 5, "9216"},
        {0.0, 5, "0"},               {0.1, 15, "0.1"},              {1.0 / 3.0, 20, "0.333333333333333"},
        {12345678.90625, 20, "12345678.90625"}, {1e15, 20, "1000000000000000"},
        {0.0009765625, 20, "0.0009765625"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Numbers::cut(c.value, c.n), QString::fromLatin1(c.text)) << c.value;
}

TEST(Numbers, DecimalSeparatorFollowsTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Numbers::general(3072.5), QStringLiteral("3072,5"));
    EXPECT_EQ(Numbers::cut(3072.5, 5), QStringLiteral("3072,"));
    EXPECT_EQ(Numbers::general(2093056), QStringLiteral("2093056")); // no thousands separator
    // Put back so that later tests do not get decimal commas.
    QLocale::setDefault(QLocale::c());
}
