#include "SortGrid.h"

#include "storage/SortRanks.h"
#include "ui/GridRows.h"
#include "ui/TStringGrid.h"

#include <climits>

namespace {

// A tournament tree over the grid's positions. Each leaf holds the rank of
// the row standing there; each inner node the position that wins among its
// leaves under the pass's rule (smallest or largest rank, and the tie rule).
class Tournament
{
public:
    enum class Rule { LowestOfSmallest, HighestOfSmallest, HighestOfLargest };

    Tournament(std::vector<std::int32_t> ranks, Rule rule)
        : m_rank(std::move(ranks))
        , m_rule(rule)
    {
        const std::size_t n = m_rank.size();
        m_leaves = 1;
        while (m_leaves < n)
            m_leaves *= 2;
        m_tree.assign(2 * m_leaves, -1);
        for (std::size_t p = 0; p < n; ++p)
            m_tree[m_leaves + p] = std::int32_t(p);
        for (std::size_t node = m_leaves - 1; node >= 1; --node)
            m_tree[node] = winner(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    std::int32_t best() const { return m_tree[1]; }

    // The rows at positions a and b changed places.
    void exchange(std::int32_t a, std::int32_t b)
    {
        std::swap(m_rank[std::size_t(a)], m_rank[std::size_t(b)]);
        replay(b);
    }

    // Position p holds its final row and leaves the contest.
    void retire(std::int32_t p)
    {
        m_tree[m_leaves + std::size_t(p)] = -1;
        replay(p, false);
    }

private:
    bool better(std::int32_t p, std::int32_t q) const
    {
        const std::int32_t rp = m_rank[std::size_t(p)], rq = m_rank[std::size_t(q)];
        switch (m_rule) {
        case Rule::LowestOfSmallest: // ascending with "<=": the last equal row wins
            return rp < rq || (rp == rq && p > q);
        case Rule::HighestOfSmallest: // ascending with "<": the first equal row wins
            return rp < rq || (rp == rq && p < q);
        case Rule::HighestOfLargest: // descending with ">": the first equal row wins
            return rp > rq || (rp == rq && p < q);
        }
        return false;
    }

    std::int32_t winner(std::int32_t p, std::int32_t q) const
    {
        if (p < 0)
            return q;
        if (q < 0)
            return p;
        return better(p, q) ? p : q;
    }

    void replay(std::int32_t p, bool setLeaf = true)
    {
        std::size_t node = m_leaves + std::size_t(p);
        if (setLeaf)
            m_tree[node] = p;
        for (node /= 2; node >= 1; node /= 2)
            m_tree[node] = winner(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    std::vector<std::int32_t> m_rank;
    Rule m_rule;
    std::size_t m_leaves = 1;
    std::vector<std::int32_t> m_tree;
};

const QString CancelledText = QStringLiteral("Orvo File Sort has been Cancelled");

} // namespace

bool SortRows(GridRows &rows, quint8 SortKey, bool descending, SortControl *cancellable)
{
    if (cancellable)
        cancellable->SearchBusy = true;
    const int n = rows.rowCount();
    if (n < 2) {
        if (cancellable)
            cancellable->SearchBusy = false;
        return false;
    }
    const unsigned key = SortKey <= 4 ? SortKey : 0;
    const Tournament::Rule rule = descending ? Tournament::Rule::HighestOfLargest
        : key <= 1                           ? Tournament::Rule::LowestOfSmallest
                                             : Tournament::Rule::HighestOfSmallest;
    Tournament tournament(sortRanks(rows, key), rule);

    for (int i = 0; i < n; ++i) {
        if (cancellable) {
            if (cancellable->poll)
                cancellable->poll();
            if (cancellable->CancelRequested) {
                if (cancellable->message)
                    cancellable->message(CancelledText);
                cancellable->SearchBusy = false;
                cancellable->CancelRequested = false;
                return false;
            }
        }
        const std::int32_t best = tournament.best();
        if (best != i) {
            rows.swapFirstColumns(i, best);
            tournament.exchange(i, best);
        }
        tournament.retire(i);
    }
    if (cancellable)
        cancellable->SearchBusy = false;
    return true;
}

void SortGrid(TStringGrid &grid, quint8 SortKey, bool descending, SortControl *cancellable)
{
    if (SortRows(grid.rows(), SortKey, descending, cancellable))
        grid.repaintNow();
}
