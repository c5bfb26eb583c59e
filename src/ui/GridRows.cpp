/*
 * Stores a grid's rows as small records that point into a shared name arena and a folder list, and
 * builds the cell texts when they are asked for. Two bits per column in a row say whether its text
 * is empty, a blank, derived from the record, or kept in a hash keyed by row and column. Whatever
 * moves, replaces or drops a row must therefore keep record, bits and hash in step. Sorting goes
 * through gather(), which builds the new records without touching the old ones, and then
 * arrange(), which puts them in place and moves the texts in the hash.
 */
#include "GridRows.h"

#include "system/Threads.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>
#include <vector>

// 1234 gives eight spaces and "1234", so sizes of up to 12 characters line up and also sort by
// their text.
QString PadSizeText(std::int64_t n)
{
    return QString::number(n).rightJustified(12, u' ');
}

GridRows::GridRows(int columns)
    : m_columns(columns)
    , m_rows(1)
{
}

// Texts in the hash are dropped along with their rows; otherwise they would show again when the
// grid grows back. Names of dropped rows stay in the arena until it is cleared as a whole.
void GridRows::setRowCount(int rows)
{
    rows = std::max(1, rows);
    if (rows < rowCount()) {
        m_custom.removeIf([rows](const std::pair<const quint64 &, QString &> &entry) {
            return int(entry.first >> 8) >= rows;
        });
    }
    m_rows.resize(std::size_t(rows));
    if (rows == 1 && m_rows[0].nameLength == 0 && m_rows[0].folder == NoFolder) {
        // Nothing refers to the arena any more: a new scan starts afresh.
        m_names.clear();
        m_folders.clear();
        m_facts.clear();
        m_ownFacts = {};
    }
}

// Only capacity changes here, so if the second reservation fails, rows and names are still as they
// were.
void GridRows::reserve(std::size_t rows, qsizetype nameBytes)
{
    // Grown by half at least, so that batch after batch costs no more than one growth.
    if (rows > m_rows.capacity())
        m_rows.reserve(std::max(rows, m_rows.capacity() + m_rows.capacity() / 2));
    // With 1000 bytes held and full, a request for 10 more reserves 1500, not 1010.
    if (m_names.size() + nameBytes > m_names.capacity())
        m_names.reserve(std::max(m_names.size() + nameBytes, m_names.capacity() + m_names.capacity() / 2));
}

// Clears the column's two bits, then sets them: Derived in column 2 is 3 << 4, or 0x30. The column
// must be 0 to 3, as the byte has no bits for later ones.
void GridRows::setKind(Row &row, int column, Kind kind)
{
    row.kinds = std::uint8_t((row.kinds & ~(3 << (2 * column))) | (kind << (2 * column)));
}

// Works on bytes, so the bytes of a UTF-8 letter beyond ASCII, all 0x80 or above, stay as they
// are.
QByteArray GridRows::lowerAZ(QByteArray bytes)
{
    for (char &c : bytes) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return bytes;
}

QByteArray GridRows::trimmedControls(const QByteArray &bytes)
{
    // The casts to unsigned matter: where char is signed, bytes from 0x80 up would count as
    // negative and be trimmed. Text made up of such low characters alone ends with both bounds
    // equal and gives an empty result.
    qsizetype from = 0, to = bytes.size();
    while (from < to && quint8(bytes[from]) <= 32)
        ++from;
    while (to > from && quint8(bytes[to - 1]) <= 32)
        --to;
    return bytes.mid(from, to - from);
}

// Joins folder and name with nothing between them, so a separator must already be part of the
// folder's text.
QByteArray GridRows::rawPath(const Row &row) const
{
    QByteArray path;
    if (row.folder != NoFolder)
        path = m_folders[qsizetype(row.folder)];
    path.append(m_names.constData() + row.name, row.nameLength);
    return path;
}

