#include "engine/criteria.h"

#include "engine/engineutil.h"
#include "toolkit/textpositions.h"

#include <type_traits>

namespace
{
bool NonZero(const QString& text)
{
    return EngineUtil::ToInt64(text) != 0;
}

/// A name segment text counts unless it is empty or a well-formed integer of value 0 ("0", "-0",
/// "000"): those texts select no segment, so the panel has no effect.
bool SegmentTextCounts(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (NonZero(text))
        return true;
    const qsizetype digitsFrom = text.startsWith(u'-') ? 1 : 0;
    if (digitsFrom == text.size())
        return true;
    for (qsizetype i = digitsFrom; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return true;
    return false;
}

/// Whether a panel's settings other than its enable box differ from File New's.
template <typename Panel>
bool ContentsChanged(Panel panel, int Panel::*enableBox)
{
    panel.*enableBox = Panel{}.*enableBox;
    return panel != Panel{};
}

// What makes each panel active. A panel whose every setting has an effect compares with its
// defaults; the others name the settings that change a name (an option such as "区分大小写" does
// nothing on its own).

bool IsActive(const RegExCriteria& c)
{
    return c.regexEnabled != 0 && (!c.regexMatch.isEmpty() || !c.regexReplace.isEmpty());
}

bool IsActive(const NameCriteria& c)
{
    return c.nameEnabled != 0 && ContentsChanged(c, &NameCriteria::nameEnabled);
}

bool IsActive(const ReplaceCriteria& c)
{
    return c.replaceEnabled != 0 && (!c.replaceText.isEmpty() || !c.replaceWith.isEmpty());
}

bool IsActive(const CaseCriteria& c)
{
    return c.caseEnabled != 0 && ContentsChanged(c, &CaseCriteria::caseEnabled);
}

bool IsActive(const RemoveCriteria& c)
{
    return c.removeEnabled != 0 &&
           (NonZero(c.removeFirstN) || NonZero(c.removeLastN) || NonZero(c.removeFrom) || NonZero(c.removeTo) ||
            !c.removeChars.isEmpty() || !c.removeWords.isEmpty() || !c.removeCropText.isEmpty() ||
            c.removeDigits != 0 || c.removeLetters != 0 || c.removeSymbols != 0 || c.removeHigh != 0 ||
            c.removeTrim != 0 || c.removeDoubleSpace != 0 || c.removeAccents != 0 ||
            c.removeLeadDots != LeadingDots::None);
}

bool IsActive(const MoveCopyCriteria& c)
{
    return c.moveCopyEnabled != 0 && c.moveCopySource != MoveCopySource::None && NonZero(c.moveCopyNumber);
}

bool IsActive(const AddCriteria& c)
{
    return c.addEnabled != 0 && (!c.addPrefix.isEmpty() || !c.addInsert.isEmpty() || !c.addSuffix.isEmpty() ||
                                 NonZero(c.addInsertPos) || c.addWordSpace != 0);
}

bool IsActive(const AutoDateCriteria& c)
{
    return c.autoDateEnabled != 0 && c.autoDateMode != AffixMode::None;
}

bool IsActive(const FolderNameCriteria& c)
{
    return c.folderNameEnabled != 0 && c.folderNameMode != AffixMode::None;
}

bool IsActive(const NumberingCriteria& c)
{
    return c.numberingEnabled != 0 && (c.numberingMode != NumberingMode::None || c.numberingBreakFolder != 0);
}

bool IsActive(const ExtensionCriteria& c)
{
    return c.extensionEnabled != 0 && ContentsChanged(c, &ExtensionCriteria::extensionEnabled);
}

bool IsActive(const FilterCriteria&)
{
    return false;
}

bool IsActive(const NewLocationCriteria& c)
{
    return !c.newLocationPath.isEmpty();
}

bool IsActive(const SpecialCriteria& c)
{
    return c.changeCriteriaOrder != 0 || c.changeTimestamps != 0 || c.changeAttributes != 0 ||
           c.javascriptRenaming != 0 || c.characterTranslation != 0;
}

bool IsActive(const NameSegmentCriteria& c)
{
    return c.nameSegmentEnabled != 0 && (SegmentTextCounts(c.segmentFrom) || SegmentTextCounts(c.segmentTo));
}

// What a reset leaves as it was, beside the panel's defaults.

template <typename Panel>
void KeepOnReset(Panel&, const Panel&)
{}

void KeepOnReset(RemoveCriteria& reset, const RemoveCriteria& before)
{
    reset.removeCropMode = before.removeCropMode;
}

void KeepOnReset(ExtensionCriteria& reset, const ExtensionCriteria& before)
{
    reset.extensionEnabled = before.extensionEnabled;
}

void KeepOnReset(SpecialCriteria& reset, const SpecialCriteria& before)
{
    // Only the five boxes go off; the order, times, attributes, script and pairs stay for the
    // next time a box is ticked.
    SpecialCriteria kept = before;
    kept.changeCriteriaOrder = reset.changeCriteriaOrder;
    kept.changeTimestamps = reset.changeTimestamps;
    kept.changeAttributes = reset.changeAttributes;
    kept.javascriptRenaming = reset.javascriptRenaming;
    kept.characterTranslation = reset.characterTranslation;
    reset = kept;
}
} // namespace

bool IsPanelActive(const KorvaneCriteria& criteria, int panel)
{
    bool active = false;
    criteria.VisitPanel(panel, [&active](const auto& value) { active = IsActive(value); });
    return active;
}

bool AreFiltersChanged(const KorvaneCriteria& criteria)
{
    return criteria.Get<FilterCriteria>() != FilterCriteria{};
}

bool ResetPanelToDefaults(KorvaneCriteria& criteria, int panel)
{
    return criteria.VisitPanel(panel, [](auto& value) {
        using Panel = std::remove_reference_t<decltype(value)>;
        const Panel before = value;
        value = Panel{};
        KeepOnReset(value, before);
    });
}

QString TranslationPairText(const TRANSLATIONPAIR& pair)
{
    return pair.from + u'=' + pair.to;
}

std::optional<TRANSLATIONPAIR> ParseTranslationPair(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    TRANSLATIONPAIR pair;
    pair.from = text.left(equals);
    pair.to = text.mid(equals + 1);
    return pair;
}

void PrepareCharacterTranslations(QList<TRANSLATIONPAIR>& translations)
{
    for (TRANSLATIONPAIR& pair : translations) {
        bool fromOk = false;
        bool toOk = false;
        pair.fromMatched = ParseCharacterList(pair.from, fromOk);
        pair.toMatched = ParseCharacterList(pair.to, toOk);
        pair.usable = fromOk && toOk ? 1 : 0;
    }
}
