// The list-wide recompute of new names and its linked-file handling.
#include "engine/nameengine.h"

#include "engine/criteriaorder.h"
#include "engine/enginetr.h"
#include "engine/engineutil.h"
#include "engine/filelistcolumns.h"
#include "engine/namesegment.h"
#include "engine/newtimestamp.h"
#include "engine/renameguard.h"
#include "engine/textreuse.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/numbering.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/textpositions.h"
#include "toolkit/timeutilities.h"

#include <QCoreApplication>

#include <limits>
#include <map>
#include <utility>

namespace
{

using Engine::Tr;

// The first letter label of a letter numbering with `digits` letters is number 1 + 26 + ... +
// 26^(digits - 1). From 15 letters on that sum leaves the 64-bit range; it then stays at the largest
// value instead of wrapping around to a negative number.
qint64 LetterNumberingBase(int digits)
{
    // With 1 digit the loop does not run and the result is 1; with 3 digits the sum goes 1, 27,
    // 703. Zero or negative digits also give 1.
    qint64 sum = 1;
    for (int i = 1; i < digits; ++i) {
        // Tested before the multiplication, because signed overflow is undefined in C++: a sum
        // that passes this test still fits after times 26 plus 1.
        if (sum > (std::numeric_limits<qint64>::max() - 1) / 26)
            return std::numeric_limits<qint64>::max();
        sum = sum * 26 + 1;
    }
    return sum;
}

/// Brackets the writes of a run (IEngineRows::BeginRowUpdates); ends them at the latest when the
/// run returns.
class RowUpdateBatch
{
public:
    explicit RowUpdateBatch(IEngineRows& rows)
        : m_rows(&rows)
    {
        m_rows->BeginRowUpdates();
    }
    // Covers the ways out of the run that do not reach the explicit End(), an exception included.
    ~RowUpdateBatch() { End(); }
    // A copy would hold the same pointer and end the same bracket a second time.
    RowUpdateBatch(const RowUpdateBatch&) = delete;
    RowUpdateBatch& operator=(const RowUpdateBatch&) = delete;
    // May be called more than once: the null pointer marks the bracket as ended, so the destructor
    // does nothing after an explicit call.
    void End()
    {
        if (m_rows != nullptr)
            m_rows->EndRowUpdates();
        m_rows = nullptr;
    }

private:
    IEngineRows* m_rows;
};

// Adds two numbers and stops at the 64-bit limits. A sum can overflow only when both operands have
// the same sign, so the sign of b alone tells which limit was passed.
qint64 SaturatingAdd(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return result;
}
} // namespace

// Reads an option text such as "CR2 > xmp, .JPG" into main ".cr2" and linked {".xmp", ".jpg"}.
// Returns false when either side is empty; main then holds the text without an added dot, so the
// result is to be used only after true.
bool LinkedExtensions::Parse(const QString& text)
{
    linked.clear();
    // Extensions match without regard to letter case: both sides are compared in lower case, so the
    // option text is lowered once here and each file's extension where it is looked up.
    const QString mainText = TextBefore(text, QStringLiteral(">")).trimmed().toLower();
    QStringList parts;
    SplitList(TextAfter(text, QStringLiteral(">")), QStringLiteral(","), parts);
    for (const QString& part : parts) {
        QString extension = part.trimmed().toLower();
        if (extension.isEmpty())
            continue;
        // Stored with the dot, because the run looks up the result of GetExtension here and joins
        // that same result directly to a base name.
        if (!extension.startsWith(u'.'))
            extension.prepend(u'.');
        linked.insert(extension);
    }
    if (mainText.isEmpty() || linked.isEmpty()) {
        main = mainText;
        return false;
    }
    main = mainText.startsWith(u'.') ? mainText : u'.' + mainText;
    return true;
}

