#include "system/linux/windows/CompoundText.h"

#include <gtest/gtest.h>

TEST(CompoundText, DecodesTheSetsTitlesUse)
{
    const struct { QByteArray bytes; const char *text; } cases[] = {
        {"Plain title", "Plain title"},
        {"Gr\xfc\xdf" "e", "Grüße"},                                          // the Latin-1 right half by default
        {"Bar \x1b%G\xe2\x80\x94\x1b%@ \xfcn\xef", "Bar — ünï"},              // a UTF-8 segment, as xmessage sets it
        {"\x1b%G\xce\xa9mega", "Ωmega"},                                     // a UTF-8 segment to the end
        {"\x1b-B\xb1\x1b-A\xfc", "ąü"},                                       // Latin-2, then Latin-1 again
        {"\x1b-L\xbf\xd8\xd8", "Пии"},                                       // Cyrillic
        {"\x1b$(B\x30\x21\x1b(Bx", "亜x"},                                   // JIS X 0208 in GL, then ASCII
        {"\x1b$)A\xc4\xe3", "你"},                                            // GB 2312 in GR
        {"\x9b" "1]abc\x9b]", "abc"},                                         // direction marks
        {"\x1b%/1\x80\x8ciso8859-15\x02\xa4", "€"},                           // an extended segment
        {"a\tb", "a\tb"},
        {"\x1b$(Z\x21\x21\x1b(Bz", "\xef\xbf\xbd\xef\xbf\xbdz"},             // an unknown set
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompoundText::decode(c.bytes), QString::fromUtf8(c.text)) << c.bytes.toHex().constData();
}

TEST(CompoundText, TruncatedEscapesNeverReadPastTheEnd)
{
    for (const QByteArray &bytes : {QByteArray("x\x1b"), QByteArray("x\x1b%"), QByteArray("x\x1b%/1\x80"),
                                    QByteArray("x\x1b%/1\x80\xff" "ab"), QByteArray("x\x1b$("), QByteArray("x\x9b" "12")})
        EXPECT_EQ(CompoundText::decode(bytes).left(1), QStringLiteral("x")) << bytes.toHex().constData();
}
