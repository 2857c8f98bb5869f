#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

/// A table of texts by string id and language, laid out as string resources are: ids in blocks of
/// 16 (block id / 16 + 1) per language. A language that has a block answers for every id of that
/// block (an id the block lacks is an empty text); otherwise the neutral language answers, else
/// the lowest language that has the block. Read-only after it is built; any thread may read it.
class CStringTable
{
public:
    /// Language id of texts that hold for every language.
    static constexpr std::uint16_t kNeutralLanguage = 0;

    /// Adds (or replaces) the text of `id` in `language`.
    void Add(std::uint32_t id, const QString& text, std::uint16_t language = kNeutralLanguage);

    /// The text of `id` in `language` by the rule above; nullopt when no language has its block.
    /// An id missing from a block that exists gives an empty text.
    std::optional<QString> Find(std::uint32_t id, std::uint16_t language = kNeutralLanguage) const;

private:
    using Block = std::array<QString, 16>;
    std::map<std::pair<std::uint32_t, std::uint16_t>, Block> m_blocks; // (block number, language)
};

/// The program's own texts by string id (help texts of controls, message texts).
const CStringTable& ProgramStringTable();

/// The text of `id` in the program's table (neutral language); empty when there is none.
QString LoadProgramString(std::uint32_t id);

/// Copies the text of `id` in `language` into `buffer` (at most bufferSize - 1 units, then a NUL)
/// and returns the number of units copied. A null buffer, an unknown block or an empty text give 0;
/// the buffer then holds an empty text (when there is one).
int LoadStringForLanguage(const CStringTable& table, std::uint32_t id, char16_t* buffer, int bufferSize,
                          std::uint16_t language);
