#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The settings file's text: sections of "name=value" lines. Section and key
// names match without regard to case, and the first spelling met is kept.
// Every line is kept exactly as its bytes, its own line end included, so
// lines this program does not write come back unchanged: a byte-order mark,
// comments, blank lines, unknown keys, stray lines that are neither, edge
// spaces, commas, semicolons, quotes, and bytes that are not text.
class IniDocument
{
public:
    // nullopt when the bytes are not text at all (a NUL byte).
    static std::optional<IniDocument> parse(const QByteArray &bytes);

    QByteArray toBytes() const;

    // The value as text; nullopt when the section or key is missing or the
    // value is not plain text (invalid UTF-8, control characters).
    std::optional<QString> text(const QString &section, const QString &key) const;

    // A missing key gives the default; so does a value that is not a number.
    // "0x"/"0X" (with digits after it) and "$" start hexadecimal.
    qint32 readInteger(const QString &section, const QString &key, qint32 fallback) const;
    QString readText(const QString &section, const QString &key, const QString &fallback) const;

    void writeInteger(const QString &section, const QString &key, qint32 value);
    void writeText(const QString &section, const QString &key, const QString &value);

    // Removes every section of that name with all its keys; no section is fine.
    void eraseSection(const QString &section);

    bool hasSection(const QString &section) const;

    static std::optional<qint32> parseInteger(const QString &text);

private:
    struct Line
    {
        QByteArray raw;   // the line as read, without its end
        QByteArray eol;   // "\n", "\r\n", or nothing for a last line without one
        QByteArray name;  // key name for key lines, empty otherwise
        QByteArray value;
        bool isKey = false;
    };
    struct Section
    {
        QByteArray name;
        Line header;
        bool hasHeader = false; // false for the lines before the first header
        QList<Line> lines;
    };

    Section *findSection(const QString &section);
    Line *findKey(const QString &section, const QString &key);
    const Line *findKey(const QString &section, const QString &key) const;
    Line *lastLine();

    QList<Section> m_sections{Section{}};
    QByteArray m_bom;
    QByteArray m_eol = "\n";
};
