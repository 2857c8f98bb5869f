#include "engine/nameblocks.h"

#include <algorithm>

namespace
{

// Blocks start small, so that a run of a few items keeps little, and grow to a size the heap
// still hands out from its own pages.
constexpr qsizetype kFirstBlockUnits = 256;
constexpr qsizetype kLargestBlockUnits = 32 * 1024;

} // namespace

QString CNameBlocks::Add(QStringView text)
{
    // Each text is followed by a null unit, as QString::utf16() promises.
    const qsizetype units = text.size() + 1;
    if (text.isEmpty() || units > kLargestBlockUnits / 4)
        return text.toString();
    if (m_free < units)
        NewBlock();
    char16_t* const at = m_next;
    std::copy_n(text.utf16(), text.size(), at);
    at[text.size()] = u'\0';
    m_next += units;
    m_free -= units;
    // The text shares the block: one more reference to it, and its own start and length inside it.
    auto* const block = m_block.data_ptr().d_ptr();
    block->ref();
    return QString(QString::DataPointer(block, at, text.size()));
}

void CNameBlocks::NewBlock()
{
    m_blockUnits = m_blockUnits == 0 ? kFirstBlockUnits : std::min(m_blockUnits * 2, kLargestBlockUnits);
    // data() before any text shares the block: no copy. From then on the block is written only
    // through m_next, in the room no text has taken yet.
    m_block = QString(m_blockUnits, Qt::Uninitialized);
    m_next = reinterpret_cast<char16_t*>(m_block.data());
    m_free = m_block.size();
}