// Returns the length of the longest digit run that FindDigitRun reports among the selected names,
// or 0 when there is none. It reads the rows' current names, not the computed ones.
int CNameEngine::ComputeAutoDigitWidth() const
{
    int longest = 0;
    const bool segmentActive = IsPanelActive(m_criteria, PanelId::NameSegment);
    int counter = 0;
    EngineRowValues values;
    for (int row = m_rows->GetNextSelectedItem(-1); row >= 0; row = m_rows->GetNextSelectedItem(row)) {
        m_rows->GetItemValues(row, values);
        QString name = values.name;
        // With the option set, the extension stays part of the searched text, so digits in it can
        // count as well; otherwise it is stripped first.
        const bool ignoreExtension =
            values.isFolder ? m_options.ignoreFolderExtensions != 0 : m_options.ignoreFileExtensions != 0;
        if (!ignoreExtension)
            name = StripExtension(name);
        if (segmentActive && !name.isEmpty()) {
            NameSegment segment;
            const SegmentOutcome outcome =
                CutNameSegment(m_criteria.segmentFrom, m_criteria.segmentTo, name, segment, nullptr, QString());
            // A name from which the segment could not be cut is emptied, so its digits outside the
            // segment do not widen the padding of the others.
            if (outcome != SegmentOutcome::Applied)
                name.clear();
        }
        int start = -1;
        int end = -1;
        // Both positions are inclusive: a run from 3 to 5 is 3 digits wide.
        if (FindDigitRun(name, start, end))
            longest = std::max(longest, end - start + 1);
        // At most the first 251 selected rows are looked at.
        if (counter >= 500)
            break;
        counter += 2;
    }
    return longest;
}

