#include "engine/criteria.h"

#include "engine/engineutil.h"
#include "toolkit/textpositions.h"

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
} // namespace

bool IsPanelActive(const KorvaneCriteria& c, int panel)
{
    switch (panel) {
    case PanelId::RegEx:
        return c.regexEnabled != 0 && (!c.regexMatch.isEmpty() || !c.regexReplace.isEmpty());
    case PanelId::Name:
        return c.nameEnabled != 0 && (c.nameMode != NameMode::Keep || !c.nameFixed.isEmpty());
    case PanelId::Replace:
        return c.replaceEnabled != 0 && (!c.replaceText.isEmpty() || !c.replaceWith.isEmpty());
    case PanelId::Case:
        return c.caseEnabled != 0 && (c.caseMode != CaseMode::Same || !c.caseExceptions.isEmpty());
    case PanelId::Remove:
        return c.removeEnabled != 0 &&
               (NonZero(c.removeFirstN) || NonZero(c.removeLastN) || NonZero(c.removeFrom) || NonZero(c.removeTo) ||
                !c.removeChars.isEmpty() || !c.removeWords.isEmpty() || !c.removeCropText.isEmpty() ||
                c.removeDigits != 0 || c.removeLetters != 0 || c.removeSymbols != 0 || c.removeHigh != 0 ||
                c.removeTrim != 0 || c.removeDoubleSpace != 0 || c.removeAccents != 0 ||
                c.removeLeadDots != LeadingDots::None);
    case PanelId::MoveCopy:
        return c.moveCopyEnabled != 0 && c.moveCopySource != MoveCopySource::None && NonZero(c.moveCopyNumber);
    case PanelId::Add:
        return c.addEnabled != 0 && (!c.addPrefix.isEmpty() || !c.addInsert.isEmpty() || !c.addSuffix.isEmpty() ||
                                     NonZero(c.addInsertPos) || c.addWordSpace != 0);
    case PanelId::AutoDate:
        return c.autoDateEnabled != 0 && c.autoDateMode != AffixMode::None;
    case PanelId::FolderName:
        return c.folderNameEnabled != 0 && c.folderNameMode != AffixMode::None;
    case PanelId::Numbering:
        return c.numberingEnabled != 0 && (c.numberingMode != NumberingMode::None || c.numberingBreakFolder != 0);
    case PanelId::Extension:
        return c.extensionEnabled != 0 && (c.extensionMode != ExtensionMode::Same || !c.extensionFixed.isEmpty());
    case PanelId::NameSegment:
        return c.nameSegmentEnabled != 0 && (SegmentTextCounts(c.segmentFrom) || SegmentTextCounts(c.segmentTo));
    case PanelId::NewLocation:
        return !c.newLocationPath.isEmpty();
    case PanelId::Special:
        return c.changeCriteriaOrder != 0 || c.changeTimestamps != 0 || c.changeAttributes != 0 ||
               c.javascriptRenaming != 0 || c.characterTranslation != 0;
    default:
        return false;
    }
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