QByteArray GridRows::cellBytes(int column, int row) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    const Row &r = m_rows[std::size_t(row)];
    // Columns past 3 have no bits in the row; a text missing from the hash reads as empty.
    if (column > 3)
        return m_custom.value(customKey(row, column)).toUtf8();
    switch (kind(r, column)) {
    case Empty:
        return {};
    case Blank:
        return QByteArrayLiteral(" ");
    case Custom:
        return m_custom.value(customKey(row, column)).toUtf8();
    case Derived:
        break;
    }
    switch (column) {
    case 0:
        // The deleted mark comes first and its text is not trimmed, so the space at its end stays.
        return r.deleted ? QByteArray("Deleted ") : trimmedControls(lowerAZ(rawPath(r)));
    case 1:
        return PadSizeText(r.size).toLatin1();
    case 2:
        return QByteArray::number(r.number);
    default:
        return {};
    }
}

// Gives the same bytes as cellBytes() for column 0, but writes a file's path straight into the
// buffer and edits it there. The row is not checked and must exist.
void GridRows::appendText0(int row, BigVector<char> &out) const
{
    const Row &r = m_rows[std::size_t(row)];
    if (kind(r, 0) != Derived || r.deleted) {
        const QByteArray text = cellBytes(0, row);
        out.append(text.constData(), std::size_t(text.size()));
        return;
    }
    const std::size_t start = out.size();
    if (r.folder != NoFolder) {
        const QByteArray &folder = m_folders[qsizetype(r.folder)];
        out.append(folder.constData(), std::size_t(folder.size()));
    }
    out.append(m_names.constData() + r.name, r.nameLength);
    for (std::size_t i = start; i < out.size(); ++i) {
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = char(out[i] - 'A' + 'a');
    }
    // Trimmed of characters of code 32 or below at both ends.
    std::size_t from = start;
    while (from < out.size() && static_cast<unsigned char>(out[from]) <= 32)
        ++from;
    std::size_t to = out.size();
    while (to > from && static_cast<unsigned char>(out[to - 1]) <= 32)
        --to;
    // The tail is cut before the head is removed, while both positions still hold. If everything
    // was trimmed, the buffer is back at its old length.
    out.resize(to);
    out.erase(start, from - start);
}

// A text from the hash is returned as it was set, with no trip through UTF-8. A file name that is
// not valid UTF-8 gets replacement characters here; cellBytes() keeps its bytes.
QString GridRows::cell(int column, int row) const
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < m_columns
        && (column > 3 || kind(m_rows[std::size_t(row)], column) == Custom))
        return m_custom.value(customKey(row, column));
    return QString::fromUtf8(cellBytes(column, row));
}

void GridRows::setCell(int column, int row, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return;
    Row &r = m_rows[std::size_t(row)];
    const quint64 key = customKey(row, column);
    // The old text goes first, whatever the new one is, so no entry is left behind a cell that has
    // become empty, blank or derived.
    m_custom.remove(key);
    if (column > 3) {
        if (!text.isEmpty())
            m_custom.insert(key, text);
        return;
    }
    if (column == 0) { // the row no longer shows a file
        r.folder = NoFolder;
        r.nameLength = 0;
        r.deleted = false;
    }
    if (text.isEmpty()) {
        setKind(r, column, Empty);
    } else if (text == QLatin1String(" ")) {
        // A single space and "Deleted " are stored as bits alone, which keeps the hash small when
        // many rows are marked.
        setKind(r, column, Blank);
    } else if (column == 0 && text == DeletedText) {
        r.deleted = true;
        setKind(r, column, Derived);
    } else {
        setKind(r, column, Custom);
        m_custom.insert(key, text);
    }
}

// Compares with the last folder only, so files must come folder by folder to share an entry: A, A,
// B, A gives 0, 0, 1, 2. The folder list and the facts grow together, as one index serves both.
std::uint32_t GridRows::addFolder(const QByteArray &folder, const QByteArray &below)
{
    if (!m_folders.isEmpty() && m_folders.back() == folder && m_facts.back().below == below)
        return std::uint32_t(m_folders.size() - 1);
    m_folders.append(folder);
    m_facts.push_back({below, 0, 0});
    return std::uint32_t(m_folders.size() - 1);
}

