#include "filelist/sortrowentries.h"

#include "filelist/orderentries.h"

#include "engine/filelistcolumns.h"
#include "toolkit/duplicatetags.h"

#include <array>
#include <cmath>

namespace
{

int Sign3(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

/// Natural order of two sort keys. Sorted neighbours share long beginnings ("IMG_1234", "IMG_1240"),
/// so the identical beginning is stepped over before the natural comparison, which then starts at
/// the last difference. Identical characters always compare equal; only a run of digits must be
/// compared whole, so the step goes back to the start of a run it would cut.
int NaturalCompareKeys(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype same = 0;
    while (same < limit && a[same] == b[same])
        ++same;
    while (same > 0 && a[same - 1].isDigit())
        --same;
    return NaturalCompare(a.mid(same), b.mid(same));
}

/// An OLE automation date on a linear time scale: for negative dates the time of day runs forward from
/// the day, so -1.25 is a quarter day after -1.0, not before it.
double LinearAutomationDate(double date)
{
    if (date <= -0.5 / 86400.0) {
        const double day = std::ceil(date);
        return day - (date - day);
    }
    return date;
}

/// What one row contributes to a sort, copied out of its record so that the sort compares compact
/// entries lying side by side instead of chasing every record and its texts through memory (with
/// 100,000 rows that is most of the time a sort takes).
struct SortEntry
{
    quint32 row = 0;
    quint8 changeGroup = 1; ///< 1 changed (or not grouped), 2 unchanged
    quint8 folderGroup = 1; ///< 1 folder (or not grouped), 255 file
    bool invalid = false;   ///< an item date that could not be read
    quint64 size = 0;
    qint64 number = 0;
    double real = 0.0;
    qsizetype textOffset = 0;
    qsizetype textLength = 0;
};

} // namespace

void SortRowEntries(const std::vector<std::unique_ptr<ListItemData>>& rows, size_t first,
                    const std::vector<size_t>* runs, const SortState& current, const RowOrderSink& reorder)
{
    const int column = current.sortColumn;
    const SortState sort = current;
    const size_t count = rows.size() - first;

    const bool grouped = column >= kColumnName && column <= kColumnType;
    const bool textColumn = grouped || column == kColumnLocation || column == kColumnAttributes ||
                            column == kColumnCustom || column == kColumnStatus;
    std::vector<SortEntry> entries(count);
    QString texts;
    if (textColumn) {
        qsizetype total = 0;
        for (size_t i = first; i < rows.size(); ++i)
            total += rows[i]->NameView().size() + 4;
        texts.reserve(total);
    }
    QString newNameBuffer;
    // The fixed Status texts are made once for the sort, not once a row.
    std::array<QString, 4> fixedStatusTexts;
    for (size_t i = 0; i < count; ++i) {
        const ListItemData& item = *rows[first + i];
        SortEntry& e = entries[i];
        e.row = static_cast<quint32>(first + i);
        if (grouped) {
            e.changeGroup = sort.changedFirst && !item.nameChanged ? 2 : 1;
            e.folderGroup = item.isFolder || sort.filesFoldersTogether ? 1 : 255;
        }
        if (textColumn) {
            QString attributeLetters;
            QStringView text;
            switch (column) {
            case kColumnName:
                text = item.NameView();
                break;
            case kColumnNewName:
                text = item.NewNameView(newNameBuffer);
                break;
            case kColumnSubFolder:
                text = item.SubFolder();
                break;
            case kColumnType:
                text = item.TypeName();
                break;
            case kColumnLocation:
                text = item.NewLocation();
                break;
            case kColumnAttributes:
                attributeLetters = FormatAttributes(item.attributes);
                text = attributeLetters;
                break;
            case kColumnCustom:
                text = item.CellsOrEmpty().customText;
                break;
            default:
                if (item.statusKind == RowStatusText::Own) {
                    text = item.CellsOrEmpty().statusText;
                } else {
                    QString& fixed = fixedStatusTexts.at(static_cast<size_t>(item.statusKind));
                    if (fixed.isNull())
                        fixed = RowStatusTextOf(item.statusKind);
                    text = fixed;
                }
                break;
            }
            e.textOffset = texts.size();
            e.textLength = text.size();
            texts += text;
            continue;
        }
        switch (column) {
        case kColumnSize:
            e.size = item.size;
            break;
        case kColumnCreated:
            e.number = item.created;
            break;
        case kColumnModified:
            e.number = item.modified;
            break;
        case kColumnAccessed:
            e.number = item.accessed;
            break;
        case kColumnNewLength:
            e.number = item.NewNameLength();
            break;
        case kColumnTimeTaken:
            e.number = item.TimeTaken();
            break;
        case kColumnTrack:
            e.number = item.MetadataOrEmpty().id3Track;
            break;
        case kColumnItemDate:
            e.invalid = item.MetadataOrEmpty().itemDateInvalid;
            e.real = e.invalid ? 0.0 : LinearAutomationDate(item.MetadataOrEmpty().itemDate);
            break;
        default:
            break;
        }
    }

    const char16_t* textBase = reinterpret_cast<const char16_t*>(texts.constData());
    auto textOf = [textBase](const SortEntry& e) { return QStringView(textBase + e.textOffset, e.textLength); };
    auto compare = [&](const SortEntry& a, const SortEntry& b) -> int {
        if (grouped) {
            // Changed names first (when asked), then folders before files (unless mixed), then the text.
            if (a.changeGroup != b.changeGroup)
                return a.changeGroup < b.changeGroup ? -1 : 1;
            if (a.folderGroup != b.folderGroup)
                return a.folderGroup < b.folderGroup ? -1 : 1;
        }
        switch (column) {
        case kColumnName:
        case kColumnNewName:
        case kColumnSubFolder:
        case kColumnType:
        case kColumnLocation:
            return sort.logicalSort ? Sign3(NaturalCompareKeys(textOf(a), textOf(b)))
                                    : Sign3(textOf(a).compare(textOf(b), Qt::CaseInsensitive));
        case kColumnAttributes:
            return Sign3(textOf(a).compare(textOf(b), Qt::CaseInsensitive));
        case kColumnCustom:
        case kColumnStatus:
            return Sign3(textOf(a).compare(textOf(b), Qt::CaseSensitive));
        case kColumnSize:
            return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
        case kColumnItemDate:
            // Dates that could not be read all sort after the readable ones: "equal to everything"
            // is no order, and a sort given one may misplace any row.
            if (a.invalid || b.invalid)
                return a.invalid == b.invalid ? 0 : (a.invalid ? 1 : -1);
            return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
        case kColumnCreated:
        case kColumnModified:
        case kColumnAccessed:
        case kColumnNewLength:
        case kColumnTimeTaken:
        case kColumnTrack:
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        default:
            return 0;
        }
    };
    const bool ascending = sort.sortAscending;
    auto less = [&](const SortEntry& a, const SortEntry& b) {
        const int result = compare(a, b);
        return ascending ? result < 0 : result > 0;
    };
    OrderEntries(entries, first, runs, less, true);
    ApplyEntryOrder(entries, first, reorder);
}
