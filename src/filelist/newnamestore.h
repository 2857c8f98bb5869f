#pragma once

#include <cstddef>
#include <memory>
#include <vector>

/// Room for the texts of the rows' new names that do not fit beside their names: one span of
/// UTF-16 units after another, handed out in slots of a few units more than asked for, so that a
/// new name that grows by a letter or two stays where it is. Slots are never freed one by one: a
/// slot left behind is counted, and once the store holds more of those than of live text, the
/// owner moves every live text into a fresh store (Compacted) and drops this one.
///
/// UI thread only, like the rows whose new names lie here; the store must outlive them.
class CNewNameStore
{
public:
    CNewNameStore() = default;
    CNewNameStore(const CNewNameStore&) = delete;
    CNewNameStore& operator=(const CNewNameStore&) = delete;

    /// The units a slot for a text of `length` units has.
    static constexpr size_t SlotUnits(size_t length) { return (length + 3) & ~size_t(3); }
    /// A slot of SlotUnits(`length`) units; never null (throws std::bad_alloc like operator new).
    char16_t* Allocate(size_t length);
    /// A slot for a text of `length` units is no longer used.
    void Release(size_t length) { m_leftUnits += SlotUnits(length); }
    /// Whether the slots left behind outweigh the live ones enough to make moving the live texts
    /// into a fresh store worth a pass over the rows.
    bool WantsCompaction() const;

    size_t HandedOutUnits() const { return m_handedUnits; }
    size_t LeftUnits() const { return m_leftUnits; }

private:
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    size_t m_chunkUnits = 0; ///< size of the last chunk
    size_t m_used = 0;       ///< units used in the last chunk
    size_t m_handedUnits = 0;
    size_t m_leftUnits = 0;
};
