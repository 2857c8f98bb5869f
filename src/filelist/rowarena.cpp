#include "filelist/rowarena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
/// The first chunk is small, so that a folder of a few files costs little; each next one doubles up
/// to the largest, a few large pages.
constexpr size_t kFirstChunk = 64 * 1024;
constexpr size_t kLargestChunk = 8 * 1024 * 1024;
constexpr size_t kLargePage = 2 * 1024 * 1024;

std::atomic<size_t> g_mappedBytes{0};

/// `size` bytes (whole large pages) that start on a large page, straight from the system; null when
/// it has none to give. Mapped with a large page to spare, then trimmed to the aligned span, so that
/// the chunk takes no more address space than its size (an aligned block from the heap would take a
/// large page more).
char* MapLargeChunk(size_t size)
{
#if defined(__linux__)
    const size_t span = size + kLargePage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto begin = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (begin + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    const uintptr_t end = start + size;
    if (start > begin)
        munmap(mapped, start - begin);
    if (begin + span > end)
        munmap(reinterpret_cast<void*>(end), begin + span - end);
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system has no large pages to give, the chunk keeps small ones.
    madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<char*>(start);
#else
    static_cast<void>(size);
    return nullptr;
#endif
}
} // namespace

size_t CRowArena::MappedBytes()
{
    return g_mappedBytes.load(std::memory_order_relaxed);
}

CRowArena::~CRowArena()
{
    for (const Chunk& chunk : m_chunks) {
        if (!chunk.mapped) {
            std::free(chunk.base);
            continue;
        }
#if defined(__linux__)
        munmap(chunk.base, chunk.size);
#endif
        g_mappedBytes.fetch_sub(chunk.size, std::memory_order_relaxed);
    }
}

void CRowArena::AddChunk(size_t atLeast)
{
    size_t size = m_chunks.empty() ? kFirstChunk : std::min(m_chunks.back().size * 2, kLargestChunk);
    size = std::max(size, atLeast);
    // Chunks of whole large pages start on one, so that all of them may be large pages; smaller
    // ones come from the heap.
    const bool large = size >= kLargePage;
    if (large)
        size = (size + kLargePage - 1) / kLargePage * kLargePage;
    char* base = large ? MapLargeChunk(size) : nullptr;
    const bool mapped = base != nullptr;
    if (!mapped)
        base = static_cast<char*>(std::malloc(size));
    if (base == nullptr)
        throw std::bad_alloc();
    if (mapped)
        g_mappedBytes.fetch_add(size, std::memory_order_relaxed);
    m_chunks.push_back({base, size, mapped});
    m_used = 0;
    m_reserved += size;
}

void* CRowArena::Allocate(size_t bytes, size_t alignment)
{
    if (!m_chunks.empty()) {
        const size_t at = (m_used + alignment - 1) & ~(alignment - 1);
        if (at + bytes <= m_chunks.back().size) {
            m_used = at + bytes;
            return m_chunks.back().base + at;
        }
    }
    AddChunk(bytes);
    m_used = bytes;
    return m_chunks.back().base;
}

void CRowArena::Trim()
{
#if defined(__linux__)
    if (m_chunks.empty() || !m_chunks.back().mapped)
        return;
    Chunk& last = m_chunks.back();
    const size_t page = 4096;
    const size_t keep = (m_used + page - 1) & ~(page - 1);
    if (keep == 0 || keep >= last.size)
        return;
    munmap(last.base + keep, last.size - keep);
    g_mappedBytes.fetch_sub(last.size - keep, std::memory_order_relaxed);
    m_reserved -= last.size - keep;
    last.size = keep;
#endif
}

void CRowArena::Rewind(const Mark& mark)
{
    // Only the last chunk is ever filled: when chunks were added since the mark, all of the last
    // one was taken since; what the mark's chunk had left stays unused.
    if (mark.chunk == m_chunks.size())
        m_used = std::min(m_used, mark.used);
    else
        m_used = 0;
}