// Rows without a folder share one set of facts, so they must all come from the same listed folder
// for their identities to hold.
GridRows::FolderFacts &GridRows::factsOf(std::uint32_t folder)
{
    return folder == NoFolder ? m_ownFacts : m_facts[folder];
}

const GridRows::FolderFacts &GridRows::factsOf(std::uint32_t folder) const
{
    return folder == NoFolder ? m_ownFacts : m_facts[folder];
}

void GridRows::setFileRow(int row, std::uint32_t folder, const QByteArray &name, std::int64_t size,
                          std::int64_t number)
{
    if (row < 0 || row >= rowCount())
        return;
    // Texts past column 3 are left alone; they do not belong to the file.
    for (int column = 0; column < std::min(m_columns, 4); ++column)
        m_custom.remove(customKey(row, column));
    Row &r = m_rows[std::size_t(row)];
    r.folder = folder;
    // The name is added at the arena's end even when the row had one before; the old bytes stay
    // there unused. Names are cut at 65535 bytes, the most the length field holds.
    r.name = std::uint32_t(m_names.size());
    r.nameLength = std::uint16_t(std::min<qsizetype>(name.size(), 0xFFFF));
    m_names.append(name.constData(), r.nameLength);
    r.size = size;
    // Cleared so that the file which was in this row before does not lend its identity to the new
    // one.
    r.inode = 0;
    r.stamp = 0;
    r.deleted = false;
    r.kinds = 0;
    setKind(r, 0, Derived);
    setKind(r, 1, Derived);
    // A number outside 32 bits is kept as text: 3000000000 goes into the hash, and column 2
    // becomes Custom.
    if (number >= INT32_MIN && number <= INT32_MAX) {
        r.number = std::int32_t(number);
        setKind(r, 2, Derived);
    } else {
        setKind(r, 2, Custom);
        m_custom.insert(customKey(row, 2), QString::number(number));
    }
}

void GridRows::appendFileRow(std::uint32_t folder, const char *name, std::size_t length, std::int64_t size,
                             std::int32_t number, const FileSystem::Identity &identity)
{
    // What may run out of memory comes first, and is taken back when the
    // row cannot be had: a row is added whole or not at all.
    const auto nameAt = std::uint32_t(m_names.size());
    const auto nameLength = std::uint16_t(std::min<std::size_t>(length, 0xFFFF));
    m_names.append(name, nameLength);
    // A grid after blankCells() does not count as empty here, since its blank cells have bits set;
    // the file then goes into a new row.
    const bool firstRow = m_rows.size() == 1 && m_rows[0].kinds == 0 && m_custom.isEmpty();
    if (!firstRow) {
        try {
            m_rows.emplace_back();
        } catch (const std::bad_alloc &) {
            // Takes the name back out, so the arena ends where it did before the call, and lets
            // the caller see the failure.
            m_names.truncate(nameAt);
            throw;
        }
    }
    Row &r = m_rows.back();
    r.folder = folder;
    r.name = nameAt;
    r.nameLength = nameLength;
    r.size = size;
    r.inode = identity.inode;
    r.stamp = identity.stamp;
    r.number = number;
    r.deleted = false;
    r.kinds = 0;
    // The files of one folder were read in one folder.
    if (identity.known()) {
        FolderFacts &facts = factsOf(folder);
        facts.device = identity.device;
        facts.inode = identity.folder;
    }
    setKind(r, 0, Derived);
    setKind(r, 1, Derived);
    setKind(r, 2, Derived);
}

// The row count stays, and so do texts past column 3. With no row left that refers to a name or
// folder, the arena and the lists can be emptied too.
void GridRows::blankCells()
{
    const int columns = std::min(m_columns, 4);
    for (Row &r : m_rows) {
        r = Row{};
        for (int column = 0; column < columns; ++column)
            setKind(r, column, Blank);
    }
    m_custom.removeIf([](const std::pair<const quint64 &, QString &> &entry) { return (entry.first & 0xFF) < 4; });
    m_names.clear();
    m_folders.clear();
    m_facts.clear();
    m_ownFacts = {};
}

