/*
 * Splits a settings file into sections of lines and joins them again byte for byte, altering only
 * what a write touches. parse() fills m_sections, whose first entry holds whatever comes before
 * the first header; toBytes() puts out raw and eol, while name and value serve the lookups, so a
 * write has to keep raw and value in step. Reads go through findKey() and text(), and numbers then
 * through parseInteger(). Writes change the line found or add one that ends with m_eol.
 */
#include "IniDocument.h"

#include <QStringDecoder>

namespace {

bool sameName(const QByteArray &a, const QString &b)
{
    // Compared as text rather than bytes, so letters outside ASCII match without regard to case
    // too.
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmed(const QByteArray &bytes)
{
    qsizetype from = 0, to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.mid(from, to - from);
}

// Plain text: valid UTF-8 without control characters other than tab.
std::optional<QString> plainText(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error, instead of being held back for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    for (QChar c : std::as_const(text)) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
            return std::nullopt;
    }
    return text;
}

// Values are single lines.
QByteArray oneLine(const QString &value)
{
    QString line = value;
    // A line break in a value would start a new line at the next read. Each character is replaced
    // by itself, so "\r\n" leaves two spaces.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line.toUtf8();
}

} // namespace

std::optional<IniDocument> IniDocument::parse(const QByteArray &bytes)
{
    // Only a file that is not text at all is damaged; a hand-edited one is
    // read the way Windows' own reader does, stray lines and all.
    if (bytes.contains('\0'))
        return std::nullopt;
    IniDocument doc;
    static const QByteArray bom = "\xEF\xBB\xBF";
    qsizetype at = 0;
    if (bytes.startsWith(bom)) {
        // Kept apart from the first line, which would otherwise not begin with '[' and so not be
        // seen as a header.
        doc.m_bom = bom;
        at = bom.size();
    }
    bool firstLine = true;
    while (at < bytes.size()) {
        Line line;
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        else
            line.eol = "\n";
        line.raw = bytes.mid(at, end - at);
        at = end + 1;
        // The carriage return moves from the text to the line end, so values do not end in one and
        // toBytes() still restores it.
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.eol.prepend('\r');
        }
        if (firstLine && !line.eol.isEmpty())
            doc.m_eol = line.eol; // lines the program adds end like the file's first one
        firstLine = false;

        const QByteArray content = trimmed(line.raw);
        // Blanks around the brackets and inside them are allowed for the name, while the header
        // line keeps its bytes. "[]" is too short and stays an ordinary line.
        if (content.startsWith('[') && content.endsWith(']') && content.size() > 2) {
            doc.m_sections << Section{trimmed(content.mid(1, content.size() - 2)), line, true, {}};
            continue;
        }
        // The first equals sign divides the line, so "path=a=b" has the value "a=b". Only the name
        // is trimmed: "size = 5" gives "size" and " 5".
        const qsizetype equals = line.raw.indexOf('=');
        if (!content.startsWith(';') && !content.startsWith('#') && equals >= 0) {
            line.name = trimmed(line.raw.left(equals));
            line.value = line.raw.mid(equals + 1);
            line.isKey = !line.name.isEmpty();
        }
        // Comments, blank lines and lines without a name are stored too, with isKey false. They
        // belong to the section opened last, or to the headerless first entry.
        doc.m_sections.back().lines << line;
    }
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out = m_bom;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            out += section.header.raw + section.header.eol;
        for (const Line &line : section.lines)
            out += line.raw + line.eol;
    }
    return out;
}

IniDocument::Section *IniDocument::findSection(const QString &section)
{
    for (Section &s : m_sections) {
        if (s.hasHeader && sameName(s.name, section))
            return &s;
    }
    return nullptr;
}

const IniDocument::Line *IniDocument::findKey(const QString &section, const QString &key) const
{
    for (const Section &s : m_sections) {
        // A section may occur more than once: the search goes on through later ones of the same
        // name, and the first matching key wins.
        if (!s.hasHeader || !sameName(s.name, section))
            continue;
        for (const Line &line : s.lines) {
            if (line.isKey && sameName(line.name, key))
                return &line;
        }
    }
    return nullptr;
}

IniDocument::Line *IniDocument::findKey(const QString &section, const QString &key)
{
    return const_cast<Line *>(std::as_const(*this).findKey(section, key));
}

IniDocument::Line *IniDocument::lastLine()
{
    // Walks back to the line that ends the file. A section without lines ends in its header, and a
    // document with nothing in it gives null.
    for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s) {
        if (!s->lines.isEmpty())
            return &s->lines.back();
        if (s->hasHeader)
            return &s->header;
    }
    return nullptr;
}

