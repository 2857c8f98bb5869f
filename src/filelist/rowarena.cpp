#include "filelist/rowarena.h"

#include <algorithm>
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
} // namespace

CRowArena::~CRowArena()
{
    for (const Chunk& chunk : m_chunks)
        std::free(chunk.base);
}

void CRowArena::AddChunk(size_t atLeast)
{
    size_t size = m_chunks.empty() ? kFirstChunk : std::min(m_chunks.back().size * 2, kLargestChunk);
    size = std::max(size, atLeast);
    // Chunks of whole large pages start on one, so that all of them may be large pages. They come
    // from malloc, so that the heap's figures count them like every other record.
    const bool large = size >= kLargePage;
    if (large)
        size = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* base = large ? std::aligned_alloc(kLargePage, size) : std::malloc(size);
    if (base == nullptr)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where the system has no large pages to give, the chunk keeps small ones.
    if (large)
        madvise(base, size, MADV_HUGEPAGE);
#endif
    m_chunks.push_back({static_cast<char*>(base), size});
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

void CRowArena::Rewind(const Mark& mark)
{
    // Only the last chunk is ever filled: when chunks were added since the mark, all of the last
    // one was taken since; what the mark's chunk had left stays unused.
    if (mark.chunk == m_chunks.size())
        m_used = std::min(m_used, mark.used);
    else
        m_used = 0;
}
