// Criteria Case (4) and Remove (5).
#include "engine/nameengine.h"

#include "app/textconstants.h"
#include "engine/engineutil.h"
#include "toolkit/casemodes.h"
#include "toolkit/textremove.h"

// Changes a name in place for two criteria, letter case and removal. ApplyCase runs one mode, then
// the Roman numerals, then the exception words, so a later step overrides an earlier one.
// ApplyRemove is a fixed chain in which each step sees what the step before it left, so reordering
// the steps changes results. The steps for first, last, range and crop also work with removedText,
// which the caller owns and which is appended to here, not cleared.
void CNameEngine::ApplyCase(const NewNameContext& context, QString& name) const
{
    switch (m_criteria.caseMode) {
    case CaseMode::Lower:
        name = ToLowerFull(std::move(name));
        break;
    case CaseMode::Upper:
        name = ToUpperFull(std::move(name));
        break;
    case CaseMode::Title:
        name = TitleCase(std::move(name));
        break;
    case CaseMode::Sentence:
        name = SentenceCase(std::move(name));
        break;
    case CaseMode::TitleEnhanced:
        name = TitleCaseEnhanced(std::move(name), context.titleLowerWords, context.titleUpperWords,
                                 context.titleIgnoreCase);
        break;
    default:
        break;
    }
    if (context.romanCase != RomanCase::None)
        name = CaseRomanNumerals(std::move(name), context.romanCase);
    // Exceptions run after the mode, so they keep their spelling whatever the mode did.
    for (const QString& word : context.caseExceptions)
        name = ReplaceAll(std::move(name), word, word, 0);
}

void CNameEngine::ApplyRemove(const NewNameContext& context, QString& name, QString& removedText) const
{
    const int first = EngineUtil::ToInt(m_criteria.removeFirstN);
    if (first > 0) {
        // Recorded before the cut, as the characters are gone afterwards. With a count of 2 here
        // and 2 for the last characters, "abcdef" becomes "cd" and removedText gains "abef".
        removedText += name.left(first);
        name = RemoveFirstChars(name, first);
    }
    const int last = EngineUtil::ToInt(m_criteria.removeLastN);
    if (last > 0) {
        removedText += name.right(last);
        name = RemoveLastChars(name, last);
    }
    // Both positions count in the name as the first and last cuts left it, not in the name passed
    // in.
    name = RemoveRange(name, EngineUtil::ToInt(m_criteria.removeFrom), EngineUtil::ToInt(m_criteria.removeTo),
                       removedText);
    name = RemoveListedChars(name, m_criteria.removeChars);
    for (qsizetype i = 0; i < context.removeWordCount && i < context.removeWords.size(); ++i)
        name.remove(context.removeWords[i], Qt::CaseSensitive);
    if (!m_criteria.removeCropText.isEmpty())
        name = CropText(name, m_criteria.removeCropText, m_criteria.removeCropMode, removedText);
    if (m_criteria.removeDigits != 0)
        name = RemoveDigits(name);
    if (m_criteria.removeHigh != 0)
        name = RemoveHighChars(name);
    if (m_criteria.removeTrim != 0)
        name = name.trimmed();
    if (m_criteria.removeDoubleSpace != 0) {
        // One pass only turns pairs into single spaces, so longer runs need several: five spaces
        // become three, then two, then one.
        while (name.contains(QStringLiteral("  ")))
            name.replace(QStringLiteral("  "), QStringLiteral(" "));
    }
    if (m_criteria.removeAccents != 0)
        name = RemoveAccents(name);
    if (m_criteria.removeLetters != 0)
        name = RemoveLetters(name);
    if (m_criteria.removeSymbols != 0)
        name = RemoveSymbols(name, SYMBOL_CHARACTERS);
    switch (m_criteria.removeLeadDots) {
    case LeadingDots::One:
        name = RemoveLeadingText(name, QStringLiteral("."));
        break;
    case LeadingDots::Two:
        name = RemoveLeadingText(name, QStringLiteral(".."));
        break;
    // The longer text goes first: taking one dot off "..a" first could leave ".a", which ".." no
    // longer matches.
    case LeadingDots::Both:
        name = RemoveLeadingText(name, QStringLiteral(".."));
        name = RemoveLeadingText(name, QStringLiteral("."));
        break;
    default:
        break;
    }
}
