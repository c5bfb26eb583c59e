/*
 * Feeds small settings files to the parser as raw bytes, reads or changes values by section and
 * key, and compares the bytes written back. Most tests go through one helper that parses and
 * reports a refusal, then work on the document it returns. Comparing whole files rather than
 * single values also catches a change to comments, blank lines, line ends or spelling that an edit
 * should have left alone.
 */
#include "main/IniDocument.h"

#include <gtest/gtest.h>

namespace {

IniDocument parsed(const QByteArray &bytes)
{
    std::optional<IniDocument> doc = IniDocument::parse(bytes);
    EXPECT_TRUE(doc.has_value()) << bytes.constData();
    // A refused input is recorded as a failure, but the test goes on with an empty document, so
    // one bad row does not stop the rows after it.
    return doc.value_or(IniDocument());
}

} // namespace

TEST(IniDocument, AnUntouchedFileComesBackByteForByte)
{
    const QByteArray files[] = {
        "; written by hand\n[Settings]\nPie1Color=255\n\n[Other]\nList=a, b; c \"quoted\"  \n# end\n",
        "[Disk1]\r\nFontName= Times New Roman \r\nFontsize=9\r\n",
        "[Raw]\nBytes=\xff\xfe not UTF-8\n",
        "",
    };
    for (const QByteArray &bytes : files)
        EXPECT_EQ(parsed(bytes).toBytes(), bytes);
}

TEST(IniDocument, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    // The two spellings count as one section: DirSize is found in the first block and DirColor in
    // the second. Each write must then change the line where the key already stands, not add a new
    // one.
    IniDocument doc = parsed("[dir]\ndirsize=9\n[Dir]\nDirColor=5\n");
    EXPECT_EQ(doc.readInteger(QStringLiteral("Dir"), QStringLiteral("DirSize"), -1), 9);
    EXPECT_EQ(doc.readInteger(QStringLiteral("DIR"), QStringLiteral("dircolor"), -1), 5);
    doc.writeInteger(QStringLiteral("Dir"), QStringLiteral("DirSize"), 11);
    doc.writeInteger(QStringLiteral("DIR"), QStringLiteral("DIRCOLOR"), 6);
    EXPECT_EQ(doc.toBytes(), QByteArray("[dir]\ndirsize=11\n[Dir]\nDirColor=6\n"));
}

