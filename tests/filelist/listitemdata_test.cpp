#include "filelist/listitemdata.h"
#include "filelist/myersdiff.h"
#include "filelist/newnamestore.h"
#include "filelist/rowarena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

TEST(ListItemDataTest, LengthTextsReadLikeTheCLibrary)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"12abc", 12}, {"", 0}, {"abc", 0}, {"  7", 7}, {"-3", -3}, {"+4", 4}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLengthText(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(ListItemDataTest, CopyKeepsValuesAndDiffButNotRunState)
{
    ListItemData source;
    source.SetNames(QStringLiteral("a.txt"));
    source.SetNewName(QStringLiteral("b.txt"));
    source.nameChanged = true;
    source.Cells().statusText = QStringLiteral("OK");
    source.status = 1;
    source.Cells().customText = QStringLiteral("custom");
    source.Cells().customTextLoaded = true;
    source.Cells().savedTimeTakenText = std::make_shared<QString>(QStringLiteral("saved"));
    source.SetDiffCache(std::make_shared<const MyersDiff>(source.Name(), source.NewName()));
    source.Metadata().id3Title = QStringLiteral("title");

    const std::unique_ptr<ListItemData> copy = CopyListItem(source);
    EXPECT_EQ(copy->Name(), source.Name());
    EXPECT_EQ(copy->NewName(), source.NewName());
    EXPECT_TRUE(copy->nameChanged);
    EXPECT_EQ(copy->DiffCache(), source.DiffCache());
    EXPECT_EQ(copy->CellsOrEmpty().statusText, QStringLiteral("OK"));
    EXPECT_EQ(copy->status, 0u);
    EXPECT_FALSE(copy->CellsOrEmpty().customTextLoaded);
    EXPECT_TRUE(copy->CellsOrEmpty().customText.isEmpty());
    EXPECT_EQ(copy->CellsOrEmpty().savedTimeTakenText, nullptr);
    ASSERT_TRUE(copy->HasMetadata());
    EXPECT_NE(&copy->MetadataOrEmpty(), &source.MetadataOrEmpty());
    EXPECT_EQ(copy->MetadataOrEmpty().id3Title, QStringLiteral("title"));
}

// The name block keeps both texts in one allocation and rewrites it in place, grows it, shrinks it,
// and rebuilds it from views into itself: any slip shows as a wrong text. Random steps against a
// plain pair of texts, with lengths on both sides of the block's spare room.
TEST(ListItemDataTest, NameAndNewNameReadBackAsSetThroughEveryChangeOfTheBlock)
{
    std::mt19937 random(7);
    const auto text = [&random](int length) {
        QString t;
        for (int i = 0; i < length; ++i)
            t += QChar(u'a' + char16_t(random() % 3));
        return t;
    };
    ListItemData item;
    QString name;
    QString newName;
    for (int step = 0; step < 4000; ++step) {
        const int length = int(random() % 3 == 0 ? random() % 300 : random() % 12);
        switch (random() % 7) {
        case 0:
            name = text(length);
            item.SetName(name);
            break;
        case 1:
        case 2:
            newName = text(length);
            item.SetNewName(newName);
            break;
        case 3:
            newName = name;
            item.SetNewName(name);
            break;
        case 4: {
            // A view into the block itself: the new name from a piece of the name, or the reverse.
            const qsizetype from = name.isEmpty() ? 0 : qsizetype(random() % quint32(name.size()));
            newName = name.mid(from);
            item.SetNewName(item.NameView().mid(from));
            break;
        }
        default: {
            name = newName;
            QString buffer;
            item.SetName(item.NewNameView(buffer));
            break;
        }
        }
        SCOPED_TRACE(step);
        ASSERT_EQ(item.Name(), name);
        ASSERT_EQ(item.NewName(), newName);
        ASSERT_EQ(item.NewNameLength(), newName.size());
    }

    const std::unique_ptr<ListItemData> copy = CopyListItem(item);
    item.SetNames(QStringLiteral("other.txt"));
    EXPECT_EQ(copy->Name(), name) << "the copy has a block of its own";
    EXPECT_EQ(copy->NewName(), newName);
}

// Records and name blocks made in an arena share its chunks: a block that wrote past its room, or a
// change that freed or resized arena memory, shows as another record's wrong text (or, under the
// sanitizers, as a bad free). Several records change in turn, new names shorter and longer than
// the room the arena gave, and go back to the heap through a move.
TEST(ListItemDataTest, RecordsInAnArenaKeepTheirTextsApartThroughEveryChange)
{
    std::mt19937 random(11);
    const auto text = [&random](int length) {
        QString t;
        for (int i = 0; i < length; ++i)
            t += QChar(u'a' + char16_t(random() % 3));
        return t;
    };
    CRowArena arena;
    auto store = std::make_unique<CNewNameStore>();
    constexpr int kRecords = 40;
    std::vector<std::unique_ptr<ListItemData>> records;
    std::vector<std::pair<QString, QString>> expected;
    for (int i = 0; i < kRecords; ++i) {
        const QString name = text(int(random() % 9));
        records.push_back(ListItemData::Create(&arena));
        records.back()->SetNames(name, &arena);
        records.back()->size = quint64(i);
        expected.emplace_back(name, name);
    }
    for (int step = 0; step < 4000; ++step) {
        const size_t at = random() % kRecords;
        ListItemData& item = *records[at];
        auto& [name, newName] = expected[at];
        switch (random() % 7) {
        case 0:
            name = text(int(random() % 9));
            newName = name;
            item.SetNames(name, &arena);
            break;
        case 1:
        case 2:
            // Within the room an arena block has (none, or one unit) or longer, then on the heap.
            newName = text(std::max<int>(0, int(name.size()) + int(random() % 12) - 2));
            // A row of a model keeps what has no room in its block in the model's store.
            item.SetNewName(newName, random() % 4 != 0 ? store.get() : nullptr);
            break;
        case 3:
            newName = name;
            item.SetNewName(name);
            break;
        case 4:
            if (random() % 2) {
                name = text(int(random() % 9));
                item.SetName(name);
            } else {
                // A view into the record's own texts, wherever the new name lies.
                const QString from = random() % 2 ? name : newName;
                const qsizetype cut = from.isEmpty() ? 0 : qsizetype(random() % quint32(from.size()));
                newName = from.mid(cut);
                QString buffer;
                item.SetNewName((from == name ? item.NameView() : item.NewNameView(buffer)).mid(cut));
            }
            break;
        case 5:
            if (random() % 4 == 0) {
                // The live texts move into a fresh store and the old one goes.
                auto fresh = std::make_unique<CNewNameStore>();
                for (const auto& record : records)
                    record->MoveStoredNewName(*fresh);
                store = std::move(fresh);
                break;
            }
            // Made again in the arena, as a long list's records are once it is listed.
            {
                std::unique_ptr<ListItemData> moved = MoveListItem(item, arena, store.get());
                EXPECT_TRUE(item.NameView().isEmpty() && !item.HasOwnNewName()) << "the source is left empty";
                records[at] = std::move(moved);
                break;
            }
        default: {
            // Moved into a record on the heap and back into a fresh one in the arena.
            ListItemData moved(std::move(item));
            records[at] = ListItemData::Create(random() % 2 ? &arena : nullptr);
            *records[at] = std::move(moved);
            break;
        }
        }
        SCOPED_TRACE(step);
        for (int i = 0; i < kRecords; ++i) {
            ASSERT_EQ(records[size_t(i)]->Name(), expected[size_t(i)].first) << "record " << i;
            ASSERT_EQ(records[size_t(i)]->NewName(), expected[size_t(i)].second) << "record " << i;
            ASSERT_EQ(records[size_t(i)]->size, quint64(i));
        }
    }
}

TEST(ListItemDataTest, AnArenaHandsBackWhatADroppedItemTook)
{
    CRowArena arena;
    (void)arena.Allocate(24, 8);
    const CRowArena::Mark mark = arena.Position();
    void* first = arena.Allocate(72, 8);
    (void)arena.Allocate(30, 4);
    arena.Rewind(mark);
    EXPECT_EQ(arena.Allocate(72, 8), first) << "the next item takes the dropped one's place";

    // An item that did not fit the chunk any more began a new one: the new chunk is reused whole.
    const CRowArena::Mark beforeBig = arena.Position();
    void* big = arena.Allocate(1 << 20, 16);
    EXPECT_EQ(reinterpret_cast<quintptr>(big) % 16, 0u);
    arena.Rewind(beforeBig);
    EXPECT_EQ(arena.Allocate(100, 16), big);
}

// A chunk of large pages starts on one and takes no more than its size, which the heap's figures
// learn through the arena (it does not come from the heap); it is given back with the arena.
TEST(ListItemDataTest, AnArenasLargeChunksStartOnALargePageAndAreCounted)
{
    constexpr size_t kLargePage = 2 * 1024 * 1024;
    const size_t before = CRowArena::MappedBytes();
    {
        CRowArena arena;
        auto* chunk = static_cast<char*>(arena.Allocate(3 * kLargePage, 16));
        EXPECT_EQ(reinterpret_cast<quintptr>(chunk) % kLargePage, 0u);
        std::memset(chunk, 0x5a, 3 * kLargePage);
        EXPECT_EQ(arena.ReservedBytes(), 3 * kLargePage);
        EXPECT_EQ(CRowArena::MappedBytes() - before, 3 * kLargePage);
    }
    EXPECT_EQ(CRowArena::MappedBytes(), before);
}

// A new name is kept as what it does not share with the name: whatever it shares (a start, an end,
// both, all of a shorter name, nothing, more than a header can count), it reads back whole, in one
// piece and appended, and a change of the name keeps it.
TEST(ListItemDataTest, NewNameKeptApartFromItsNameReadsBackWhole)
{
    const QString longName = QString(70000, u'x') + QStringLiteral(".txt");
    struct Case
    {
        const char* label;
        QString name;
        QString newName;
    };
    const std::vector<Case> cases = {
        {"prefix", QStringLiteral("IMG_0001.jpg"), QStringLiteral("2024-IMG_0001.jpg")},
        {"suffix", QStringLiteral("IMG_0001.jpg"), QStringLiteral("IMG_0001.jpg.bak")},
        {"middle replaced", QStringLiteral("holiday at sea.jpg"), QStringLiteral("holiday_at_sea.jpg")},
        {"shorter", QStringLiteral("abcabc"), QStringLiteral("abc")},
        {"repeated letter", QStringLiteral("aab"), QStringLiteral("aaab")},
        {"nothing shared", QStringLiteral("abc"), QStringLiteral("XYZ")},
        {"emptied", QStringLiteral("abc"), QString()},
        {"long name, prefix", longName, QStringLiteral("a") + longName},
        {"long name, suffix", longName, longName + QStringLiteral("a")},
        {"long name, middle", longName, QString(40000, u'x') + u'-' + QString(30000, u'x') + QStringLiteral(".txt")},
    };
    CRowArena arena;
    CNewNameStore store;
    for (const Case& c : cases) {
        for (const bool inArena : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (inArena ? " (arena)" : ""));
            const std::unique_ptr<ListItemData> item = ListItemData::Create(inArena ? &arena : nullptr);
            item->SetNames(c.name, inArena ? &arena : nullptr);
            item->SetNewName(c.newName, &store);
            EXPECT_TRUE(item->HasOwnNewName());
            EXPECT_EQ(item->NewName(), c.newName);
            EXPECT_EQ(item->NewNameLength(), c.newName.size());
            QString buffer;
            EXPECT_EQ(item->NewNameView(buffer), c.newName);
            QString appended = QStringLiteral(">");
            item->AppendNewName(appended);
            EXPECT_EQ(appended, u'>' + c.newName);
            // Compared where it lies: one unit off at its start, middle or end, or one unit
            // longer or shorter, is another text.
            EXPECT_TRUE(item->NewNameIs(c.newName));
            EXPECT_FALSE(item->NewNameIs(c.name));
            EXPECT_FALSE(item->NewNameIs(c.newName + u'x'));
            if (!c.newName.isEmpty()) {
                EXPECT_FALSE(item->NewNameIs(c.newName.chopped(1)));
            }
            for (const qsizetype at : {qsizetype(0), c.newName.size() / 2, c.newName.size() - 1}) {
                if (at < 0 || at >= c.newName.size())
                    continue;
                QString off = c.newName;
                off[at] = off[at] == u'#' ? u'%' : u'#';
                EXPECT_FALSE(item->NewNameIs(off)) << "one unit off at " << at;
            }
            item->SetName(QStringLiteral("other"));
            EXPECT_EQ(item->NewName(), c.newName) << "the new name outlives a change of the name";
            item->SetNewName(QStringLiteral("other"), &store);
            EXPECT_FALSE(item->HasOwnNewName());
            EXPECT_EQ(item->NewName(), QStringLiteral("other"));
            EXPECT_TRUE(item->NewNameIs(QStringLiteral("other")));
            EXPECT_FALSE(item->NewNameIs(QStringLiteral("othex")));
            EXPECT_FALSE(item->NewNameIs(QStringLiteral("othe")));
        }
    }
}

