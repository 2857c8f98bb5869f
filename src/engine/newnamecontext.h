#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include "engine/engineinterfaces.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <boost/regex.hpp>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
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
    QString regexReplacement; ///< replacement text after "<clip>" expansion
    std::vector<std::pair<boost::regex, boost::regex_constants::match_flag_type>> regexPatterns;
    std::vector<std::string> regexReplacements; ///< UTF-8 formats, one per pattern
    bool regexInvalid = false;

    // Replace (3).
    std::optional<boost::regex> replaceAlternation; ///< list mode
    std::string replaceFormat;                      ///< UTF-8 format of the list mode
    int replaceOccurrence = 0;                      ///< 0 every, 1 first, 2 last, 3 start, 4 end, 5-12 2nd-9th
    QString replaceSearchText;                      ///< the Replace text without its selector word
    std::vector<std::wregex> replacePatterns;       ///< regular-expression and wildcard modes
    std::vector<std::wstring> replaceTexts;

    // Order and panels.
    std::vector<quint32> criteriaOrder; ///< empty for the default order
    int nameSegmentPosition = 0;
    std::map<int, int> activePanels; ///< group-box id to 1 when the panel is active

    QString folderPath;
    int isFolder = 0; ///< 16 for a folder, 0 for a file

    // Remove (5) and Case (4).
    QStringList removeWords;
    qint64 removeWordCount = 0;
    QStringList caseExceptions;

    int itemIndex = 0;
    int itemCount = 0;
    QString subFolder;

    // Script.
    std::unique_ptr<CompiledScript> script;
    QString scriptError;

    // Title Enhanced.
    QSet<QString> titleLowerWords;
    QSet<QString> titleUpperWords;
    bool titleClearDefaults = false;
    bool titleIgnoreCase = false;
    int romanCase = 0; ///< 1 lower ("<rnlo>"), 2 upper ("<rnup>"), else 0

    bool IsActive(int panelId) const
    {
        const auto it = activePanels.find(panelId);
        return it != activePanels.end() && it->second == 1;
    }
};