// Works in two passes over one snapshot of the selection. The first collects the linked files and
// gives them their own names; the second computes a name per remaining row, advances the number
// and passes a main file's new base name on to its linked files. The early returns leave a status
// that tells how far the call got.
RecomputeOutcome CNameEngine::ComputeAllNewNames(const RecomputeRequest& request)
{
    RecomputeOutcome outcome;
    // Must stay a local of the whole function: it marks the engine as busy until the return. When
    // it was not entered, the outcome goes back with its default status Refused.
    RenameBusyGuard guard;
    if (!guard.Entered() || request.listingRunning || m_rows == nullptr)
        return outcome;

    if (!request.autoRefresh) {
        outcome.status = RecomputeStatus::AutoRefreshOff;
        if (request.criteriaChanged && !request.autoRefreshWarned)
            outcome.autoRefreshWarning = Tr("警告：自动刷新已关闭");
        return outcome;
    }

    if (IsPanelActive(m_criteria, PanelId::AutoDate) || m_criteria.changeTimestamps != 0)
        for (const int column : {kColumnCreated, kColumnModified, kColumnAccessed, kColumnTimeTaken, kColumnItemDate})
            outcome.columns.push_back({column, true});
    if (m_criteria.changeAttributes != 0)
        outcome.columns.push_back({kColumnAttributes, true});
    // The one column that is set both ways; the other entries are added only to show a column and
    // never ask to hide one.
    outcome.columns.push_back({kColumnSubFolder, m_criteria.filterSubfolders != 0});
    if (IsPanelActive(m_criteria, PanelId::NewLocation))
        outcome.columns.push_back({kColumnLocation, true});

    const int start = EngineUtil::ToInt(m_criteria.numberingStart);
    const int increment = EngineUtil::ToInt(m_criteria.numberingIncrement);
    const int breakLength = EngineUtil::ToInt(m_criteria.numberingBreak);
    const int digits = EngineUtil::ToInt(m_criteria.numberingPad);
    // Reset on each run, so that a width found for earlier criteria or another selection does not
    // carry over.
    m_autoDigitWidth = 0;
    outcome.status = RecomputeStatus::NothingSelected;

    // A positive width in front of the ">" wins and saves the scan of the names; zero or less asks
    // for the width to be found.
    if (IsPanelActive(m_criteria, PanelId::Name) && m_criteria.nameMode == NameMode::PadDigits &&
        EngineUtil::ToInt(TextBefore(m_criteria.nameFixed, QStringLiteral(">"))) <= 0) {
        const int width = ComputeAutoDigitWidth();
        if (width > 0)
            m_autoDigitWidth = width;
    }
    outcome.autoDigitWidth = m_autoDigitWidth;

    // The selection is taken once: the rows are visited in this order even when a message box of
    // the run lets the user change the selection meanwhile.
    const std::vector<int> selected = m_rows->GetSelectedItems();
    if (selected.empty())
        return outcome;
    outcome.status = RecomputeStatus::Computed;

    const bool manySelected = selected.size() > 100;
    if (manySelected) {
        m_hooks->SetStatusBusy(true);
        m_hooks->SetStatusText(Tr("Computing new name(s)... press ESC to cancel."), false);
    }

    KeyReleaseWatch escape(m_cancel);

    // Letter labels of a fixed length start at an offset. With start 1 and 3 digits the first
    // number is 0 + 703 = 703, with start 2 it is 704. The start is widened before 1 is
    // subtracted, so the smallest int does not overflow.
    qint64 current = start;
    if ((m_criteria.numberingType == NumberingType::CapitalLetters ||
         m_criteria.numberingType == NumberingType::SmallLetters) &&
        digits > 0)
        current = SaturatingAdd(static_cast<qint64>(start) - 1, LetterNumberingBase(digits));
    // Kept apart from the running number, because a numbering break goes back to this value,
    // letter offset included.
    const qint64 restartValue = current;

    NewNameContext context;
    context.traceItemIndex = request.debugItemIndex;
    // Paired with ReleaseRun after the rows. Stopping with Escape only leaves the row loop, so the
    // release still happens then.
    PrepareRun(context);

    int scriptCancelled = 0;
    int scriptError = 0;

    // The views hear of the written rows once, when the run ends (or stops).
    RowUpdateBatch updates(*m_rows);

    // Linked files by folder and base name: their row and their own extension.
    std::multimap<QString, std::pair<int, QString>> linkedFiles;
    LinkedExtensions links;
    bool linkedMode = false;
    if (m_options.linkFilesByExtension != 0 && links.Parse(m_options.linkedExtensions)) {
        linkedMode = true;
        EngineRowValues values;
        EngineRowResults keep;
        keep.nameOnly = true;
        // This pass has to finish before the names are computed: a main file may come earlier in
        // the selection than its linked files, and their names written here would otherwise
        // replace the ones taken from it.
        for (const int row : selected) {
            m_rows->GetItemValues(row, values);
            if (values.isFolder)
                continue;
            const QString extension = GetExtension(values.name);
            if (!links.linked.contains(extension.toLower()))
                continue;
            // A multimap, since several linked files can share one base name (a.xmp and a.jpg).
            // The extension keeps its own letter case for the new name. Unlike extensions, the
            // folder and base name in the key are matched with regard to case.
            linkedFiles.emplace(values.folderPath + u'>' + StripExtension(values.name), std::make_pair(row, extension));
            // A linked file without its main file keeps its name.
            keep.newName = values.name;
            m_rows->SetItemResults(row, keep);
        }
    }

    if (IsPanelActive(m_criteria, PanelId::Special) && m_criteria.changeCriteriaOrder != 0 &&
        (!m_criteria.criteriaOrderText.isEmpty() || m_criteria.nameSegmentOrder > 0)) {
        // A text that cannot be parsed leaves an empty order instead of a partly filled one; the
        // segment position below is taken in either case.
        if (!ParseCriteriaOrder(m_criteria.criteriaOrderText, context.criteriaOrder))
            context.criteriaOrder.clear();
        context.nameSegmentPosition = m_criteria.nameSegmentOrder;
    }

    for (const int panel : {PanelId::RegEx, PanelId::Name, PanelId::Replace, PanelId::Case, PanelId::Remove,
                            PanelId::MoveCopy, PanelId::Add, PanelId::AutoDate, PanelId::FolderName, PanelId::Numbering,
                            PanelId::Extension, PanelId::NewLocation, PanelId::Special, PanelId::NameSegment})
        context.SetActive(panel, IsPanelActive(m_criteria, panel));

    // The Auto Date time is only read by the Auto Date criterion and by the script; converting a time
    // to local time reads the time-zone rules, which is too slow to do for rows that never use it.
    // Likewise the number text is only read by the Numbering criterion and by the script.
    const bool scriptActive =
        context.IsActive(PanelId::Special) && m_criteria.javascriptRenaming != 0 && !m_criteria.script.isEmpty();
    const bool numberTextNeeded = context.IsActive(PanelId::Numbering) || scriptActive;
    const bool autoDateNeeded =
        (context.IsActive(PanelId::AutoDate) && m_criteria.autoDateMode != AffixMode::None) || scriptActive;
    const TimestampChangeSettings& times = m_criteria.timestamps;
    // The date taken is only read by the time mode that copies it; looking it up can mean reading a
    // file property and a local-time conversion, which no other row value needs.
    const bool dateTakenNeeded = times.created.mode == TimestampMode::DateTaken ||
                                 times.modified.mode == TimestampMode::DateTaken ||
                                 times.accessed.mode == TimestampMode::DateTaken;
    const bool changeTimes = m_criteria.changeTimestamps != 0;
    // Collects what GetItemDates has to look up. While it stays 0 that call is skipped for every
    // row, and the fields of dates keep their defaults.
    quint32 datesNeeded = dateTakenNeeded ? EngineRowDate::kDateTaken : 0;
    if (autoDateNeeded) {
        switch (m_criteria.autoDateType) {
        case AutoDateType::TakenOriginal:
            datesNeeded |= EngineRowDate::kExifOriginal;
            break;
        case AutoDateType::TakenDigitized:
            datesNeeded |= EngineRowDate::kExifDigitized;
            break;
        case AutoDateType::TakenModified:
            datesNeeded |= EngineRowDate::kExifDateTime;
            break;
        case AutoDateType::ItemDate:
            datesNeeded |= EngineRowDate::kItemDate;
            break;
        // The remaining types need no lookup here: their time comes with the row values, is
        // derived from them or is the clock.
        default:
            break;
        }
    }
    const quint32 attributeChanges = m_criteria.changeAttributes != 0 ? m_criteria.attributeChangeFlags : 0;
    QString previousSubFolder;
    QString previousNewName;
    int visited = 0;
    // Declared outside the loop so that the texts' buffers serve one row after another. Anything a
    // row does not overwrite is therefore still that of the row before.
    EngineRowValues values;
    EngineRowDates dates;
    EngineRowResults results;
    // The rows' script runs come together, so the host may make them as one piece.
    const auto computeRows = [&] {
        for (const int row : selected) {
            // The first progress text comes after 1000 visited rows, then one per further 1000.
            if (visited > 500 && visited % 1000 == 0)
                m_hooks->SetStatusText(Tr("Computing new name(s)... %1 ... press ESC to cancel.").arg(visited), false);
            ++visited;
            context.itemIndex = row;
            ++context.itemCount;

            m_rows->GetItemValues(row, values);
            const bool isFolder = values.isFolder;
            if (datesNeeded != 0)
                m_rows->GetItemDates(row, datesNeeded, dates);
            // A linked file gets its name from its main file. It is counted in itemCount above but
            // uses up no number, so the numbering of the other rows has no gap.
            if (linkedMode && !isFolder && links.linked.contains(GetExtension(values.name).toLower()))
                continue;

            if (numberTextNeeded)
                NumberToText(current, m_criteria.numberingType, digits, m_criteria.numberingCase, context.numberText);

            const qint64 created = values.created;
            const qint64 modified = values.modified;
            const qint64 accessed = values.accessed;
            const qint64 dateTaken = dates.dateTaken;
            // Gives 0 for a time that is not to change. The three calls below pass the row's
            // current times, not each other's results, so their order does not matter. They run
            // even with timestamp changes off, because the Auto Date types for new times read
            // them.
            const auto newTime = [&](const TimestampChangeSettings::Time& time, qint64 currentTime, qint64 otherTime) {
                return time.mode == TimestampMode::NoChange
                           ? 0
                           : ComputeNewTimestamp(currentTime, time.mode, time.fixedTime, otherTime, time.offset,
                                                 time.negative, dateTaken);
            };
            const qint64 newCreated = newTime(times.created, created, modified);
            const qint64 newModified = newTime(times.modified, modified, created);
            const qint64 newAccessed = newTime(times.accessed, accessed, created);

            // The context lives for the whole run, so a row without a date must not inherit the
            // one before it.
            context.itemDate = 0.0;
            context.itemDateInvalid = 0;
            context.autoDateTime = 0;
            qint64 dateSeconds = 0;
            if (autoDateNeeded) {
                switch (m_criteria.autoDateType) {
                case AutoDateType::CreatedCurrent:
                    dateSeconds = created;
                    break;
                case AutoDateType::CreatedNew:
                    dateSeconds = newCreated;
                    break;
                case AutoDateType::ModifiedCurrent:
                    dateSeconds = modified;
                    break;
                case AutoDateType::ModifiedNew:
                    dateSeconds = newModified;
                    break;
                case AutoDateType::AccessedCurrent:
                    dateSeconds = accessed;
                    break;
                case AutoDateType::AccessedNew:
                    dateSeconds = newAccessed;
                    break;
                case AutoDateType::TakenOriginal:
                    dateSeconds = dates.exifOriginal;
                    break;
                case AutoDateType::TakenDigitized:
                    dateSeconds = dates.exifDigitized;
                    break;
                case AutoDateType::TakenModified:
                    dateSeconds = dates.exifDateTime;
                    break;
                case AutoDateType::TakenLatest:
                    dateSeconds = values.timeTaken;
                    break;
                // Read anew for each row, so a long run can give later rows a later time.
                case AutoDateType::Now:
                    dateSeconds = CTimeUtilities::GetCurrentUnixTime();
                    break;
                // Goes to the context in its own form: dateSeconds stays 0 and the local-time
                // conversion below is skipped.
                case AutoDateType::ItemDate:
                    context.itemDate = dates.itemDate;
                    context.itemDateInvalid = dates.itemDateInvalid;
                    break;
                default:
                    break;
                }
            }
            // Zero means that there is no date, and autoDateTime then keeps the 0 set above.
            if (dateSeconds != 0)
                context.autoDateTime = CTimeUtilities::UnixTimeToLocalTime(dateSeconds);

            // Takes the name without a copy. From here on values.name holds the previous row's
            // text, so the rest of the loop has to read context.itemName.
            context.itemName.swap(values.name);
            // Rows of one folder share its texts: a copy only when the row's folder is another one.
            AssignUnlessSame(context.folderPath, values.folderPath);
            context.isFolder = isFolder ? 16 : 0;
            AssignUnlessSame(context.subFolder, values.subFolder);

            QString& newName = results.newName;
            QString newLocation;
            int traceShown = 0;
            ComputeNewName(newName, context, newLocation, traceShown, &scriptError, &scriptCancelled);
            if (traceShown != 0) {
                outcome.debugTraceShown = true;
                // Keeps the trace from showing again, be it in the second computation of this row
                // or in a later one.
                context.traceItemIndex = -1;
            }

            qint64 used = current;
            // The break is decided on the finished name, so the row is first computed with the
            // running number. With a break length of 3, "abd_06" after "abc_05" differs in its
            // first three characters and restarts; "ABC_06" does not, as letter case is ignored.
            // The first computed name has no predecessor and cannot trigger this rule.
            const bool breakRestart =
                !previousNewName.isEmpty() && breakLength > 0 &&
                QStringView(newName)
                        .left(breakLength)
                        .compare(QStringView(previousNewName).left(breakLength), Qt::CaseInsensitive) != 0;
            // The first row can trigger this, as the previous sub folder starts empty. The number
            // is still the restart value then, so the name is merely computed again with the same
            // number.
            const bool folderRestart = m_criteria.numberingBreakFolder != 0 &&
                                       context.subFolder.compare(previousSubFolder, Qt::CaseInsensitive) != 0;
            if (breakRestart || folderRestart) {
                context.numberText =
                    NumberToText(restartValue, m_criteria.numberingType, digits, m_criteria.numberingCase);
                int secondTraceShown = 0;
                // The first computation may have filled it; the second has to start from an empty
                // location.
                newLocation.clear();
                ComputeNewName(newName, context, newLocation, secondTraceShown, &scriptError, &scriptCancelled);
                if (secondTraceShown != 0) {
                    outcome.debugTraceShown = true;
                    context.traceItemIndex = -1;
                }
                traceShown |= secondTraceShown;
                // The next row counts on from the number this row really got: after a restart at 1
                // with increment 1, it gets 2.
                used = restartValue;
            }
            // Each copy of a text costs a reference count change per row; only the restart rules in
            // use read these.
            if (m_criteria.numberingBreakFolder != 0)
                previousSubFolder = context.subFolder;
            // Remembered after a possible restart, so the next row is compared with the name this
            // row ends up with.
            if (breakLength > 0)
                previousNewName = newName;

            results.newAttributes =
                attributeChanges != 0 ? ApplyAttributeChanges(values.attributes, attributeChanges) : values.attributes;
            // The new times may have been computed for Auto Date alone; they reach the row only
            // when timestamps are to change.
            results.newCreated = changeTimes ? newCreated : 0;
            results.newModified = changeTimes ? newModified : 0;
            results.newAccessed = changeTimes ? newAccessed : 0;
            results.timeTakenSource = times.dateTakenChangeTo != DateTakenChange::Unchanged &&
                                              m_options.extractExifData != 0 && changeTimes && values.timeTaken > 0
                                          ? static_cast<int>(times.dateTakenChangeTo)
                                          : 0;
            // A location computed for this row goes before the one set for all rows.
            AssignUnlessSame(results.newLocation, !newLocation.isEmpty() ? newLocation : m_criteria.newLocationPath);
            if (m_rows->SetItemResults(row, results)) {
                outcome.anyItemChanged = true;
                ++outcome.changedItemCount;
            }
            // Saturates, so a very long or far-reaching numbering stays at the limit instead of
            // changing sign.
            current = SaturatingAdd(used, increment);

            // Tested once the row is written, so a stopped run leaves no half-filled row. After a
            // trace the key is ignored, since it may have been pressed to close the trace's
            // message box.
            if (escape.IsDown() && traceShown == 0) {
                outcome.cancelled = true;
                break;
            }

            // When a.cr2 becomes trip.cr2, its linked a.XMP becomes trip.XMP: new base name, own
            // extension. This replaces the name kept by the first pass.
            if (linkedMode && !isFolder && GetExtension(context.itemName).toLower() == links.main) {
                const QString base = StripExtension(newName);
                const auto range =
                    linkedFiles.equal_range(context.folderPath + u'>' + StripExtension(context.itemName));
                EngineRowResults linked;
                linked.nameOnly = true;
                for (auto it = range.first; it != range.second; ++it) {
                    linked.newName = base + it->second.second;
                    m_rows->SetItemResults(it->second.first, linked);
                }
            }
        }
    };
    // The same loop runs either way. It captures locals by reference, so it may run only during
    // this call and not be kept for later.
    if (context.script != nullptr && m_script != nullptr)
        m_script->RunScriptCalls(computeRows);
    else
        computeRows();
    // Ended here instead of by the destructor, so the views hear of the rows before the run is
    // released and the busy state is cleared.
    updates.End();

    ReleaseRun(context);
    // Uses the same flag as the start of the run, so the busy state is cleared exactly when it was
    // set.
    if (manySelected)
        m_hooks->SetStatusBusy(false);
    outcome.scriptError = scriptError != 0;
    outcome.scriptCancelled = scriptCancelled != 0;
    outcome.nextNumber = current;
    outcome.nextNumberingStart = NumberingStartAfter(current);
    if (context.regexInvalid)
        outcome.statusText = context.regexError.isEmpty() ? Tr("正则表达式 RegEx(1) 无效")
                                                          : Tr("正则表达式 RegEx(1) 无效：") + context.regexError;
    return outcome;
}

// Undoes the letter offset of the run's start, so its condition must match the one used there.
// Start 1 with 3 digits and increment 1 numbers three rows 703 to 705; the next number 706 gives
// 706 + (1 - 703) = 4, the Start that continues the series.
qint64 CNameEngine::NumberingStartAfter(qint64 nextNumber) const
{
    const int digits = EngineUtil::ToInt(m_criteria.numberingPad);
    if ((m_criteria.numberingType == NumberingType::CapitalLetters ||
         m_criteria.numberingType == NumberingType::SmallLetters) &&
        digits > 0)
        return SaturatingAdd(nextNumber, 1 - LetterNumberingBase(digits));
    return nextNumber;
}
