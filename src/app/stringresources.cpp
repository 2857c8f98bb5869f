/*
 * Stores texts in blocks of 16 ids per language and hands them out with a fallback between
 * languages. The program's own texts start as a constant array, are copied into one table on first
 * use and are only read from then on. LoadProgramString looks them up in the neutral language and
 * returns a QString, while LoadStringForLanguage takes any table and fills a caller's buffer. Both
 * rely on Find, which keeps an absent block apart from an empty text, although these two callers
 * treat them alike.
 */
#include "app/stringresources.h"

#include <algorithm>

namespace
{

// One row of the constant array. The text must end in a NUL, because it is converted without a
// length; if an id occurred twice, the later row would win.
struct ProgramString
{
    std::uint32_t id;
    const char16_t* text;
};

// The program's string table: help texts have the id of their control.
constexpr ProgramString kProgramStrings[] = {
    {503, u"每日提示文件不在程序目录中"},
    {506, u"读取提示文件困难"},
    {1080, u"勾选此框以防止显示此警告"},
    {1331, u"分离命名标准"},
    {2022, u"指定要显示的完整路径名"},
    {2023, u"勾选此框，则不能再接收确认消息"},
    // The main window's controls.
    {1010, u"在名称中查找的正则表达式；v2 时多个匹配项用 (?X) 分隔"},
    {1011, u"替换匹配部分的文本，$1 到 $9 为捕获组"},
    {1019, u"固定的新名称"},
    {1020, u"新的扩展名（不含圆点）"},
    {1029, u"要替换的文本，多个用 | 分隔"},
    {1030, u"替换成的文本，多个用 | 分隔"},
    {1039, u"加在名称前面的文本，可以包含标签"},
    {1040, u"加在名称后面的文本，可以包含标签"},
    {1052, u"要列出的对象的掩码，例如 *.jpg；多个掩码用空格分隔"},
    {1058, u"重命名时把对象移动或复制到的文件夹"},
    {1064, u"要从名称中删除的字符"},
    {1077, u"在“在位置”处插入的文本，可以包含标签"},
    {1097, u"要从名称中删除的字词，用空格分隔"},
    {1105, u"自定义的日期格式"},
    {1157, u"裁剪的分界文本"},
    {1163, u"保持原样的字词，多个用 : 分隔"},
    {1207, u"Javascript 条件：只列出条件为真的对象"},
    {1031, u"只替换大小写相同的文本"},
    {1034, u"删除名称中的所有数字"},
    {1054, u"列出文件夹"},
    {1055, u"列出文件"},
    {1059, u"重置所有重命名条件 (Ctrl+T)"},
    {1060, u"按当前条件重命名所选对象 (Ctrl+R)"},
    {1062, u"也列出隐藏的对象"},
    {1086, u"删除字符 U+0080 至 U+00FF"},
    {1087, u"在每个新文件夹重新开始编号"},
    {1098, u"使用 4 位数字年份，例如 2024 而不是 24"},
    {1112, u"将此面板重置为默认值"},
    {1113, u"将此面板重置为默认值"},
    {1114, u"将此面板重置为默认值"},
    {1115, u"将此面板重置为默认值"},
    {1116, u"将此面板重置为默认值"},
    {1117, u"将此面板重置为默认值"},
    {1118, u"将此面板重置为默认值"},
    {1119, u"将此面板重置为默认值"},
    {1120, u"将此面板重置为默认值"},
    {1121, u"将此面板重置为默认值"},
    {1122, u"将筛选器重置为默认值"},
    {1124, u"将此面板重置为默认值"},
    {1125, u"掩码区分大小写"},
    {1132, u"选择新位置的文件夹"},
    {1148, u"删除名称首尾的空白"},
    {1158, u"把连续的多个空格换成一个"},
    {1159, u"同时列出子文件夹中的对象"},
    {1160, u"还原为上次载入或保存的收藏"},
    {1161, u"复制对象，原对象保留"},
    {1162, u"匹配和替换也作用于扩展名"},
    {1168, u"将此面板重置为默认值"},
    {1174, u"去掉字母上的重音符号"},
    {1175, u"在名称中的大写字母前插入空格"},
    {1179, u"掩码是正则表达式"},
    {1181, u"应用掩码并重新列出文件夹"},
    {1182, u"应用条件并重新列出文件夹"},
    {1185, u"可输入多个匹配项，用 (?X) 分隔"},
    {1186, u"简单模式：%1 到 %9 代表名称的片段"},
    {1187, u"只替换第一次出现"},
    {1188, u"将此面板重置为默认值"},
    {1294, u"重命名时更改文件属性"},
    {1295, u"重命名时更改文件时间戳"},
    {1296, u"在“替换 (3)”之后进行字符转换"},
    {1297, u"用 Javascript 脚本决定新名称"},
    {1316, u"打开重命名条件的帮助页面"},
    {1328, u"加宽“添加 (7)”面板"},
    {1329, u"展开或最大化文件列表"},
    {1330, u"每行输入一个匹配项和替换"},
    {1345, u"列出将要进行的更改，不改动文件"},
    {1350, u"打开或关闭新名称的自动计算"},
    {1396, u"每行输入一个例外"},
    {1397, u"每行输入一个掩码"},
    {1398, u"每行输入一个替换内容"},
    {1412, u"打开收藏文件；菜单列出快速访问的收藏"},
};

} // namespace

void CStringTable::Add(std::uint32_t id, const QString& text, std::uint16_t language)
{
    // Id 1010 goes to block 1010 / 16 + 1 = 64, slot 1010 % 16 = 2. The first text of a block
    // creates all 16 slots, so from then on its other ids answer with an empty text in that
    // language.
    m_blocks[{id / 16 + 1, language}][id % 16] = text;
}

std::optional<QString> CStringTable::Find(std::uint32_t id, std::uint16_t language) const
{
    const std::uint32_t block = id / 16 + 1;
    auto it = m_blocks.find({block, language});
    if (it == m_blocks.end())
        it = m_blocks.find({block, kNeutralLanguage});
    if (it == m_blocks.end()) {
        // Keys sort by block and then by language, so the search from language 0 lands on the
        // lowest language of the block. If the block is absent it lands on a later block or the
        // end, which the next check rejects.
        it = m_blocks.lower_bound({block, 0});
        if (it == m_blocks.end() || it->first.first != block)
            return std::nullopt;
    }
    // The fallback chooses a block, not a text: an empty slot is returned as it is, even if
    // another language has a text for that id. In the program's table id 504 gives an empty text
    // because 503 shares its block, while id 1 gives nullopt.
    return it->second[id % 16];
}

const CStringTable& ProgramStringTable()
{
    // A local static is initialized once even when several threads arrive together, and being
    // const it can then be read without a lock.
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
    // Terminating the buffer before the lookup leaves a valid empty text on each later return of
    // 0. With a size of 0 or less nothing is written.
    if (bufferSize > 0)
        buffer[0] = u'\0';
    const std::optional<QString> text = table.Find(id, language);
    if (!text || text->isEmpty() || bufferSize <= 0)
        return 0;
    // One unit is kept back for the NUL: a text of 10 units and a buffer of 5 copy 4 and return 4,
    // so a cut text is not reported as such.
    const int count = static_cast<int>(std::min<qsizetype>(text->size(), bufferSize - 1));
    std::copy_n(reinterpret_cast<const char16_t*>(text->utf16()), count, buffer);
    buffer[count] = u'\0';
    return count;
}
