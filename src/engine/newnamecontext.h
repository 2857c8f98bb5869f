#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include "engine/criteria.h"
#include "engine/engineinterfaces.h"
#include "engine/regexescape.h"
#include "toolkit/casemodes.h"

#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <boost/regex.hpp>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Pcre2CodeDeleter
{
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct Pcre2MatchDataDeleter
{
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct Pcre2MatchContextDeleter
{
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct Pcre2JitStackDeleter
{
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

/// One piece of the plain RegEx replacement: literal text (UTF-8) or a reference \1 to \9.
struct RegexReplacementPiece
{
    std::string literal;
    int group = 0; ///< 1 to 9 for a reference, 0 for literal text
};

/// The record of one recompute run: the criteria compiled once for the run, and the values of the
/// row being computed, which the recompute sets before each row. Built empty at the start of a run
/// and destroyed at its end; nothing of it survives the run.
struct NewNameContext
{
    // Values of the visited row.
    QString itemName;        ///< current name of the row
    qint64 autoDateTime = 0; ///< local time the Auto Date criterion formats, 0 for none
    double itemDate = 0.0;   ///< the Item Date (OLE automation date), only for Auto Date type 11
    int itemDateInvalid = 0; ///< the Item Date's missing flag, only for Auto Date type 11
    QString numberText;      ///< the Numbering text of this row

    // RegEx (1).
    std::unique_ptr<pcre2_code, Pcre2CodeDeleter> regexPcre; ///< plain mode pattern (UTF-8)
    /// Match data of 10 pairs: the whole match and at most 9 captured groups.
    std::unique_ptr<pcre2_match_data, Pcre2MatchDataDeleter> regexMatchData;
    /// Limits of one match, so that a pattern that backtracks without end fails fast for each name.
    std::unique_ptr<pcre2_match_context, Pcre2MatchContextDeleter> regexMatchContext;
    /// The stack of the compiled (JIT) matcher, larger than its default so that it gives up no
    /// sooner than the interpreter would.
    std::unique_ptr<pcre2_jit_stack, Pcre2JitStackDeleter> regexJitStack;
    bool regexJit = false;    ///< the pattern is compiled to machine code: matched without the interpreter's checks
    QString regexReplacement; ///< replacement text after "<clip>" expansion
    /// The replacement split into literal text and references, when no reference follows a backslash
    /// (then the references can be filled in one pass; see ApplyRegEx). Empty otherwise.
    std::vector<RegexReplacementPiece> regexPieces;
    bool regexLiteralsAscii = false; ///< every literal piece is ASCII: it is its own UTF-16 text
    /// Working buffers of the plain RegEx step, kept for the run so each name needs no allocation.
    mutable std::string regexSubject;
    mutable std::string regexResult;
    /// The text the previous row's new name was made in, once the rows took their copy of it: the
    /// RegEx step writes the next new name over it (see ComputeNewName), one allocation per run
    /// instead of one per row. Null while a row still shares it.
    mutable QString nameBuffer;
    mutable std::vector<std::string_view> regexPieceBytes; ///< the pieces of one result, in order
    /// For a result that is not well-formed UTF-8; a leading U+FEFF stays in the name.
    mutable QStringDecoder regexDecoder{QStringDecoder::Utf8,
                                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    /// The "simple" and "v2" patterns, over the name's code points: over UTF-8 bytes "." or a group
    /// boundary could fall inside a character and leave the new name with broken characters.
    std::vector<std::pair<boost::wregex, boost::regex_constants::match_flag_type>> regexPatterns;
    std::vector<std::wstring> regexReplacements; ///< formats, one per pattern
    bool regexInvalid = false;
    QString regexError; ///< what is wrong with the first pattern that does not compile, and where

    // Replace (3).
    std::optional<boost::regex> replaceAlternation; ///< list mode
    std::string replaceFormat;                      ///< UTF-8 format of the list mode
    Occurrence replaceOccurrence = Occurrence::Every;
    QString replaceSearchText; ///< the Replace text without its selector word, "<clip>" expanded
    QString replaceWithText;   ///< the Replace With text, "<clip>" expanded
    /// Regular-expression and wildcard modes: ECMAScript patterns over the name's code points.
    std::vector<boost::wregex> replacePatterns;
    /// One ECMAScript replacement ("$1", "$&", "$$") per pattern, written as a Boost format.
    std::vector<std::wstring> replaceTexts;

    // Order and panels.
    std::vector<quint32> criteriaOrder; ///< empty for the default order
    int nameSegmentPosition = 0;
    std::map<int, int> activePanels; ///< group-box id to 1 when the panel is active (set with SetActive)
    /// Bit j: place j of the order has something to do for a row (see ComputeNewName); known after
    /// the first row, as the panels and the order stay for the run.
    quint32 orderSteps = 0;
    bool orderStepsKnown = false;
    bool regexAlone = false; ///< RegEx is the one place with something to do (known with orderSteps)

    QString folderPath;
    int isFolder = 0; ///< 16 for a folder, 0 for a file
    /// Length of the extension the name is computed without: a criterion that makes a new text
    /// leaves room for it, so the extension goes on without another allocation.
    qsizetype extensionSize = 0;
    /// Where the last "." of the row's listed name is when the row's split looked for it (-1: it has
    /// none; -2: not looked for, as with a rename pair or extensions ignored): the RegEx step cuts
    /// its subject there too.
    qsizetype listedDot = -2;

    // Remove (5) and Case (4).
    QStringList removeWords;
    qint64 removeWordCount = 0;
    QStringList caseExceptions;

    int itemIndex = 0;
    int itemCount = 0;
    /// The row whose computation is traced step by step in a message box (-1: none).
    int traceItemIndex = -1;
    QString subFolder;

    // Script.
    std::unique_ptr<CompiledScript> script;
    QString scriptError;

    // Title Enhanced.
    QSet<QString> titleLowerWords;
    QSet<QString> titleUpperWords;
    bool titleClearDefaults = false;
    bool titleIgnoreCase = false;
    RomanCase romanCase = RomanCase::None; ///< "<rnlo>" lower, "<rnup>" upper

    /// Records whether a panel is active for this run (in activePanels and in a flat table that the
    /// per-row lookups read).
    void SetActive(int panelId, bool active)
    {
        activePanels[panelId] = active ? 1 : 0;
        const int slot = SlotOf(panelId);
        if (slot >= 0)
            m_activeSlots[static_cast<size_t>(slot)] = active;
    }

    /// Whether criteria group 1 (RegEx) to 11 (Extension) is active: the per-row test of the
    /// criteria loop, one table read.
    bool IsGroupActive(quint32 group) const { return group >= 1 && group <= 11 && m_activeSlots[group - 1]; }

    bool IsActive(int panelId) const
    {
        const int slot = SlotOf(panelId);
        if (slot >= 0)
            return m_activeSlots[static_cast<size_t>(slot)];
        const auto it = activePanels.find(panelId);
        return it != activePanels.end() && it->second == 1;
    }

private:
    // The panels asked about for every row get a slot of their own: a map lookup per criterion and
    // row costs more than the criterion itself when it does nothing. Slots 0 to 10 are the criteria
    // groups 1 to 11 in their order.
    static int SlotOf(int panelId)
    {
        switch (panelId) {
        case PanelId::RegEx:
            return 0;
        case PanelId::Name:
            return 1;
        case PanelId::Replace:
            return 2;
        case PanelId::Case:
            return 3;
        case PanelId::Remove:
            return 4;
        case PanelId::MoveCopy:
            return 5;
        case PanelId::Add:
            return 6;
        case PanelId::AutoDate:
            return 7;
        case PanelId::FolderName:
            return 8;
        case PanelId::Numbering:
            return 9;
        case PanelId::Extension:
            return 10;
        case PanelId::NewLocation:
            return 11;
        case PanelId::Special:
            return 12;
        case PanelId::NameSegment:
            return 13;
        default:
            return -1;
        }
    }
    std::array<bool, 14> m_activeSlots{};
};
