#include "CompoundText.h"

#include <QStringDecoder>

namespace CompoundText {

namespace {

constexpr char Esc = 0x1b;

// A character set designated into GL or GR: how its bytes are decoded.
struct Charset
{
    QByteArray codec;      // empty: ISO 8859-1, which decodes every byte
    bool highBit = false;  // GL bytes of a set that its codec expects in GR
    bool known = true;
};

Charset ninetySix(char final)
{
    static const struct { char final; const char *codec; } sets[] = {
        {'A', ""},           {'B', "ISO-8859-2"}, {'C', "ISO-8859-3"}, {'D', "ISO-8859-4"},
        {'F', "ISO-8859-7"}, {'G', "ISO-8859-6"}, {'H', "ISO-8859-8"}, {'L', "ISO-8859-5"},
        {'M', "ISO-8859-9"}, {'V', "ISO-8859-10"}, {'Y', "ISO-8859-13"}, {'_', "ISO-8859-14"},
        {'b', "ISO-8859-15"}, {'f', "ISO-8859-16"},
    };
    for (const auto &set : sets) {
        if (set.final == final)
            return {set.codec, false, true};
    }
    return {{}, false, false};
}

Charset multiByte(char final)
{
    switch (final) {
    case 'A':
        return {"GB2312", true, true};
    case 'B':
        return {"EUC-JP", true, true};
    case 'C':
        return {"EUC-KR", true, true};
    default:
        return {{}, false, false};
    }
}

// X names encodings as XLFD registries ("iso8859-15"); the codecs want "ISO-8859-15".
QByteArray codecName(QByteArray name)
{
    if (name.toLower().startsWith("iso8859-"))
        name = "ISO-8859-" + name.mid(8);
    return name;
}

QString decodeRun(const QByteArray &run, const Charset &set, bool gl)
{
    if (run.isEmpty())
        return {};
    if (!set.known)
        return QString(run.size(), QChar::ReplacementCharacter);
    if (set.codec.isEmpty())
        return QString::fromLatin1(run);
    QByteArray bytes = run;
    if (gl && set.highBit) {
        for (char &c : bytes)
            c = char(uchar(c) | 0x80);
    }
    QStringDecoder decoder(set.codec.constData());
    return decoder.isValid() ? decoder.decode(bytes) : QString(run.size(), QChar::ReplacementCharacter);
}

} // namespace

QString decode(const QByteArray &bytes)
{
    Charset gl;                        // ASCII
    Charset gr;                        // the right half of ISO 8859-1
    QString text;
    QByteArray run;
    bool runInGl = true;
    auto flush = [&] {
        text += decodeRun(run, runInGl ? gl : gr, runInGl);
        run.clear();
    };
    auto take = [&](char c, bool inGl) {
        if (!run.isEmpty() && runInGl != inGl)
            flush();
        runInGl = inGl;
        run += c;
    };

    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(bytes[i]);
        if (c == uchar(Esc)) {
            flush();
            const QByteArray rest = bytes.mid(i + 1, 3);
            if (rest.startsWith("%G")) {
                // UTF-8 up to ESC % @ or the end.
                qsizetype end = bytes.indexOf("\x1b%@", i + 3);
                if (end < 0)
                    end = n;
                text += QString::fromUtf8(bytes.mid(i + 3, end - i - 3));
                i = end == n ? n : end + 2;
            } else if (rest.startsWith("%/") && i + 6 < n) {
                // An extended segment: its length, then its encoding's name and STX.
                const qsizetype length = qsizetype(uchar(bytes[i + 4]) & 0x7f) * 128 + (uchar(bytes[i + 5]) & 0x7f);
                const QByteArray segment = bytes.mid(i + 6, length);
                const qsizetype stx = segment.indexOf('\x02');
                QStringDecoder decoder(stx < 0 ? "" : codecName(segment.left(stx)).constData());
                text += stx >= 0 && decoder.isValid() ? decoder.decode(segment.mid(stx + 1))
                                                      : QString(1, QChar::ReplacementCharacter);
                i += 5 + length;
            } else if (rest.startsWith('(') && rest.size() >= 2) {
                gl = rest[1] == 'B' || rest[1] == 'J' ? Charset{} : Charset{{}, false, false};
                i += 2;
            } else if (rest.startsWith('-') && rest.size() >= 2) {
                gr = ninetySix(rest[1]);
                i += 2;
            } else if (rest.startsWith(')') && rest.size() >= 2) {
                gr = rest[1] == 'I' ? Charset{"Shift_JIS", false, true} : Charset{{}, false, false};
                i += 2;
            } else if (rest.startsWith("$(") && rest.size() == 3) {
                gl = multiByte(rest[2]);
                i += 3;
            } else if (rest.startsWith("$)") && rest.size() == 3) {
                gr = multiByte(rest[2]);
                i += 3;
            } else {
                // An escape we do not know: skip its intermediate and final bytes.
                while (i + 1 < n && uchar(bytes[i + 1]) >= 0x20 && uchar(bytes[i + 1]) <= 0x2f)
                    ++i;
                if (i + 1 < n)
                    ++i;
            }
        } else if (c == 0x9b) {
            // CSI: a direction mark up to its final ']'.
            flush();
            while (i + 1 < n && bytes[i] != ']')
                ++i;
        } else if (c < 0x20 || (c >= 0x80 && c < 0xa0)) {
            flush();
            text += QChar(c); // tab and newline; controls are the display's to drop
        } else {
            take(char(c), c < 0x80);
        }
    }
    flush();
    return text;
}

} // namespace CompoundText
