#pragma once

#include <cstddef>
#include <vector>

/// Memory for the row records and name blocks of one listing, handed out in the order the listing
/// makes them and given back all at once when the arena is destroyed. A million rows lie in one
/// compact span instead of among everything else the heap holds; its big chunks ask the system for
/// large pages, so that a pass over the rows in sorted order (they lie anywhere in the span then)
/// waits for memory, not for the address translation of a page per row.
///
/// Not thread-safe: one thread allocates (the listing's worker); records made here are destroyed on
/// another thread, which never touches the arena. Whoever holds records made here keeps the arena
/// alive until they are destroyed (ListItemBatch and the file list model hold it with them).
class CRowArena
{
public:
    CRowArena() = default;
    ~CRowArena();
    CRowArena(const CRowArena&) = delete;
    CRowArena& operator=(const CRowArena&) = delete;

    /// `bytes` of memory aligned to `alignment` (a power of two, at most 16); never null (throws
    /// std::bad_alloc like operator new).
    void* Allocate(size_t bytes, size_t alignment);

    /// Where the next allocation goes, to give back what was allocated since with Rewind.
    struct Mark
    {
        size_t chunk = 0;
        size_t used = 0;
    };
    Mark Position() const { return {m_chunks.size(), m_chunks.empty() ? 0 : m_used}; }
    /// Gives back everything allocated since `mark` (an item the listing made and then dropped): the
    /// next allocations use it again. Whatever lies there must be destroyed already.
    void Rewind(const Mark& mark);

    /// Gives the unused end of the last chunk back to the system, whole pages of it, when the chunk
    /// came from the system: once nothing more is to be allocated, the arena holds little more than
    /// it handed out.
    void Trim();

    /// Bytes taken from the system for the arena.
    size_t ReservedBytes() const { return m_reserved; }
    /// Bytes of the big chunks of all arenas of the process, which come straight from the system
    /// and not through the heap: the heap's own figures do not count them.
    static size_t MappedBytes();

private:
    struct Chunk
    {
        char* base = nullptr;
        size_t size = 0;
        bool mapped = false; ///< straight from the system (else from the heap)
    };
    void AddChunk(size_t atLeast);

    std::vector<Chunk> m_chunks;
    size_t m_used = 0; ///< bytes used in the last chunk
    size_t m_reserved = 0;
};