// With folder "/a/", below "sub/" and name "X.txt" this gives "/a/sub/X.txt", while column 0 shows
// "/a/x.txt". Case and outer blanks are kept, as the file cannot be found by the shown text.
QByteArray GridRows::fileName(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row &r = m_rows[std::size_t(row)];
    if (kind(r, 0) != Derived || r.deleted || (r.nameLength == 0 && r.folder == NoFolder))
        return {};
    if (r.folder == NoFolder || m_facts[r.folder].below.isEmpty())
        return rawPath(r);
    return m_folders[qsizetype(r.folder)] + m_facts[r.folder].below
        + QByteArray(m_names.constData() + r.name, r.nameLength);
}

// Put together from two places: device and folder inode are stored once per folder, the file's own
// inode and stamp in its row.
FileSystem::Identity GridRows::identity(int row) const
{
    if (row < 0 || row >= rowCount() || fileName(row).isEmpty())
        return {};
    const Row &r = m_rows[std::size_t(row)];
    const FolderFacts &facts = factsOf(r.folder);
    return {facts.device, r.inode, facts.inode, r.stamp};
}

bool GridRows::hasSize(int row) const
{
    return row >= 0 && row < rowCount() && kind(m_rows[std::size_t(row)], 1) == Derived;
}

// 0 stands for an empty file as well as for no size; hasSize() tells them apart.
std::int64_t GridRows::size(int row) const
{
    return hasSize(row) ? m_rows[std::size_t(row)].size : 0;
}

// Both rows must exist; they are not checked.
void GridRows::swapFirstColumns(int a, int b)
{
    if (a == b)
        return;
    Row &ra = m_rows[std::size_t(a)];
    Row &rb = m_rows[std::size_t(b)];
    // Columns 0 and 1 and the file behind them move; columns 2 and 3 stay.
    const std::uint8_t keep = 0xF0;
    const std::uint8_t kindsA = ra.kinds, kindsB = rb.kinds;
    std::swap(ra.size, rb.size);
    std::swap(ra.inode, rb.inode);
    std::swap(ra.stamp, rb.stamp);
    std::swap(ra.name, rb.name);
    std::swap(ra.folder, rb.folder);
    std::swap(ra.nameLength, rb.nameLength);
    std::swap(ra.deleted, rb.deleted);
    // The low four bits belong to columns 0 and 1. With 0x3F in a and 0x55 in b, a becomes 0x35
    // and b 0x5F.
    ra.kinds = std::uint8_t((kindsA & keep) | (kindsB & ~keep));
    rb.kinds = std::uint8_t((kindsB & keep) | (kindsA & ~keep));
    if (m_custom.isEmpty())
        return;
    for (int column : {0, 1}) {
        const auto ka = customKey(a, column), kb = customKey(b, column);
        // Both texts are taken out before either is put back, so neither overwrites the other. A
        // null result means there was none, as empty texts are never stored.
        const QString ta = m_custom.take(ka), tb = m_custom.take(kb);
        if (!tb.isNull())
            m_custom.insert(ka, tb);
        if (!ta.isNull())
            m_custom.insert(kb, ta);
    }
}

