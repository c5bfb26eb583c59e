#pragma once

#include "system/BigVector.h"
#include "system/FileSystem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The text cells of a file grid, held compactly: a file search can list a
// million files. A file's row keeps its name as the file system gave it
// (bytes, in a shared arena, its folder stored once) and derives what the
// grid shows from it: the path in lower case (letters A to Z only) trimmed of
// characters of code 32 or below, and the size right-aligned in 12
// characters. Other cell texts are kept as set. The row count never goes
// below 1.
class GridRows
{
public:
    explicit GridRows(int columns);

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }
    // Below 1 means 1; new rows have empty cells.
    void setRowCount(int rows);
    // Room for `rows` rows in all and `nameBytes` more bytes of names, taken
    // at once: memory that runs out then runs out before anything changed.
    void reserve(std::size_t rows, qsizetype nameBytes);

    QString cell(int column, int row) const;
    // The cell's text as bytes: UTF-8, or the file system's bytes for a file's path.
    QByteArray cellBytes(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // Appends column 0's bytes to `out` without building a text per call.
    void appendText0(int row, BigVector<char> &out) const;

    // A folder for file rows, given once for all the files in it. The text
    // ends with "/" when rows are to show full paths. `below`, when given,
    // is the folder part of a mask: the files lie there, below the folder
    // they are shown in.
    std::uint32_t addFolder(const QByteArray &folder, const QByteArray &below = {});
    static constexpr std::uint32_t NoFolder = 0xFFFFFFFF;

    // Row `row` := (folder + name shown in lower case, PadSizeText(size), number).
    void setFileRow(int row, std::uint32_t folder, const QByteArray &name, std::int64_t size, std::int64_t number);
    // A new file row at the end; the first file row of an empty grid (one
    // row, all cells empty) takes row 0.
    void appendFileRow(std::uint32_t folder, const char *name, std::size_t length, std::int64_t size,
                       std::int32_t number, const FileSystem::Identity &identity = {});

    // Every cell of the first columns (up to four) of every row := " ".
    void blankCells();

    // The file behind a row as the file system names it, where it really
    // lies; empty when the row shows no file (blank, "Deleted ", or text set
    // by hand).
    QByteArray fileName(int row) const;
    // Which file that was when it was listed (unknown when not told).
    FileSystem::Identity identity(int row) const;

    // The size of column 1 when it shows one.
    bool hasSize(int row) const;
    std::int64_t size(int row) const;

    // Exchanges columns 0 and 1 of two rows, with the file behind them.
    void swapFirstColumns(int a, int b);
    // Rearranges columns 0 and 1 (with the files behind them) in two steps:
    // row p gets what row from[p] held; columns 2 and 3 stay. The gathering
    // may run on another thread while `from` is still being written: then
    // the positions below `decided` are final, and it ends once `decided`
    // reaches the row count. Nothing else may change the rows until
    // arrange() has taken what was gathered.
    class Gathered;
    Gathered gather(const BigVector<std::int32_t> &from, const std::atomic<std::size_t> *decided = nullptr) const;
    void arrange(const BigVector<std::int32_t> &from, Gathered gathered);

    static QByteArray lowerAZ(QByteArray bytes);
    static QByteArray trimmedControls(const QByteArray &bytes);

private:
    enum Kind : std::uint8_t { Empty = 0, Blank = 1, Custom = 2, Derived = 3 };
    static constexpr QLatin1StringView DeletedText{"Deleted "};

    struct Row
    {
        std::int64_t size = 0;
        std::uint64_t inode = 0;
        std::uint64_t stamp = 0;
        std::uint32_t name = 0;          // offset in m_names
        std::uint32_t folder = NoFolder;
        std::int32_t number = 0;
        std::uint16_t nameLength = 0;
        std::uint8_t kinds = 0;          // two bits per column 0 to 3
        bool deleted = false;            // column 0 reads "Deleted "
    };

public:
    class Gathered
    {
        BigVector<Row> rows;
        friend class GridRows;
    };

private:
    Kind kind(const Row &row, int column) const { return Kind((row.kinds >> (2 * column)) & 3); }
    void setKind(Row &row, int column, Kind kind);
    static quint64 customKey(int row, int column) { return (quint64(row) << 8) | quint64(column); }
    QByteArray rawPath(const Row &row) const;
    // What is known of a folder beyond its shown text: where its files lie
    // below it, and its device and inode.
    struct FolderFacts
    {
        QByteArray below;
        std::uint64_t device = 0, inode = 0;
    };
    FolderFacts &factsOf(std::uint32_t folder);
    const FolderFacts &factsOf(std::uint32_t folder) const;

    int m_columns;
    BigVector<Row> m_rows;
    QByteArray m_names;
    QList<QByteArray> m_folders;
    std::vector<FolderFacts> m_facts; // one a folder
    FolderFacts m_ownFacts;           // of rows without a folder: the one listed
    QHash<quint64, QString> m_custom; // texts set by hand, and every cell past column 3
};

// The decimal text of n, right-aligned in 12 characters; longer texts stay whole.
QString PadSizeText(std::int64_t n);
