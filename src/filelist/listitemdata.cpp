/*
 * Stores one list row compactly: its names in a single packed block, its folder texts in an object
 * shared between rows, and its rarer values in an extra block made on first need. A new name is
 * kept as the units it shares with the start and end of the name plus its own middle, which lies
 * behind the name or in an outside buffer. Rows and name blocks come from the heap or from an
 * arena, and flags in them decide who frees what. Setters of the shared texts detach first, while
 * readers of missing parts get static empty objects. MoveListItem takes a row over into another
 * arena; CopyListItem makes an independent heap row.
 */
#include "filelist/listitemdata.h"

#include "app/textfunctions.h"

#include "filelist/myersdiff.h"
#include "filelist/newnamestore.h"
#include "filelist/rowarena.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include <malloc.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A million rows are a million of these: 72 bytes is one allocation of 80 with the allocator's header.
static_assert(sizeof(void*) != 8 || sizeof(ListItemData) <= 72, "the row record grew");

// ---- CListItemNames ---------------------------------------------------------------------------------

void CListItemNames::SetOutside(Header* block, char16_t* outside)
{
    // Arena blocks are only four-byte aligned: the pointer is written as bytes.
    std::memcpy(reinterpret_cast<char*>(block) + sizeof(Header), &outside, sizeof(outside));
}

// The flags decide what is freed: a heap block goes whole, with the new name inside it, while an
// arena block stays with its arena and only a malloc'ed outside text is freed. m_block is not
// cleared, so a caller that lives on must overwrite it.
void CListItemNames::Release(Header* block)
{
    if (block == nullptr)
        return;
    if (!block->inArena)
        std::free(block);
    else if (!block->inStore)
        std::free(Outside(block));
    // A slot in a store goes with the store.
}

CListItemNames::~CListItemNames()
{
    Release(m_block);
}

// Goes through the texts instead of copying the block, so the copy gets a heap block of its own
// and does not depend on the arena or store of the other row.
CListItemNames::CListItemNames(const CListItemNames& other)
{
    if (other.m_block)
        Assign(other.Name(), other.NewName());
}

