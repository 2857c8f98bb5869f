#include "app/stringresources.h"

#include <algorithm>

namespace
{

struct ProgramString
{
    std::uint32_t id;
    const char16_t* text;
};

// The program's string table: help texts have the id of their control.
constexpr ProgramString kProgramStrings[] = {
    {503, u"每日提示文件不在程序目录中"}, {506, u"读取提示文件困难"},
    {1080, u"勾选此框以防止显示此警告"},  {1331, u"分离命名标准"},
    {2022, u"指定要显示的完整路径名"},    {2023, u"勾选此框，则不能再接收确认消息"},
};

} // namespace

void CStringTable::Add(std::uint32_t id, const QString& text, std::uint16_t language)
{
    m_blocks[{id / 16 + 1, language}][id % 16] = text;
}

std::optional<QString> CStringTable::Find(std::uint32_t id, std::uint16_t language) const
{
    const std::uint32_t block = id / 16 + 1;
    auto it = m_blocks.find({block, language});
    if (it == m_blocks.end())
        it = m_blocks.find({block, kNeutralLanguage});
    if (it == m_blocks.end()) {
        it = m_blocks.lower_bound({block, 0});
        if (it == m_blocks.end() || it->first.first != block)
            return std::nullopt;
    }
    return it->second[id % 16];
}

const CStringTable& ProgramStringTable()
{
    static const CStringTable table = [] {
        CStringTable t;
        for (const ProgramString& s : kProgramStrings)
            t.Add(s.id, QString::fromUtf16(s.text));
        return t;
    }();
    return table;
}

QString LoadProgramString(std::uint32_t id)
{
    return ProgramStringTable().Find(id).value_or(QString());
}

int LoadStringForLanguage(const CStringTable& table, std::uint32_t id, char16_t* buffer, int bufferSize,
                          std::uint16_t language)
{
    if (!buffer)
        return 0;
    if (bufferSize > 0)
        buffer[0] = u'\0';
    const std::optional<QString> text = table.Find(id, language);
    if (!text || text->isEmpty() || bufferSize <= 0)
        return 0;
    const int count = static_cast<int>(std::min<qsizetype>(text->size(), bufferSize - 1));
    std::copy_n(reinterpret_cast<const char16_t*>(text->utf16()), count, buffer);
    buffer[count] = u'\0';
    return count;
}