TEST(IniDocument, ValuesAreKeptExactly)
{
    // Blanks before the equals sign do not belong to the key, but everything after it belongs to
    // the value, so "Key = spaced" gives " spaced" with its leading blank.
    IniDocument doc = parsed("[Files]\nFontName=  Arial, Bold; x  \nKey = spaced\nBin=\x01\x02\nBad=\xc3\x28\n");
    EXPECT_EQ(doc.readText(QStringLiteral("Files"), QStringLiteral("FontName"), {}), QStringLiteral("  Arial, Bold; x  "));
    EXPECT_EQ(doc.readText(QStringLiteral("files"), QStringLiteral("key"), {}), QStringLiteral(" spaced"));
    // Values that are not plain text count as absent.
    EXPECT_EQ(doc.readText(QStringLiteral("Files"), QStringLiteral("Bin"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(doc.readText(QStringLiteral("Files"), QStringLiteral("Bad"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(doc.text(QStringLiteral("Files"), QStringLiteral("Missing")).has_value());
    EXPECT_FALSE(doc.text(QStringLiteral("Nowhere"), QStringLiteral("FontName")).has_value());

    // A value has to fit on one line. Written as it is, the line feed would leave "Lines" behind
    // as a stray line and the value would read back as "Two".
    doc.writeText(QStringLiteral("Files"), QStringLiteral("FontName"), QStringLiteral("Two\nLines"));
    EXPECT_EQ(doc.readText(QStringLiteral("Files"), QStringLiteral("FontName"), {}), QStringLiteral("Two Lines"));
}

TEST(IniDocument, OnlyAFileThatIsNotTextIsDamaged)
{
    // The length of 20 takes in the zero byte that ends the literal. That byte is what sets the
    // first input apart from the accepted files below, which may also have stray lines or no final
    // line end.
    for (const QByteArray &bytes : {QByteArray("[Bet]\nTotal=500\nBet", 20), QByteArray("PNG\0\x01\x02", 6)})
        EXPECT_FALSE(IniDocument::parse(bytes).has_value()) << bytes.constData();

    // Hand-edited files load, their stray lines kept byte for byte and ignored.
    const struct { QByteArray bytes; int total; } files[] = {
        {"\xEF\xBB\xBF[Bet]\nTotal=700\n", 700},                  // a byte-order mark
        {"[Bet]\njust some text\nTotal=700\n=500\n", 700},       // stray lines
        {"[Bet]\r\nTotal=700\nBet=5\r\n; note\r", 700},            // mixed line ends
        {"[Bet]\nTotal=700", 700},                                // no final line end
        {"just some text\n", -1},
    };
    for (const auto &f : files) {
        const IniDocument doc = parsed(f.bytes);
        EXPECT_EQ(doc.toBytes(), f.bytes) << f.bytes.constData();
        // The last row has no [Bet] section at all, so the default of -1 comes back.
        EXPECT_EQ(doc.readInteger(QStringLiteral("Bet"), QStringLiteral("Total"), -1), f.total);
    }
}

TEST(IniDocument, WritingKeepsEveryOtherByte)
{
    // Total keeps its own bare line feed although its neighbours end in CR LF. Key is given the
    // value it already has and stays as it was. Last=1 has no line end, so it must get one before
    // New can follow; otherwise the two would run together.
    IniDocument doc = parsed("\xEF\xBB\xBF[Bet]\r\nTotal=700\nstray\r\n[Other]\nKey = spaced \r\nLast=1");
    doc.writeInteger(QStringLiteral("Bet"), QStringLiteral("Total"), 800);
    doc.writeText(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral(" spaced "));
    doc.writeInteger(QStringLiteral("Other"), QStringLiteral("New"), 2);
    EXPECT_EQ(doc.toBytes(),
              QByteArray("\xEF\xBB\xBF[Bet]\r\nTotal=800\nstray\r\n[Other]\nKey = spaced \r\nLast=1\r\nNew=2\r\n"));
}

TEST(IniDocument, IntegersAsTheProgramReadsThem)
{
    // Hexadecimal may fill all 32 bits, so 0xFFFFFFFF is -1, while decimal must fit the signed
    // range and 2147483648 is refused. Blanks are allowed before the number but not after it.
    const struct { const char *text; std::optional<qint32> value; } cases[] = {
        {"14", 14}, {"-1", -1}, {"+7", 7}, {"0x0A", 10}, {"0X1f", 31}, {"$FF", 255}, {"$ff", 255},
        {"0xFFFFFFFF", -1}, {"  42", 42}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"abc", std::nullopt}, {"", std::nullopt}, {"0x", std::nullopt}, {"$", std::nullopt},
        {"12abc", std::nullopt}, {"42 ", std::nullopt}, {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt}, {"1.5", std::nullopt}, {"\xd9\xa3", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IniDocument::parseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(IniDocument, WritingAndErasingSections)
{
    // Erasing must take both [Bet] and [bet], or the section would still be found; erasing an
    // absent one changes nothing. The blank line left after [Keep] then serves to set off
    // [Settings], and B goes in above it, next to A.
    IniDocument doc = parsed("; mine\n[Keep]\nA=1\n\n[Bet]\nTotal=700\n[bet]\nBet=5\n");
    doc.eraseSection(QStringLiteral("BET"));
    doc.eraseSection(QStringLiteral("Absent"));
    EXPECT_FALSE(doc.hasSection(QStringLiteral("Bet")));
    doc.writeInteger(QStringLiteral("Settings"), QStringLiteral("Pie1Color"), 255);
    doc.writeInteger(QStringLiteral("Keep"), QStringLiteral("B"), 2);
    EXPECT_EQ(doc.toBytes(), QByteArray("; mine\n[Keep]\nA=1\nB=2\n\n[Settings]\nPie1Color=255\n"));

    // In a document started from nothing the first section has no blank line above it, and the
    // second gets one.
    IniDocument empty;
    empty.writeInteger(QStringLiteral("Bet"), QStringLiteral("Total"), 500);
    empty.writeInteger(QStringLiteral("Settings"), QStringLiteral("AllColor"), 32768);
    EXPECT_EQ(empty.toBytes(), QByteArray("[Bet]\nTotal=500\n\n[Settings]\nAllColor=32768\n"));
}
