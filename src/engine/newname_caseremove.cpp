// Criteria Case (4) and Remove (5).
#include "engine/nameengine.h"

#include "engine/engineutil.h"
#include "engine/toolkitcalls.h"

void CNameEngine::ApplyCase(const NewNameContext& context, QString& name) const
{
    switch (criteria.caseMode) {
    case 1:
        name = Tk::ToLowerFull(std::move(name));
        break;
    case 2:
        name = Tk::ToUpperFull(std::move(name));
        break;
    case 3:
        name = Tk::TitleCase(std::move(name));
        break;
    case 4:
        name = Tk::SentenceCase(std::move(name));
        break;
    case 5:
        name = Tk::TitleCaseEnhanced(std::move(name), context.titleUpperWords, context.titleLowerWords,
                                     context.titleIgnoreCase);
        break;
    default:
        break;
    }
    if (context.romanCase > 0)
        name = Tk::CaseRomanNumerals(std::move(name), context.romanCase == 1 ? 1 : 2);
    // Exceptions run after the mode, so they keep their spelling whatever the mode did.
    for (const QString& word : context.caseExceptions)
        name = Tk::ReplaceAll(std::move(name), word, word, false);
}

void CNameEngine::ApplyRemove(const NewNameContext& context, QString& name, QString& removedText) const
{
    const int first = EngineUtil::ToInt(criteria.removeFirstN);
    if (first > 0) {
        removedText += name.left(first);
        name = Tk::RemoveFirstChars(name, first);
    }
    const int last = EngineUtil::ToInt(criteria.removeLastN);
    if (last > 0) {
        removedText += name.right(last);
        name = Tk::RemoveLastChars(name, last);
    }
    name = Tk::RemoveRange(name, EngineUtil::ToInt(criteria.removeFrom), EngineUtil::ToInt(criteria.removeTo),
                           removedText);
    name = Tk::RemoveListedChars(name, criteria.removeChars);
    for (qsizetype i = 0; i < context.removeWordCount && i < context.removeWords.size(); ++i)
        name.remove(context.removeWords[i], Qt::CaseSensitive);
    if (!criteria.removeCropText.isEmpty())
        name = Tk::CropText(name, criteria.removeCropText, criteria.removeCropMode + 1, removedText);
    if (criteria.removeDigits != 0)
        name = Tk::RemoveDigits(name);
    if (criteria.removeHigh != 0)
        name = Tk::RemoveHighChars(name);
    if (criteria.removeTrim != 0)
        name = name.trimmed();
    if (criteria.removeDoubleSpace != 0) {
        while (name.contains(QStringLiteral("  ")))
            name.replace(QStringLiteral("  "), QStringLiteral(" "));
    }
    if (criteria.removeAccents != 0)
        name = Tk::RemoveAccents(name);
    if (criteria.removeLetters != 0)
        name = Tk::RemoveLetters(name);
    if (criteria.removeSymbols != 0)
        name = Tk::RemoveSymbols(name);
    switch (criteria.removeLeadDots) {
    case 1:
        name = Tk::RemoveLeadingText(name, QStringLiteral("."));
        break;
    case 2:
        name = Tk::RemoveLeadingText(name, QStringLiteral(".."));
        break;
    case 3:
        name = Tk::RemoveLeadingText(name, QStringLiteral(".."));
        name = Tk::RemoveLeadingText(name, QStringLiteral("."));
        break;
    default:
        break;
    }
}