CListItemNames& CListItemNames::operator=(const CListItemNames& other)
{
    if (this != &other) {
        // The copy is complete before the old block is released: when the allocation throws, this
        // row still has its names.
        CListItemNames copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CListItemNames::CListItemNames(CListItemNames&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr))
{}

CListItemNames& CListItemNames::operator=(CListItemNames&& other) noexcept
{
    // Without this test a self-move would release the block and then keep the pointer to it.
    if (this != &other) {
        Release(m_block);
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

// The view points into the block and ends with it; a setter that replaces or reallocates the block
// makes it dangle.
QStringView CListItemNames::Name() const
{
    if (!m_block)
        return {};
    return QStringView(Units(), m_block->nameLength);
}

qsizetype CListItemNames::NewNameLength() const
{
    if (!m_block)
        return 0;
    return HasOwnNewName() ? qsizetype(m_block->newNameLength) : qsizetype(m_block->nameLength);
}

// Puts the new name together from kept start, own middle and kept end. Name "IMG_001.jpg" with new
// name "IMG_002.jpg" is held as keepFront 6, middle "2" and keepBack 4, which gives 6 + 1 + 4 = 11
// units.
void CListItemNames::AppendNewName(QString& text) const
{
    if (!HasOwnNewName()) {
        text += Name();
        return;
    }
    const QStringView name = Name();
    text += name.first(m_block->keepFront);
    text += Middle();
    text += name.last(m_block->keepBack);
}

// Returns the whole new name with as little copying as possible: the name itself, the middle, or
// the parts joined in `buffer`. The caller must keep both the row's names and the buffer unchanged
// while it uses the view.
QStringView CListItemNames::NewNameView(QString& buffer) const
{
    if (!HasOwnNewName())
        return Name();
    const QStringView middle = Middle();
    // Nothing is kept from the name, so the middle already is the whole new name.
    if (m_block->keepFront == 0 && m_block->keepBack == 0)
        return middle;
    // Written over the buffer's own room where it has one: no allocation per row of a pass.
    const size_t front = m_block->keepFront;
    const size_t back = m_block->keepBack;
    buffer.resize(qsizetype(m_block->newNameLength));
    auto* out = reinterpret_cast<char16_t*>(buffer.data());
    const char16_t* name = Units();
    std::memcpy(out, name, 2 * front);
    std::memcpy(out + front, middle.utf16(), 2 * size_t(middle.size()));
    // The kept end is counted from the end of the name, not of the new name. For "a.txt" becoming
    // "ab.txt" (front 1, middle "b", back 4) it is read from unit 5 - 4 = 1 and written at unit 1
    // + 1 = 2.
    std::memcpy(out + front + size_t(middle.size()), name + m_block->nameLength - back, 2 * back);
    return buffer;
}

QString CListItemNames::NewName() const
{
    QString text;
    if (m_block) {
        text.reserve(NewNameLength());
        AppendNewName(text);
    }
    return text;
}

namespace
{
/// Whether `count` code units at `a` and at `b` are the same. Compared here rather than by a library
/// call: the texts are a name's parts, a few units each, and this runs for every row of a recompute.
/// Blocks of eight, four or two units, the last block overlapping the one before.
inline bool SameUnits(const char16_t* a, const char16_t* b, size_t count)
{
    // `block` is passed only for its type, which sets the width. The loads go through memcpy
    // because the units need not be aligned for an integer of that width.
    const auto same = [a, b](size_t at, auto block) {
        decltype(block) x;
        decltype(block) y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x == y;
    };
    if (count >= 8) {
#if defined(__SSE2__)
        const auto eight = [a, b](size_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            // The mask has one bit for each of the 16 bytes, so 0xFFFF means that all eight units
            // match.
            return _mm_movemask_epi8(_mm_cmpeq_epi16(x, y)) == 0xFFFF;
        };
        size_t at = 0;
        for (; at + 8 <= count; at += 8)
            if (!eight(at))
                return false;
        // A rest is covered by one block that ends at the last unit. With 11 units the loop
        // compares 0 to 7 and this block 3 to 10; comparing some twice does no harm and avoids
        // reading past the end.
        return at == count || eight(count - 8);
#else
        size_t at = 0;
        for (; at + 4 <= count; at += 4)
            if (!same(at, quint64()))
                return false;
        return at == count || same(count - 4, quint64());
#endif
    }
    // Four to seven units: for five, the blocks start at 0 and at 1.
    if (count >= 4)
        return same(0, quint64()) && same(count - 4, quint64());
    if (count >= 2)
        return same(0, quint32()) && same(count - 2, quint32());
    // With a count of 0 neither pointer is read, so both may be null.
    return count == 0 || *a == *b;
}
} // namespace

// Compares piece by piece, so the new name need not be put together first. It must agree with what
// AppendNewName would build.
bool CListItemNames::NewNameIs(QStringView text) const
{
    if (!HasOwnNewName()) {
        const QStringView name = Name();
        return text.size() == name.size() && SameUnits(text.utf16(), name.utf16(), size_t(name.size()));
    }
    // Equal length has to be settled first: the offsets below count on `text` having room for the
    // front, the middle and the back.
    if (text.size() != qsizetype(m_block->newNameLength))
        return false;
    if (text.isEmpty())
        return true;
    // Three plain comparisons of code units: this runs for every row of every recompute.
    const char16_t* units = text.utf16();
    const char16_t* name = Units();
    const size_t front = m_block->keepFront;
    const size_t back = m_block->keepBack;
    const size_t size = size_t(text.size());
    const QStringView middle = Middle();
    return SameUnits(units, name, front) && SameUnits(units + size - back, name + m_block->nameLength - back, back) &&
           SameUnits(units + front, middle.utf16(), size_t(middle.size()));
}

// Tells whether `text` starts inside memory that SetNewName may write over, move or free. Only the
// start is tested, since a view lies within one buffer. std::less is used because the plain
// operators give no dependable order for pointers into different allocations.
bool CListItemNames::Holds(QStringView text) const
{
    if (!m_block || text.isEmpty())
        return false;
    const auto within = [](const void* start, size_t bytes, const void* at) {
        const auto* begin = static_cast<const char*>(start);
        return std::less_equal<const char*>()(begin, static_cast<const char*>(at)) &&
               std::less<const char*>()(static_cast<const char*>(at), begin + bytes);
    };
    // The room counts too, whether or not a new name fills it at the moment.
    if (within(m_block, HeaderBytes(m_block) + 2 * (m_block->nameLength + m_block->room), text.utf16()))
        return true;
    char16_t* const outside = Outside(m_block);
    if (outside == nullptr)
        return false;
    // The capacity of a slot follows from the length of the text in it, so the middle's length
    // must still be that of the stored text. A malloc'ed buffer is asked for its real size.
    const size_t bytes =
        m_block->inStore ? 2 * CNewNameStore::SlotUnits(size_t(Middle().size())) : malloc_usable_size(outside);
    return within(outside, bytes, text.utf16());
}

namespace
{
/// Code units of room for the new name in a block of `block`'s real size, after a name of `nameLength`.
quint32 RoomAfter(const void* block, size_t headerSize, size_t nameLength)
{
    // The allocator's rounding gives room for a longer new name at no cost: a recompute that
    // changes the new name again mostly writes it in place.
    const size_t room = (malloc_usable_size(const_cast<void*>(block)) - headerSize) / 2 - nameLength;
    // `block` must be the start of a malloc allocation, so arena blocks must not come here. With
    // 56 usable bytes, a header of 16 and a name of 8 units, the room is (56 - 16) / 2 - 8 = 12
    // units. The cap only understates the room, which costs at most an early reallocation.
    return quint32(std::min<size_t>(room, (1u << 30) - 1));
}

/// How many units `newName` keeps of the start and of the end of `name`: the new name is then
/// those, with its own text between them. Each is at most what a header holds.
std::pair<quint16, quint16> KeptUnits(QStringView name, QStringView newName)
{
    // The counts are returned as quint16. A longer common run is cut here, and the rest of it
    // simply becomes part of the middle.
    constexpr qsizetype kMost = 0xFFFF;
    const qsizetype shorter = std::min(name.size(), newName.size());
    const char16_t* a = name.utf16();
    const char16_t* b = newName.utf16();
    qsizetype front = 0;
    const qsizetype frontLimit = std::min(shorter, kMost);
    while (front < frontLimit && a[front] == b[front])
        ++front;
    qsizetype back = 0;
    // Units already counted at the front are left out, so the two parts cannot overlap in the
    // shorter text. For "aa" and "aaa" the front takes 2, the back limit is 0, and the middle is
    // the one remaining "a".
    const qsizetype backLimit = std::min(shorter - front, kMost);
    while (back < backLimit && a[name.size() - 1 - back] == b[newName.size() - 1 - back])
        ++back;
    return {quint16(front), quint16(back)};
}
} // namespace

// Replaces both texts with a fresh heap block, whatever kind of block the row had. Setting the
// name and new name together this way also takes an arena row's names out of the arena.
void CListItemNames::Assign(QStringView name, QStringView newName)
{
    // Views of the same memory are recognised first, which spares SetNames the comparison of a
    // name with itself.
    const bool own = !(newName.utf16() == name.utf16() && newName.size() == name.size()) && newName != name;
    // Two empty texts are represented by no block at all, which the readers treat as empty names.
    // An empty name with a new name still needs one.
    if (name.isEmpty() && !own) {
        Release(m_block);
        m_block = nullptr;
        return;
    }
    // A name of four billion code units would need eight gigabytes for itself alone.
    Q_ASSERT(name.size() < qsizetype(kNoNewName) && newName.size() < qsizetype(kNoNewName));
    const auto [front, back] = own ? KeptUnits(name, newName) : std::pair<quint16, quint16>{0, 0};
    const size_t nameLength = size_t(name.size());
    // Only what the name cannot supply is stored: "a.txt" becoming "ab.txt" needs 6 - 1 - 4 = 1
    // unit.
    const size_t middleLength = own ? size_t(newName.size()) - front - back : 0;
    // A fresh block: the texts may be views into the old one.
    auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + 2 * (nameLength + middleLength)));
    // Thrown before the old block is touched, so the row keeps its texts.
    if (!block)
        throw std::bad_alloc();
    block->nameLength = quint32(nameLength);
    // An own new name may be empty, with length 0. That differs from kNoNewName, which means that
    // the new name equals the name.
    block->newNameLength = own ? quint32(newName.size()) : kNoNewName;
    block->keepFront = front;
    block->keepBack = back;
    // What was asked for; the allocator's rounding is looked up once a longer text needs it.
    block->room = quint32(middleLength);
    block->inStore = 0;
    block->inArena = 0;
    // In a heap block the units follow the header directly; an arena block has the outside pointer
    // in between.
    auto* units = reinterpret_cast<char16_t*>(block + 1);
    if (nameLength)
        std::memcpy(units, name.utf16(), 2 * nameLength);
    if (middleLength)
        std::memcpy(units + nameLength, newName.utf16() + front, 2 * middleLength);
    // Comes after the copying, because `name` and `newName` may be views into this block.
    Release(m_block);
    m_block = block;
}

// Gives the row a name and drops an own new name. With an arena, the block is laid out as header,
// outside pointer, name, then whatever room the rounding leaves.
void CListItemNames::SetNames(QStringView name, CRowArena* arena)
{
    // Passing the name twice tells Assign that there is no own new name. An empty name takes no
    // arena memory.
    if (arena == nullptr || name.isEmpty()) {
        Assign(name, name);
        return;
    }
    Q_ASSERT(name.size() < qsizetype(kNoNewName));
    // Whole header units: the next block starts aligned, and the rounding is room for a new name.
    const size_t nameLength = size_t(name.size());
    const size_t header = sizeof(Header) + sizeof(char16_t*);
    // Rounds up to a multiple of the alignment. With an alignment of 4, a name of 5 units takes 10
    // bytes, rounded to 12, which leaves room for 1 unit; a name of 6 units leaves none.
    const size_t bytes = (header + 2 * nameLength + alignof(Header) - 1) & ~(alignof(Header) - 1);
    auto* block = new (arena->Allocate(bytes, alignof(Header))) Header;
    block->nameLength = quint32(nameLength);
    block->room = quint32((bytes - header) / 2 - nameLength);
    block->inArena = 1;
    SetOutside(block, nullptr);
    std::memcpy(reinterpret_cast<char*>(block) + header, name.utf16(), 2 * nameLength);
    // The name is already copied, so it may have been a view into the block released here.
    Release(m_block);
    m_block = block;
}

// Rebuilds the names in `arena`, with a middle too long for the block's room going to `store`, or
// to malloc when that is null. The old block is read throughout and released only by the final
// move assignment.
void CListItemNames::MoveInto(CRowArena& arena, CNewNameStore* store)
{
    if (!m_block)
        return;
    CListItemNames moved;
    moved.SetNames(Name(), &arena);
    if (HasOwnNewName()) {
        QString buffer;
        moved.SetNewName(NewNameView(buffer), store);
    }
    *this = std::move(moved);
}

// Copies a middle held in a slot into `store` and points the row at the copy. The old slot is not
// handed back to the store it came from. Rows whose text lies in the block or in a malloc'ed
// buffer are left as they are.
void CListItemNames::MoveStoredText(CNewNameStore& store)
{
    if (!m_block || !m_block->inStore || Outside(m_block) == nullptr)
        return;
    const QStringView middle = Middle();
    char16_t* slot = store.Allocate(size_t(middle.size()));
    // Middle() still leads to the old slot here, so the pointer may change only after this copy.
    std::memcpy(slot, middle.utf16(), 2 * size_t(middle.size()));
    SetOutside(m_block, slot);
}

// For arena blocks only, as just these have an outside pointer. Call it before newNameLength,
// keepFront or keepBack change: the size handed back to the store is worked out from the old
// middle. Without a store, a slot is merely forgotten.
void CListItemNames::DropOutside(CNewNameStore* store)
{
    char16_t* const outside = Outside(m_block);
    if (outside == nullptr)
        return;
    if (!m_block->inStore)
        std::free(outside);
    else if (store != nullptr)
        store->Release(size_t(Middle().size()));
    SetOutside(m_block, nullptr);
    m_block->inStore = 0;
}

// Changes the name but not what the new name reads as. If "a.txt" has the new name "b.txt" and the
// name becomes "b.txt", the two are equal and no own new name is left. An unchanged name keeps its
// block, while a changed one moves to the heap through Assign.
void CListItemNames::SetName(QStringView name)
{
    if (name != Name()) {
        // The new name is kept as its whole text, then taken apart again against the new name.
        const QString newName = NewName();
        Assign(name, newName);
    }
}

// Stores only the part of `newName` that the name cannot supply. The part goes into the block's
// room if it fits; otherwise an arena block uses an outside buffer and a heap block is enlarged.
// The lengths in the header stay those of the old text until the new one is written.
void CListItemNames::SetNewName(QStringView newName, CNewNameStore* store)
{
    // A row without a block has an empty name, so an empty new name changes nothing.
    if (!m_block) {
        if (!newName.isEmpty())
            Assign(QStringView(), newName);
        return;
    }
    // A view into this row's own texts is copied first: they are about to be written over.
    QString copied;
    if (Holds(newName)) {
        copied = newName.toString();
        newName = copied;
    }
    const QStringView name = Name();
    const auto [front, back] = KeptUnits(name, newName);
    // The common front spans both texts only when they are equal.
    if (front == name.size() && front == newName.size()) {
        if (!HasOwnNewName())
            return;
        // Equal again: the room of the new name is given back (the allocator shrinks the block in
        // place). A block with no more room than its allocator's rounding stays as it is.
        if (m_block->inArena)
            DropOutside(store);
        m_block->newNameLength = kNoNewName;
        m_block->keepFront = m_block->keepBack = 0;
        if (!m_block->inArena && m_block->room > 8) {
            const size_t nameLength = m_block->nameLength;
            // When realloc returns null the old block is still valid, and its header already says
            // that there is no own new name, so nothing needs undoing.
            if (void* smaller = std::realloc(m_block, sizeof(Header) + 2 * nameLength)) {
                m_block = static_cast<Header*>(smaller);
                m_block->room = RoomAfter(m_block, sizeof(Header), nameLength);
            }
        }
        return;
    }
    Q_ASSERT(newName.size() < qsizetype(kNoNewName));
    const QStringView middle = newName.sliced(front, newName.size() - front - back);
    const size_t length = size_t(middle.size());
    char16_t* target = nullptr;
    if (m_block->inArena) {
        // The block cannot grow: a text longer than its room lies outside, in a slot it already
        // has where the slot is long enough.
        char16_t* outside = Outside(m_block);
        // The header still describes the old text here, which makes this the length the present
        // slot was filled with.
        const size_t had = outside != nullptr ? size_t(Middle().size()) : 0;
        // A text that is short enough comes back into the block, and the outside buffer is given
        // up.
        if (length <= m_block->room) {
            DropOutside(store);
            target = Units() + m_block->nameLength;
        } else if (outside != nullptr && m_block->inStore && store != nullptr &&
                   length <= CNewNameStore::SlotUnits(had)) {
            target = outside;
        } else if (outside != nullptr && !m_block->inStore && malloc_usable_size(outside) >= 2 * length) {
            // A malloc'ed buffer is reused whenever its real size is enough, even if the old text
            // was shorter than the new one.
            target = outside;
        } else {
            DropOutside(store);
            if (store != nullptr) {
                target = store->Allocate(length);
                // Records who owns the buffer: Release and DropOutside call free() only when this
                // flag is 0.
                m_block->inStore = 1;
            } else {
                target = static_cast<char16_t*>(std::malloc(2 * length));
                if (!target)
                    throw std::bad_alloc();
            }
            SetOutside(m_block, target);
        }
    } else {
        // After Assign the room is only what was asked for. The real size is looked up before
        // paying for a reallocation.
        if (length > m_block->room)
            m_block->room = RoomAfter(m_block, sizeof(Header), m_block->nameLength);
        if (length > m_block->room) {
            const size_t nameLength = m_block->nameLength;
            // realloc carries the header and the name over but may move the block, so pointers and
            // views into the old one, `name` included, must not be used afterwards.
            void* larger = std::realloc(m_block, sizeof(Header) + 2 * (nameLength + length));
            if (!larger)
                throw std::bad_alloc();
            m_block = static_cast<Header*>(larger);
            m_block->room = RoomAfter(m_block, sizeof(Header), nameLength);
        }
        // Worked out only now, since the block may have moved.
        target = Units() + m_block->nameLength;
    }
    // The middle is empty when the new name only leaves something out: "a1.jpg" becoming "a.jpg"
    // keeps 1 unit in front and 4 at the back.
    if (length)
        std::memcpy(target, middle.utf16(), 2 * length);
    // These three change together and last. The middle's length is newNameLength - keepFront -
    // keepBack, so the text behind them must already be in place.
    m_block->newNameLength = quint32(newName.size());
    m_block->keepFront = front;
    m_block->keepBack = back;
}

// ---- ListItemExtra -------------------------------------------------------------------------------------

bool ListItemExtra::IsEmpty() const
{
    // A field added to ListItemExtra has to be tested here too, or a block that holds nothing but
    // that field counts as empty.
    return !metadata && newCreated == 0 && newModified == 0 && newAccessed == 0 && timeTaken == 0 &&
           newLocation.isEmpty() && timeTakenText.isEmpty() && !diffCache && cells.customText.isEmpty() &&
           cells.statusText.isEmpty() && !cells.savedTimeTakenText && !cells.customTextLoaded;
}

// ---- ListItemData ----------------------------------------------------------------------------------------

ListItemData::~ListItemData() = default;

// Makes a default row on the heap or in `arena`. Either way a unique_ptr owns it, and the arena
// must outlive that pointer.
std::unique_ptr<ListItemData> ListItemData::Create(CRowArena* arena)
{
    if (arena == nullptr)
        return std::make_unique<ListItemData>();
    auto* item = new (arena->Allocate(sizeof(ListItemData), alignof(ListItemData))) ListItemData;
    // operator delete reads this flag to know that the memory is not its own to free.
    item->m_place.inArena = true;
    return std::unique_ptr<ListItemData>(item);
}

// As a destroying delete it is called with the object still alive and has to run the destructor
// itself. Arena rows need that as well, because their members may own heap memory.
void ListItemData::operator delete(ListItemData* item, std::destroying_delete_t)
{
    // Read before the destructor runs, as the row's fields must not be read afterwards.
    const bool inArena = item->m_place.inArena;
    item->~ListItemData();
    if (!inArena)
        ::operator delete(item);
}

void ListItemData::SetNames(QStringView name, CRowArena* arena)
{
    m_names.SetNames(name, arena);
}

QString ListItemData::Path() const
{
    const QString& folder = FolderPath();
    const QStringView name = NameView();
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    // Avoids a doubled slash: the folder "/" and the name "a" give "/a". An empty folder also
    // gives "/a".
    if (!folder.endsWith(u'/'))
        path.append(u'/');
    path.append(name);
    return path;
}

const ListItemSharedTexts& ListItemData::SharedTexts() const
{
    static const ListItemSharedTexts empty;
    return m_shared ? *m_shared : empty;
}

// Lets many rows hold one object; a row gets its own copy only when one of its texts is set
// through OwnSharedTexts.
void ListItemData::SetSharedTexts(QExplicitlySharedDataPointer<ListItemSharedTexts> texts)
{
    m_shared = std::move(texts);
}

// Returns texts that this row may write to. The pointer type does not detach by itself, so without
// detach() a change would show in every row that shares the object.
ListItemSharedTexts& ListItemData::OwnSharedTexts()
{
    if (!m_shared)
        m_shared = new ListItemSharedTexts;
    else
        m_shared.detach();
    return *m_shared;
}

// The first setter on a row with shared texts copies the whole object, and later ones write to
// that copy. Rows of one folder stay small only when they get their texts through SetSharedTexts.
void ListItemData::SetFolderPath(const QString& path)
{
    OwnSharedTexts().folderPath = path;
}

void ListItemData::SetFolderName(const QString& name)
{
    OwnSharedTexts().folderName = name;
}

void ListItemData::SetSubFolder(const QString& subFolder)
{
    OwnSharedTexts().subFolder = subFolder;
}

void ListItemData::SetTypeName(const QString& typeName)
{
    OwnSharedTexts().typeName = typeName;
}

// Creates the block when it is missing, so code that only reads should use the const getters,
// which leave the row without one.
ListItemExtra& ListItemData::Extra()
{
    if (!m_extra)
        m_extra = std::make_unique<ListItemExtra>();
    return *m_extra;
}

const QString& ListItemData::NewLocation() const
{
    static const QString none;
    return m_extra ? m_extra->newLocation : none;
}

QString ListItemData::TimeTakenText() const
{
    // The hint is only a flag in the row, so showing it needs no extra block. It takes precedence
    // over a stored text.
    if (timeTakenHint)
        return ExifHintText();
    return m_extra ? m_extra->timeTakenText : QString();
}

// Shared by the four time setters, which pass the field to write. A zero is still written when the
// block exists, as it may have to clear an earlier time.
void ListItemData::SetExtraTime(qint64 ListItemExtra::*field, qint64 time)
{
    // "No time" needs no block.
    if (time != 0 || m_extra)
        Extra().*field = time;
}

void ListItemData::SetNewCreated(qint64 time)
{
    SetExtraTime(&ListItemExtra::newCreated, time);
}

void ListItemData::SetNewModified(qint64 time)
{
    SetExtraTime(&ListItemExtra::newModified, time);
}

void ListItemData::SetNewAccessed(qint64 time)
{
    SetExtraTime(&ListItemExtra::newAccessed, time);
}

void ListItemData::SetTimeTaken(qint64 time)
{
    SetExtraTime(&ListItemExtra::timeTaken, time);
}

void ListItemData::SetNewLocation(const QString& location)
{
    if (!location.isEmpty() || m_extra)
        Extra().newLocation = location;
}

void ListItemData::SetTimeTakenText(const QString& text)
{
    // Cleared even for an empty text, as TimeTakenText would otherwise go on returning the hint.
    timeTakenHint = false;
    if (!text.isEmpty() || m_extra)
        Extra().timeTakenText = text;
}

const std::shared_ptr<const MyersDiff>& ListItemData::DiffCache() const
{
    static const std::shared_ptr<const MyersDiff> none;
    return m_extra ? m_extra->diffCache : none;
}

void ListItemData::SetDiffCache(std::shared_ptr<const MyersDiff> diff)
{
    // A null diff clears an existing cache but does not create a block just to hold nothing.
    if (diff || m_extra)
        Extra().diffCache = std::move(diff);
}

// Creates up to two blocks, the extra one and the metadata inside it. MetadataOrEmpty reads
// without creating either.
ListItemMetadata& ListItemData::Metadata()
{
    ListItemExtra& extra = Extra();
    if (!extra.metadata)
        extra.metadata = std::make_unique<ListItemMetadata>();
    return *extra.metadata;
}

const ListItemMetadata& ListItemData::MetadataOrEmpty() const
{
    static const ListItemMetadata empty;
    return HasMetadata() ? *m_extra->metadata : empty;
}

ListItemCells& ListItemData::Cells()
{
    return Extra().cells;
}

const ListItemCells& ListItemData::CellsOrEmpty() const
{
    static const ListItemCells empty;
    return m_extra ? m_extra->cells : empty;
}

QString ListItemData::StatusText() const
{
    // Only the kind Own has a text stored in the row; the others get theirs from the kind alone.
    return statusKind == RowStatusText::Own ? CellsOrEmpty().statusText : RowStatusTextOf(statusKind);
}

// `text` is used only with the kind Own. For other kinds an earlier own text is cleared, so it
// does not linger in the extra block.
void ListItemData::SetStatusText(RowStatusText kind, const QString& text)
{
    statusKind = kind;
    if (kind == RowStatusText::Own)
        Cells().statusText = text;
    else if (m_extra)
        m_extra->cells.statusText.clear();
}

const QString& ListItemData::ExifHintText()
{
    static const QString hint = QStringLiteral("设置菜单选项提取 EXIF 数据");
    return hint;
}

// Moves a row into `arena` in two steps: the assignment takes over the source's values and its
// name block, which may still lie in the old arena, and MoveInto then rebuilds the names in the
// new one. The source object itself remains for its owner to delete.
std::unique_ptr<ListItemData> MoveListItem(ListItemData& source, CRowArena& arena, CNewNameStore* store)
{
    std::unique_ptr<ListItemData> moved = ListItemData::Create(&arena);
    *moved = std::move(source);
    moved->m_names.MoveInto(arena, store);
    return moved;
}

// Makes a heap row that depends on no arena. The fields are copied one by one, so a field added to
// ListItemData must be added here as well or the copy keeps its default. m_place is left out on
// purpose of ownership: an inArena flag taken from the source would keep the copy's memory from
// being freed.
std::unique_ptr<ListItemData> CopyListItem(const ListItemData& source)
{
    auto copy = std::make_unique<ListItemData>();
    ListItemData& c = *copy;
    c.size = source.size;
    c.created = source.created;
    c.modified = source.modified;
    c.accessed = source.accessed;
    c.attributes = source.attributes;
    c.newAttributes = source.newAttributes;
    c.timeTakenSource = source.timeTakenSource;
    c.isFolder = source.isFolder;
    c.newNameInvalid = source.newNameInvalid;
    c.newNameHasBackslash = source.newNameHasBackslash;
    c.newNameTooLong = source.newNameTooLong;
    c.hasExifDates = source.hasExifDates;
    c.itemDateLoaded = source.itemDateLoaded;
    c.nameChanged = source.nameChanged;
    c.createdChanged = source.createdChanged;
    c.modifiedChanged = source.modifiedChanged;
    c.accessedChanged = source.accessedChanged;
    c.attributesChanged = source.attributesChanged;
    c.timeTakenHint = source.timeTakenHint;
    c.statusKind = source.statusKind;
    c.m_names = source.m_names;
    // Both rows refer to the same texts until a setter on one of them detaches it.
    c.m_shared = source.m_shared;
    if (source.m_extra) {
        const ListItemExtra& from = *source.m_extra;
        ListItemExtra& to = c.Extra();
        to.newCreated = from.newCreated;
        to.newModified = from.newModified;
        to.newAccessed = from.newAccessed;
        to.timeTaken = from.timeTaken;
        to.newLocation = from.newLocation;
        // The visible cells travel with the copy, the status bits do not: the copy has not been renamed.
        to.timeTakenText = from.timeTakenText;
        to.cells.statusText = from.cells.statusText;
        // The diff is const behind a shared pointer, so both rows can use the same one; the
        // metadata can be changed and is copied in full.
        to.diffCache = from.diffCache;
        if (from.metadata)
            to.metadata = std::make_unique<ListItemMetadata>(*from.metadata);
        // The source's block may hold only cells that are not copied, such as customText, which
        // leaves the new block with nothing in it.
        c.TrimExtra();
    }
    return copy;
}

// A leading integer of 3000000000 gives 2147483647, where a plain cast would wrap to -1294967296.
int ParseLengthText(const QString& text)
{
    // A limit beyond the int range means "no practical limit": saturate instead of wrapping.
    return int(
        std::clamp<qint64>(ReadLeadingInteger(text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