std::optional<QString> IniDocument::text(const QString &section, const QString &key) const
{
    const Line *line = findKey(section, key);
    if (!line)
        return std::nullopt;
    return plainText(line->value);
}

std::optional<qint32> IniDocument::parseInteger(const QString &text)
{
    QString digits = text;
    // Leading blanks are skipped, as the original number reader does.
    while (!digits.isEmpty() && (digits.front() == u' ' || digits.front() == u'\t'))
        digits.remove(0, 1);
    int base = 10;
    bool negative = false;
    // A sign and a hexadecimal prefix exclude each other: "-$10" stays decimal and fails at the
    // dollar sign, and "$-1" fails at the minus. A lone "$" or "-" leaves no digits and is
    // refused.
    if (digits.startsWith(u'$')) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.size() > 2 && (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X")))) {
        base = 16;
        digits.remove(0, 2);
    } else if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits.remove(0, 1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : std::as_const(digits)) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0'
            : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f' ? c.toLower().unicode() - u'a' + 10
                                                                        : -1;
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so a long text cannot overflow the 64-bit value. The decimal
        // bound is one above the highest qint32 to let -2147483648 through; 2147483648 without a
        // minus is refused further down.
        if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL))
            return std::nullopt;
    }
    // "$FFFFFFFF" therefore reads as -1.
    if (base == 16)
        return qint32(quint32(value)); // eight hex digits wrap as 32-bit
    if (negative)
        value = -value;
    if (value > 0x7FFFFFFF)
        return std::nullopt;
    return qint32(value);
}

qint32 IniDocument::readInteger(const QString &section, const QString &key, qint32 fallback) const
{
    const std::optional<QString> value = text(section, key);
    if (!value)
        return fallback;
    return parseInteger(*value).value_or(fallback);
}

QString IniDocument::readText(const QString &section, const QString &key, const QString &fallback) const
{
    return text(section, key).value_or(fallback);
}

void IniDocument::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeText(section, key, QString::number(value));
}

void IniDocument::writeText(const QString &section, const QString &key, const QString &value)
{
    const QByteArray bytes = oneLine(value);
    if (Line *line = findKey(section, key)) {
        // An unchanged value leaves the line as it was, spaces and all.
        if (line->value != bytes) {
            line->value = bytes;
            // The bytes up to the first equals sign stay, and with them the key's spelling and
            // spacing: "Size = 5" set to 8 becomes "Size =8".
            line->raw = line->raw.left(line->raw.indexOf('=') + 1) + bytes;
        }
        return;
    }
    // A file whose last line has no end gets one before anything follows it.
    if (Line *last = lastLine(); last && last->eol.isEmpty())
        last->eol = m_eol;
    // Reached only when no section of this name has the key; the first of them then takes it.
    Section *target = findSection(section);
    if (!target) {
        // A blank line between sections, as people write them.
        Section &last = m_sections.back();
        // No blank line is added to a document that is still empty, nor after a section that
        // already ends in one.
        if ((last.hasHeader || !last.lines.isEmpty())
            && !(!last.lines.isEmpty() && trimmed(last.lines.back().raw).isEmpty()))
            last.lines << Line{{}, m_eol, {}, {}, false};
        const QByteArray name = section.toUtf8();
        m_sections << Section{name, Line{'[' + name + ']', m_eol, {}, {}, false}, true, {}};
        // Appending can move the sections in memory, so the pointer is taken afterwards.
        target = &m_sections.back();
    }
    // New keys go after the section's last key, before its trailing blank lines.
    qsizetype at = target->lines.size();
    // In a section of blank lines alone this goes down to 0, and the key lands right under the
    // header. A comment at the end stops it, so the key follows the comment.
    while (at > 0 && !target->lines[at - 1].isKey && trimmed(target->lines[at - 1].raw).isEmpty())
        --at;
    const QByteArray name = key.toUtf8();
    // Name and value are filled in beside raw, so a later lookup finds the key without parsing
    // again.
    target->lines.insert(at, Line{name + '=' + bytes, m_eol, name, bytes, true});
}

void IniDocument::eraseSection(const QString &section)
{
    // The headerless first entry is spared, which keeps m_sections from becoming empty;
    // writeText() takes its last element without a check.
    m_sections.removeIf([&](const Section &s) { return s.hasHeader && sameName(s.name, section); });
}

bool IniDocument::hasSection(const QString &section) const
{
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [&](const Section &s) { return s.hasHeader && sameName(s.name, section); });
}