// What the last chunk did not hand out goes back to the system in whole pages; what it did stays
// readable, and the arena still hands out memory after it.
TEST(ListItemDataTest, AnArenaTrimmedGivesBackTheUnusedEndOfItsLastChunk)
{
    constexpr size_t kLargePage = 2 * 1024 * 1024;
    const size_t before = CRowArena::MappedBytes();
    {
        CRowArena arena;
        auto* used = static_cast<char*>(arena.Allocate(kLargePage + 5000, 16));
        std::memset(used, 0x5a, kLargePage + 5000);
        arena.Trim();
        EXPECT_EQ(arena.ReservedBytes(), kLargePage + 8192);
        EXPECT_EQ(CRowArena::MappedBytes() - before, kLargePage + 8192);
        EXPECT_EQ(used[kLargePage + 4999], 0x5a);
        auto* next = static_cast<char*>(arena.Allocate(4000, 16));
        std::memset(next, 0x33, 4000);
        EXPECT_EQ(used[0], 0x5a);
    }
    EXPECT_EQ(CRowArena::MappedBytes(), before);
}

TEST(ListItemDataTest, RareValuesLeaveNoBlockBehindOnceCleared)
{
    ListItemData item;
    item.SetNames(QStringLiteral("a.jpg"));
    item.SetNewCreated(0);
    item.SetNewLocation(QString());
    item.SetTimeTakenText(QString());
    EXPECT_FALSE(item.HasExtra()) << "setting nothing makes no block";

    item.SetNewCreated(5000);
    item.SetNewLocation(QStringLiteral("/srv/"));
    EXPECT_TRUE(item.HasExtra());
    item.SetNewCreated(0);
    item.TrimExtra();
    EXPECT_TRUE(item.HasExtra()) << "the location is still there";
    item.SetNewLocation(QString());
    item.TrimExtra();
    EXPECT_FALSE(item.HasExtra());
    EXPECT_EQ(item.NewCreated(), 0);
    EXPECT_EQ(item.NewLocation(), QString());

    item.timeTakenHint = true;
    EXPECT_EQ(item.TimeTakenText(), ListItemData::ExifHintText());
    item.SetTimeTakenText(QStringLiteral("2024:01:01"));
    EXPECT_EQ(item.TimeTakenText(), QStringLiteral("2024:01:01")) << "a text of its own ends the hint";

    // A changed shared text is the row's own; the other rows keep theirs.
    QExplicitlySharedDataPointer<ListItemSharedTexts> shared(new ListItemSharedTexts);
    shared->folderPath = QStringLiteral("/photos");
    ListItemData other;
    item.SetSharedTexts(shared);
    other.SetSharedTexts(shared);
    item.SetTypeName(QStringLiteral("JPEG image"));
    EXPECT_EQ(item.FolderPath(), QStringLiteral("/photos"));
    EXPECT_EQ(item.TypeName(), QStringLiteral("JPEG image"));
    EXPECT_EQ(other.TypeName(), QString());
    EXPECT_EQ(item.Path(), QStringLiteral("/photos/a.jpg"));
}
