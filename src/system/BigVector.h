#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// Bytes for a BigVector: from the heap while small; mapped from the system
// once large, so that growing moves pages instead of copying them, and
// freeing gives them back at once. The heap would keep every smaller block
// that a grid growing to a million rows leaves behind.
namespace BigMemory {

// The bytes a block asked for `bytes` has: mapped blocks come in whole
// huge pages.
std::size_t rounded(std::size_t bytes);
// A block of `bytes` (as rounded) holding the first `size` bytes of `old` (a block of
// `oldBytes`, or null), which is given up. Throws std::bad_alloc, with `old`
// untouched, when the memory is not to be had.
void *grow(void *old, std::size_t oldBytes, std::size_t size, std::size_t bytes);
void release(void *block, std::size_t bytes);
// What the mapped blocks hold now, which the heap's own figures leave out.
// Blocks given up are kept two seconds for the next that asks, then given
// back to the system on a thread of their own; they do not count here.
std::size_t mapped();
// Gives every kept block back now, and waits for those on their way back.
void settle();

} // namespace BigMemory

// A vector of plain values, for what a file list keeps a row of: it may
// hold a million rows.
template <typename T>
class BigVector
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    BigVector() = default;
    explicit BigVector(std::size_t size) { resize(size); }
    // `size` values left as the memory has them, for code that writes every one.
    static BigVector forOverwrite(std::size_t size)
    {
        BigVector values;
        values.reserve(size);
        values.m_size = size;
        return values;
    }
    BigVector(BigVector &&other) noexcept { swap(other); }
    BigVector &operator=(BigVector &&other) noexcept
    {
        BigVector gone(std::move(other));
        swap(gone);
        return *this;
    }
    BigVector(const BigVector &other)
    {
        reserve(other.m_size);
        std::copy(other.begin(), other.end(), m_data);
        m_size = other.m_size;
    }
    BigVector &operator=(const BigVector &other)
    {
        BigVector copy(other);
        swap(copy);
        return *this;
    }
    ~BigVector() { BigMemory::release(m_data, bytes()); }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }

    T &operator[](std::size_t i) { return m_data[i]; }
    const T &operator[](std::size_t i) const { return m_data[i]; }
    T &back() { return m_data[m_size - 1]; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }

    void reserve(std::size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        if (capacity > std::size_t(-1) / 2 / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = BigMemory::rounded(capacity * sizeof(T));
        m_data = static_cast<T *>(BigMemory::grow(m_data, this->bytes(), m_size * sizeof(T), bytes));
        m_capacity = bytes / sizeof(T);
    }
    // New values are T{}.
    void resize(std::size_t size)
    {
        if (size > m_capacity)
            reserve(std::max(size, m_capacity + m_capacity / 2));
        for (std::size_t i = m_size; i < size; ++i)
            new (m_data + i) T{};
        m_size = size;
    }
    T &emplace_back()
    {
        resize(m_size + 1);
        return back();
    }
    void push_back(const T &value)
    {
        const T copy = value; // `value` may lie in the block that moves
        emplace_back() = copy;
    }
    // `values` lie elsewhere: the block may move.
    void append(const T *values, std::size_t count)
    {
        if (m_size + count > m_capacity)
            reserve(std::max(m_size + count, m_capacity + m_capacity / 2));
        std::copy(values, values + count, m_data + m_size);
        m_size += count;
    }
    // The values from `at` on give way to those after them.
    void erase(std::size_t at, std::size_t count)
    {
        std::copy(m_data + at + count, m_data + m_size, m_data + at);
        m_size -= count;
    }
    void swap(BigVector &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    std::size_t bytes() const { return BigMemory::rounded(m_capacity * sizeof(T)); }

    T *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