// For from = {2, 0, 1}, position 0 gets the file of row 2 but keeps the number and the upper kind
// bits of row 0. Positions past the end of the order keep their own row.
GridRows::Gathered GridRows::gather(const BigVector<std::int32_t> &from, const std::atomic<std::size_t> *decided) const
{
    // Gathered into new rows, each row's columns 2 and 3 kept where they are.
    const std::size_t n = m_rows.size(), count = std::min(from.size(), n);
    Gathered gathered;
    gathered.rows = BigVector<Row>::forOverwrite(n);
    BigVector<Row> &after = gathered.rows;
    // Positions from `begin` to `end`, of which those below `ready` are final.
    auto gatherPart = [&](std::size_t begin, std::size_t end, std::size_t ready) {
        // A sort's order reads the rows all over memory: each is asked for
        // a few rows ahead, so that the reads overlap instead of queueing.
        constexpr std::size_t Ahead = 16;
        for (std::size_t p = begin; p < end; ++p) {
            // Looking ahead stops at the final positions: entries beyond them may still be being
            // written by the sorting thread.
            if (p + Ahead < std::min(count, ready))
                __builtin_prefetch(&m_rows[std::size_t(from[p + Ahead])]);
            const Row &stays = m_rows[p];
            Row &r = after[p];
            r = m_rows[p < count ? std::size_t(from[p]) : p];
            r.number = stays.number;
            r.kinds = std::uint8_t((stays.kinds & 0xF0) | (r.kinds & 0x0F));
        }
    };
    if (decided) {
        // Behind the order as it is decided.
        for (std::size_t p = 0; p < n;) {
            // The acquiring load pairs with a releasing store by the thread that writes the order,
            // which makes the entries below the count visible here. Each round handles only the
            // newly decided stretch.
            const std::size_t ready = std::min(n, decided->load(std::memory_order_acquire));
            if (ready <= p) {
                std::this_thread::yield();
                continue;
            }
            gatherPart(p, ready, ready);
            p = ready;
        }
        return gathered;
    }
    // A large grid's second half on another core, when one is to be had.
    std::thread helper;
    std::size_t half = n;
    if (n >= 100'000) {
        // The halves write separate rows and only read the shared ones, so they need no lock. The
        // helper uses this call's locals by reference and must be joined before the return. If no
        // thread can be had, this one does all the rows.
        helper = Threads::tryStart([&gatherPart, n] { gatherPart(n / 2, n, n); });
        if (helper.joinable())
            half = n / 2;
    }
    gatherPart(0, half, n);
    if (helper.joinable())
        helper.join();
    return gathered;
}

// Needs the same order that gather() was given, or the texts set by hand would end up on other
// rows than their records.
void GridRows::arrange(const BigVector<std::int32_t> &from, Gathered gathered)
{
    m_rows.swap(gathered.rows);
    // Texts set by hand in columns 0 and 1 move with their rows. There are
    // few of them, if any: only their rows are looked for in the order.
    QList<quint64> handSet;
    for (auto text = m_custom.cbegin(); text != m_custom.cend(); ++text) {
        if ((text.key() & 0xFF) <= 1)
            handSet.append(text.key());
    }
    if (handSet.isEmpty())
        return;
    const std::size_t count = std::min(from.size(), m_rows.size());
    // One flag per old row spares two hash lookups for each position whose row has no text set by
    // hand.
    std::vector<bool> hasText(m_rows.size());
    for (const quint64 key : handSet) {
        if (std::size_t(key >> 8) < hasText.size())
            hasText[std::size_t(key >> 8)] = true;
    }
    // Collected apart from the hash, because a text written to its new place at once could replace
    // one not yet read.
    QHash<quint64, QString> moved;
    for (std::size_t p = 0; p < count; ++p) {
        const std::size_t q = std::size_t(from[p]);
        if (q == p || !hasText[q])
            continue;
        for (int column : {0, 1}) {
            const auto text = m_custom.constFind(customKey(int(q), column));
            if (text != m_custom.cend())
                moved.insert(customKey(int(p), column), *text);
        }
    }
    // Old places are cleared before the moved texts go in, as a new place may be another text's
    // old one. For from = {1, 0}, a text in row 1, column 0 has key 256: it is collected under key
    // 0, 256 is removed, then 0 is inserted. Rows that stayed put keep their entries.
    for (const quint64 key : handSet) {
        const std::size_t p = std::size_t(key >> 8);
        if (p < from.size() && std::size_t(from[p]) != p)
            m_custom.remove(key);
    }
    m_custom.insert(moved);
}
