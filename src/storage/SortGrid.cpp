#include "SortGrid.h"

#include "storage/KeyOrder.h"
#include "ui/GridRows.h"
#include "ui/TStringGrid.h"

#include "system/Threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace {

const QString CancelledText = QStringLiteral("Orvo File Sort has been Cancelled");

// The passes of the selection sort, played on row numbers. A pass places the
// row that wins among those not yet placed; every row of a smaller key (or a
// larger one, descending) is placed before any of a run of equal keys, so the
// runs are placed one after the other, and within a run only the tie rule
// decides. That needs no search: the run's members are found at their
// positions when the run begins.
class Passes
{
public:
    explicit Passes(std::size_t n)
        : m_rowAt(BigVector<std::int32_t>::forOverwrite(n))
        , m_position(BigVector<std::int32_t>::forOverwrite(n))
    {
        for (std::size_t p = 0; p < n; ++p)
            m_rowAt[p] = m_position[p] = std::int32_t(p);
    }

    // The row now at each position, as the original row number.
    const BigVector<std::int32_t> &arrangement() const { return m_rowAt; }

    std::int32_t position(std::int32_t row) const { return m_position[std::size_t(row)]; }

    // What a pass a few runs ahead will read, fetched now: first where its
    // row stands, then (once that is at hand) that place, and the row at
    // `at`, which the pass moves. The passes would otherwise wait on each of
    // those reads in turn; they take a fifth less time.
    void prefetchRow(std::int32_t row) const { __builtin_prefetch(&m_position[std::size_t(row)]); }
    void prefetchPlaces(std::int32_t row, std::size_t at) const
    {
        __builtin_prefetch(&m_rowAt[std::size_t(m_position[std::size_t(row)])], 1);
        if (at < m_rowAt.size())
            __builtin_prefetch(&m_position[std::size_t(m_rowAt[at])], 1);
    }

    // Pass `i` takes the row at position p: the rows at i and p change places.
    void take(std::int32_t i, std::int32_t p)
    {
        if (i == p)
            return;
        std::swap(m_rowAt[std::size_t(i)], m_rowAt[std::size_t(p)]);
        m_position[std::size_t(m_rowAt[std::size_t(i)])] = i;
        m_position[std::size_t(m_rowAt[std::size_t(p)])] = p;
    }

private:
    BigVector<std::int32_t> m_rowAt;
    BigVector<std::int32_t> m_position;
};

} // namespace

bool SortRows(GridRows &rows, quint8 SortKey, bool descending, SortControl *cancellable)
{
    if (cancellable)
        cancellable->SearchBusy = true;
    // Not busy any more however it ends, out of memory too.
    const std::unique_ptr<SortControl, void (*)(SortControl *)> idle(cancellable, [](SortControl *control) {
        if (control)
            control->SearchBusy = false;
    });
    const int n = rows.rowCount();
    if (n < 2)
        return false;
    const unsigned key = SortKey <= 4 ? SortKey : 0;
    // Ascending by keys 0 and 1 ("<=") the equal row lowest in the grid wins
    // a pass; otherwise ("<", ">") the highest.
    const bool lowestWins = !descending && key <= 1;
    const KeyOrder order = KeyOrder::of(rows, key);
    Passes passes{std::size_t(n)};

    // A large grid's rows are gathered into their new order on another core
    // while the passes decide it: a position is final once its pass is done.
    std::atomic<std::size_t> decided{0};
    std::optional<GridRows::Gathered> gathered;
    std::exception_ptr gatherFailed;
    std::thread gathering;
    if (n >= 50'000) {
        gathering = Threads::tryStart([&] {
            try {
                gathered = rows.gather(passes.arrangement(), &decided);
            } catch (...) {
                gatherFailed = std::current_exception();
            }
        });
    }
    // However the passes end (run through, cancelled, out of memory), the
    // gathering ends with them.
    struct Ending
    {
        std::atomic<std::size_t> &decided;
        std::thread &gathering;
        void allDecided()
        {
            decided.store(std::size_t(-1), std::memory_order_release);
            if (gathering.joinable())
                gathering.join();
        }
        ~Ending() { allDecided(); }
    } ending{decided, gathering};

    const std::size_t runs = order.starts.size() - 1;
    std::vector<std::int32_t> members; // positions of the run's rows not yet placed, ascending
    std::int32_t i = 0;
    bool cancelled = false;
    // The first row of the run `ahead` runs after the k-th.
    const auto upcoming = [&](std::size_t k, std::size_t ahead) -> std::optional<std::int32_t> {
        if (k + ahead >= runs)
            return std::nullopt;
        const std::size_t run = descending ? runs - 1 - (k + ahead) : k + ahead;
        return order.rows[std::size_t(order.starts[run])];
    };
    constexpr std::size_t Ahead = 16;
    for (std::size_t k = 0; k < runs && !cancelled; ++k) {
        const std::size_t run = descending ? runs - 1 - k : k;
        if (const auto row = upcoming(k, Ahead))
            passes.prefetchRow(*row);
        if (const auto row = upcoming(k, Ahead / 2))
            passes.prefetchPlaces(*row, std::size_t(i) + Ahead / 2);
        members.clear();
        for (std::int32_t m = order.starts[run]; m < order.starts[run + 1]; ++m)
            members.push_back(passes.position(order.rows[std::size_t(m)]));
        std::sort(members.begin(), members.end());
        std::size_t lo = 0, hi = members.size();
        while (lo < hi) {
            if (cancellable) {
                if (cancellable->poll)
                    cancellable->poll();
                if (cancellable->CancelRequested) {
                    cancelled = true;
                    break;
                }
            }
            // Every unplaced member stands at i or below it in the grid.
            if (lowestWins) {
                const std::int32_t last = members[hi - 1];
                if (members[lo] == i && lo + 1 < hi)
                    ++lo; // the member at i moves down to where the winner stood
                else
                    --hi;
                passes.take(i, last);
            } else {
                passes.take(i, members[lo]);
                ++lo;
            }
            ++i;
            // Told in steps: a store at every pass would pull the line back
            // from the gathering core each time.
            if ((i & 4095) == 0)
                decided.store(std::size_t(i), std::memory_order_release);
        }
    }

    ending.allDecided();
    if (gatherFailed)
        std::rethrow_exception(gatherFailed);
    if (!gathered)
        gathered = rows.gather(passes.arrangement());
    rows.arrange(passes.arrangement(), std::move(*gathered));
    if (cancellable) {
        if (cancelled && cancellable->message)
            cancellable->message(CancelledText);
        cancellable->CancelRequested = false;
    }
    return !cancelled;
}

const char *const NoMemoryToSortText = "Memory ran out: the files stay in the order they were read";
const char *const NoMemoryToResortText = "Memory ran out: the files stay in their previous order";

bool SortGrid(TStringGrid &grid, quint8 SortKey, bool descending, SortControl *cancellable)
{
    try {
        if (SortRows(grid.rows(), SortKey, descending, cancellable))
            grid.repaintNow();
        return true;
    } catch (const std::bad_alloc &) {
        if (cancellable)
            cancellable->CancelRequested = false;
        return false;
    }
}
