#include "filelist/newnamestore.h"

#include <algorithm>

namespace
{
/// The first chunk is small, so that a short list costs little; each next one doubles up to the
/// largest. Big chunks come straight from the system through the heap.
constexpr size_t kFirstChunkUnits = 4 * 1024;
constexpr size_t kLargestChunkUnits = 256 * 1024;
/// Left-behind slots are gathered up only once they are this many: a few rows' changes are not
/// worth a pass over the list.
constexpr size_t kMinLeftUnits = 256 * 1024;
} // namespace

char16_t* CNewNameStore::Allocate(size_t length)
{
    const size_t units = SlotUnits(length);
    if (m_chunks.empty() || m_used + units > m_chunkUnits) {
        const size_t next = m_chunks.empty() ? kFirstChunkUnits : std::min(m_chunkUnits * 2, kLargestChunkUnits);
        m_chunkUnits = std::max(next, units);
        m_chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(m_chunkUnits));
        m_used = 0;
    }
    char16_t* slot = m_chunks.back().get() + m_used;
    m_used += units;
    m_handedUnits += units;
    return slot;
}

bool CNewNameStore::WantsCompaction() const
{
    return m_leftUnits >= kMinLeftUnits && m_leftUnits * 2 > m_handedUnits;
}
