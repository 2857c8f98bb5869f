#pragma once

#include "toolkit/numbering.h"
#include "toolkit/textremove.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// The criteria of the fourteen panels as one plain value, made of one value per panel. The main
// dialog, the detached criteria window and the favourites file bind to it; the renaming engine
// reads it and never a widget. Numbers the panels keep in edit boxes (counts, positions) stay
// texts, as the user typed them.

/// Group-box ids that identify the criteria panels (the key of the "panel is active" query).
namespace PanelId
{
constexpr int RegEx = 1008;
constexpr int Name = 1009;
constexpr int Replace = 1021;
constexpr int Case = 1022;
constexpr int Remove = 1024;
constexpr int MoveCopy = 1176;
constexpr int Add = 1025;
constexpr int AutoDate = 1065;
constexpr int FolderName = 1088;
constexpr int Numbering = 1026;
constexpr int Extension = 1080;
constexpr int Filters = 1051;
constexpr int NewLocation = 1131;
constexpr int NameSegment = 1183;
constexpr int Special = 1298;
} // namespace PanelId

// The panels' drop-down lists. Each value is the index of the list's item, which is also the
// number favourites files store, so a value read from a file keeps its meaning (and a number no
// item has is kept and does nothing). The numbering type and case and the crop mode are the
// toolkit's (NumberingType, NumberingCase, CropMode).

/// Name (2), combo 1015.
enum class NameMode : int
{
    Keep = 0,        ///< "保留"
    Remove = 1,      ///< "移除"
    Fixed = 2,       ///< "固定"
    Reverse = 3,     ///< "反向"
    PadDigits = 4,   ///< "键盘数字": pads the first run of digits
    ReformatDate = 5 ///< "重新格式化日期"
};

/// Case (4), combo 1023.
enum class CaseMode : int
{
    Same = 0,         ///< "相同"
    Lower = 1,        ///< "小写"
    Upper = 2,        ///< "大写"
    Title = 3,        ///< "标题"
    Sentence = 4,     ///< "句子"
    TitleEnhanced = 5 ///< "标题增强"
};

/// Remove (5), combo 1191 "前置圆点".
enum class LeadingDots : int
{
    None = 0, ///< "无"
    One = 1,  ///< "."
    Two = 2,  ///< ".."
    Both = 3  ///< "二者"
};

/// Move/Copy Parts (6), combo 1177: what is taken.
enum class MoveCopySource : int
{
    None = 0,      ///< "无"
    CopyFirst = 1, ///< "复制开始 n"
    CopyLast = 2,  ///< "复制最后 n"
    MoveFirst = 3, ///< "移动开始 n"
    MoveLast = 4,  ///< "移动最后 n"
    CopyRange = 5, ///< "复制范围"
    MoveRange = 6  ///< "移动范围"
};

/// Move/Copy Parts (6), combo 1178: where it goes.
enum class MoveCopyTarget : int
{
    None = 0,      ///< "无"
    ToStart = 1,   ///< "到开头"
    ToEnd = 2,     ///< "到结尾"
    ToPosition = 3 ///< "到位置"
};

/// Where a text goes in the name: Auto Date (8) combo 1066 "模式" and Append Folder Name (9)
/// combo 1220 "名称".
enum class AffixMode : int
{
    None = 0,   ///< "无"
    Prefix = 1, ///< "前缀"
    Suffix = 2  ///< "后缀"
};

/// Auto Date (8), combo 1093 "类型": which date of the item.
enum class AutoDateType : int
{
    CreatedCurrent = 0,  ///< "创建时间(当前)"
    CreatedNew = 1,      ///< "创建时间(新建)"
    ModifiedCurrent = 2, ///< "修改时间(当前)"
    ModifiedNew = 3,     ///< "修改时间(新建)"
    AccessedCurrent = 4, ///< "访问时间(当前)"
    AccessedNew = 5,     ///< "访问时间(新建)"
    TakenOriginal = 6,   ///< "拍摄(原始时间)"
    TakenDigitized = 7,  ///< "拍摄(数字时间)"
    TakenModified = 8,   ///< "拍摄(修改时间)"
    TakenLatest = 9,     ///< "拍摄(最近时间)"
    Now = 10,            ///< "当前"
    ItemDate = 11        ///< "项目日期"
};

/// Auto Date (8), combo 1068 "格式". The toolkit's format number is the value + 1.
enum class AutoDateFormat : int
{
    DayMonthYear = 0,
    DayMonthYearHourMinute = 1,
    DayMonthYearTime = 2,
    MonthDayYear = 3,
    MonthDayYearHourMinute = 4,
    MonthDayYearTime = 5,
    YearMonthDay = 6,
    YearMonthDayHourMinute = 7,
    YearMonthDayTime = 8,
    Custom = 9 ///< "自定义"
};

/// The toolkit's Auto Date format number (1 to 10) of a format item.
constexpr unsigned AutoDateFormatNumber(AutoDateFormat format)
{
    return static_cast<unsigned>(static_cast<int>(format) + 1);
}

/// Numbering (10), combo 1041 "模式".
enum class NumberingMode : int
{
    None = 0,            ///< "无"
    Prefix = 1,          ///< "前缀"
    Suffix = 2,          ///< "后缀"
    PrefixAndSuffix = 3, ///< "前缀+后缀"
    Insert = 4           ///< "插入"
};

/// Extension (11), combo 1081.
enum class ExtensionMode : int
{
    Same = 0,    ///< "相同"
    Lower = 1,   ///< "小写"
    Upper = 2,   ///< "大写"
    Title = 3,   ///< "标题"
    Fixed = 4,   ///< "固定"
    Special = 5, ///< "特殊"
    Remove = 6   ///< "移除"
};

/// Change Timestamps: how one file time changes.
enum class TimestampMode : int
{
    NoChange = 0,
    Now = 1,          ///< the current time
    CopyOther = 2,    ///< a copy of the other time
    DateTaken = 3,    ///< the picture's date taken
    Fixed = 4,        ///< the fixed time
    NowWithOffset = 5 ///< the current time moved by the offset
};

/// Change Timestamps: "DateTaken Change To".
enum class DateTakenChange : int
{
    Unchanged = 0,
    NewCreated = 1, ///< the new creation time
    NewModified = 2 ///< the new modification time
};

/// One character translation: the texts as entered, the texts as matched (derived before a run
/// by PrepareCharacterTranslations) and whether both derived texts are valid.
struct TRANSLATIONPAIR
{
    QString from;
    QString to;
    QString fromMatched;
    QString toMatched;
    int usable = 0;

    bool operator==(const TRANSLATIONPAIR&) const = default;
};

/// Change Timestamps settings of the Special panel. Times are seconds since 1970 UTC, offsets
/// seconds.
struct TimestampChangeSettings
{
    struct Time
    {
        TimestampMode mode = TimestampMode::NoChange;
        qint64 fixedTime = 0;
        qint64 offset = 0;
        int negative = 0;

        bool operator==(const Time&) const = default;
    };
    Time created;
    Time modified;
    Time accessed;
    DateTakenChange dateTakenChangeTo = DateTakenChange::Unchanged;

    bool operator==(const TimestampChangeSettings&) const = default;
};

// One value type per panel. Each holds its panel's settings with the defaults of File New and
// compares member by member, so a reset, "differs from its defaults" and the active test all read
// these declarations. Every member carries the id of the control it is bound to; kPanelId is the
// panel's group-box id. The member names keep their panel prefix: KorvaneCriteria is made of all
// panels, and code reads a member of it directly (criteria.regexMatch).

/// RegEx (1), group box 1008.
struct RegExCriteria
{
    static constexpr int kPanelId = PanelId::RegEx;
    int regexEnabled = 1;          // enable box 1147
    QString regexMatch;            // edit 1010 "匹配"
    QString regexReplace;          // edit 1011 "替换"
    int regexIncludeExtension = 0; // check box 1162 "扩展名"
    int regexSimple = 0;           // check box 1186 "简单"
    int regexV2 = 1;               // check box 1185 "v2"

    bool operator==(const RegExCriteria&) const = default;
};

/// Name (2), group box 1009.
struct NameCriteria
{
    static constexpr int kPanelId = PanelId::Name;
    int nameEnabled = 1;                // enable box 1145
    NameMode nameMode = NameMode::Keep; // combo 1015
    QString nameFixed;                  // edit 1019

    bool operator==(const NameCriteria&) const = default;
};

/// Replace (3), group box 1021.
struct ReplaceCriteria
{
    static constexpr int kPanelId = PanelId::Replace;
    int replaceEnabled = 1;   // enable box 1144
    QString replaceText;      // edit 1029 "替换"
    QString replaceWith;      // edit 1030 "使用"
    int replaceMatchCase = 0; // check box 1031 "区分大小写"
    int replaceFirstOnly = 0; // check box 1187 "第一"

    bool operator==(const ReplaceCriteria&) const = default;
};

/// Case (4), group box 1022.
struct CaseCriteria
{
    static constexpr int kPanelId = PanelId::Case;
    int caseEnabled = 1;                // enable box 1146
    CaseMode caseMode = CaseMode::Same; // combo 1023
    QString caseExceptions;             // edit 1163 "例外"

    bool operator==(const CaseCriteria&) const = default;
};

/// Remove (5), group box 1024.
struct RemoveCriteria
{
    static constexpr int kPanelId = PanelId::Remove;
    int removeEnabled = 1;                          // enable box 1143
    QString removeFirstN = QStringLiteral("0");     // edit 1035 "第一个"
    QString removeLastN = QStringLiteral("0");      // edit 1036 "最后一个"
    QString removeFrom = QStringLiteral("0");       // edit 1073 "从"
    QString removeTo = QStringLiteral("0");         // edit 1072 "到"
    QString removeChars;                            // edit 1064 "字符"
    QString removeWords;                            // edit 1097 "字词"
    int removeDigits = 0;                           // check box 1034 "数字"
    int removeLetters = 0;                          // check box 1082 "字符" ("All Chars")
    int removeSymbols = 0;                          // check box 1083 "符号"
    int removeHigh = 0;                             // check box 1086 "高"
    int removeTrim = 0;                             // check box 1148 "修剪"
    int removeDoubleSpace = 0;                      // check box 1158 "删/跳"
    int removeAccents = 0;                          // check box 1174 "重音符"
    CropMode removeCropMode = CropMode::Before;     // combo 1156: 之前, 之后, 特殊
    QString removeCropText;                         // edit 1157 "裁剪"
    LeadingDots removeLeadDots = LeadingDots::None; // combo 1191 "前置圆点"

    bool operator==(const RemoveCriteria&) const = default;
};

/// Move/Copy Parts (6), group box 1176.
struct MoveCopyCriteria
{
    static constexpr int kPanelId = PanelId::MoveCopy;
    int moveCopyEnabled = 1;                              // enable box 1167
    MoveCopySource moveCopySource = MoveCopySource::None; // combo 1177
    QString moveCopyNumber = QStringLiteral("1");         // edit 1061
    QString moveCopyRange = QStringLiteral("0");          // edit 1197
    MoveCopyTarget moveCopyTarget = MoveCopyTarget::None; // combo 1178
    QString moveCopyTargetPos = QStringLiteral("1");      // edit 1165
    QString moveCopySeparator;                            // edit 1170 "分隔符"

    bool operator==(const MoveCopyCriteria&) const = default;
};

/// Add (7), group box 1025.
struct AddCriteria
{
    static constexpr int kPanelId = PanelId::Add;
    int addEnabled = 1;                         // enable box 1142
    QString addPrefix;                          // edit 1039 "前缀"
    QString addInsert;                          // edit 1077 "插入"
    QString addInsertPos = QStringLiteral("0"); // edit 1079 "在位置"
    QString addSuffix;                          // edit 1040 "后缀"
    int addWordSpace = 0;                       // check box 1175 "字词间隔"

    bool operator==(const AddCriteria&) const = default;
};

/// Auto Date (8), group box 1065.
struct AutoDateCriteria
{
    static constexpr int kPanelId = PanelId::AutoDate;
    int autoDateEnabled = 1;                                      // enable box 1141
    AffixMode autoDateMode = AffixMode::None;                     // combo 1066 "模式"
    AutoDateType autoDateType = AutoDateType::CreatedCurrent;     // combo 1093 "类型"
    AutoDateFormat autoDateFormat = AutoDateFormat::DayMonthYear; // combo 1068 "格式"
    QString autoDateSeparator;                                    // edit 1071 "分隔符"
    QString autoDateSegments;                                     // edit 1085 "连接符"
    QString autoDateCustom;                                       // edit 1105 "自定义"
    int autoDateCentury = 0;                                      // check box 1098 (four-digit year)
    QString autoDateOffset = QStringLiteral("0");                 // edit 1057 "偏移" (hours)

    bool operator==(const AutoDateCriteria&) const = default;
};

/// Append Folder Name (9), group box 1088.
struct FolderNameCriteria
{
    static constexpr int kPanelId = PanelId::FolderName;
    int folderNameEnabled = 1;                      // enable box 1140
    AffixMode folderNameMode = AffixMode::None;     // combo 1220 "名称"
    QString folderNameSeparator;                    // edit 1221 "分隔符"
    QString folderNameLevels = QStringLiteral("1"); // edit 1171 "层级"

    bool operator==(const FolderNameCriteria&) const = default;
};

/// Numbering (10), group box 1026.
struct NumberingCriteria
{
    static constexpr int kPanelId = PanelId::Numbering;
    int numberingEnabled = 1;                             // enable box 1138
    NumberingMode numberingMode = NumberingMode::None;    // combo 1041
    QString numberingStart = QStringLiteral("1");         // edit 1047 "开始"
    QString numberingInsert = QStringLiteral("0");        // edit 1102 "在"
    QString numberingIncrement = QStringLiteral("1");     // edit 1048 "递增"
    QString numberingPad = QStringLiteral("0");           // edit 1049 "位数"
    QString numberingBreak = QStringLiteral("0");         // edit 1136 "打断"
    QString numberingSeparator;                           // edit 1050 "分隔符"
    NumberingType numberingType = NumberingType::Decimal; // combo 1222
    NumberingCase numberingCase = NumberingCase::Default; // combo 1189 "大小写"
    int numberingBreakFolder = 0;                         // check box 1087 "文件夹"

    bool operator==(const NumberingCriteria&) const = default;
};

/// Extension (11), group box 1080.
struct ExtensionCriteria
{
    static constexpr int kPanelId = PanelId::Extension;
    int extensionEnabled = 1;                          // enable box 1139
    ExtensionMode extensionMode = ExtensionMode::Same; // combo 1081
    QString extensionFixed;                            // edit 1020

    bool operator==(const ExtensionCriteria&) const = default;
};

/// Filters (12), group box 1051 (read by the folder listing, not by the new-name computation).
struct FilterCriteria
{
    static constexpr int kPanelId = PanelId::Filters;
    QString filterMask = QStringLiteral("*");          // edit 1052 "掩码"
    int filterMatchCase = 0;                           // check box 1125
    int filterUseRegex = 0;                            // check box 1179
    int filterFiles = 1;                               // check box 1055
    int filterFolders = 1;                             // check box 1054
    int filterSubfolders = 0;                          // check box 1159 "子文件夹"
    int filterHidden = 0;                              // check box 1062
    quint32 filterSubfolderLevel = 0;                  // edit 1353 "级别"
    QString filterMinNameLength = QStringLiteral("0"); // edit 1127
    QString filterMinPathLength = QStringLiteral("0"); // edit 1134
    QString filterMaxNameLength = QStringLiteral("0"); // edit 1149
    QString filterMaxPathLength = QStringLiteral("0"); // edit 1151
    QString filterCondition;                           // edit 1207 "条件"

    bool operator==(const FilterCriteria&) const = default;
};

/// New Location (13), group box 1131.
struct NewLocationCriteria
{
    static constexpr int kPanelId = PanelId::NewLocation;
    QString newLocationPath; // edit 1058 "路径"
    int copyNotMove = 1;     // check box 1161 "复制不移动"

    bool operator==(const NewLocationCriteria&) const = default;
};

/// Special (14), group box 1298: five feature boxes and the settings behind them.
struct SpecialCriteria
{
    static constexpr int kPanelId = PanelId::Special;
    int changeCriteriaOrder = 0; // check box 1300 "顺序"
    QString criteriaOrderText;   // the user's order text; empty for the default order
    int nameSegmentOrder = 0;    // position of the name segment within the order
    int changeTimestamps = 0;    // check box 1295
    TimestampChangeSettings timestamps;
    int changeAttributes = 0;         // check box 1294 "更改文件属性"
    quint32 attributeChangeFlags = 0; // the set/clear request bits ("更改属性")
    int javascriptRenaming = 0;       // check box 1297 "Javascript 重命名"
    QString script;                   // the JavaScript renaming script
    int characterTranslation = 0;     // check box 1296 "字符转换"
    QList<TRANSLATIONPAIR> translations;

    bool operator==(const SpecialCriteria&) const = default;
};

/// Name segment, group box 1183.
struct NameSegmentCriteria
{
    static constexpr int kPanelId = PanelId::NameSegment;
    int nameSegmentEnabled = 1;                // enable box 1196
    QString segmentFrom = QStringLiteral("0"); // edit 1184 "从"
    QString segmentTo = QStringLiteral("0");   // edit 1194 "到"

    bool operator==(const NameSegmentCriteria&) const = default;
};

/// A value made of panel values (each a base, so their members are read as members of the whole).
/// The list of panels is written once, here in the type; the panel ids, the visit by id and the
/// equality follow from it.
template <typename... Panels>
struct CriteriaPanels : Panels...
{
    /// The group-box ids of the panels in the order of their numbers (1 to 14), the name segment last.
    static constexpr std::array<int, sizeof...(Panels)> kPanelIds = {Panels::kPanelId...};

    /// The value of one panel, by its type.
    template <typename Panel>
    Panel& Get()
    {
        return *this;
    }
    template <typename Panel>
    const Panel& Get() const
    {
        return *this;
    }

    /// Calls `visit` with the value of the panel whose group-box id is `panel` (RegExCriteria&,
    /// ...). Returns false, without calling it, for an id that is no panel.
    template <typename Visitor>
    bool VisitPanel(int panel, Visitor&& visit)
    {
        return ((panel == Panels::kPanelId && (visit(static_cast<Panels&>(*this)), true)) || ...);
    }
    template <typename Visitor>
    bool VisitPanel(int panel, Visitor&& visit) const
    {
        return ((panel == Panels::kPanelId && (visit(static_cast<const Panels&>(*this)), true)) || ...);
    }

    bool operator==(const CriteriaPanels&) const = default;
};

/// The whole criteria set of panels 1 to 14 and the name segment. Defaults are those of File New.
/// Member by member equality, the derived translation texts included.
struct KorvaneCriteria
    : CriteriaPanels<RegExCriteria, NameCriteria, ReplaceCriteria, CaseCriteria, RemoveCriteria, MoveCopyCriteria,
                     AddCriteria, AutoDateCriteria, FolderNameCriteria, NumberingCriteria, ExtensionCriteria,
                     FilterCriteria, NewLocationCriteria, SpecialCriteria, NameSegmentCriteria>
{
    bool operator==(const KorvaneCriteria&) const = default;
};

/// Program options (outside the favourites) that the new-name computation reads.
struct EngineOptions
{
    int ignoreFolderExtensions = 0;   // "Ignore Folder Extensions"
    int ignoreFileExtensions = 0;     // "Ignore File Extensions"
    int extractExifData = 0;          // "Extract Exif Data"
    int extractId3Data = 0;           // "Extract ID3 Data"
    int extractWindowsProperties = 0; // "Extract Windows File Properties"
    int includeSugarJs = 0;           // "Include sugar.js"
    int includeDateJs = 0;            // "Include date.js"
    int linkFilesByExtension = 0;     // "Link Files by Extension"
    QString linkedExtensions;         // "Linked Extensions", e.g. "jpg>xmp,thm"
};

/// A pair as the favourites file and the character translations dialog hold it: "from=to", the
/// texts as entered.
QString TranslationPairText(const TRANSLATIONPAIR& pair);
/// The pair of a text "from=to", split at its first "=" (the to-text may hold more), both sides as
/// they are; the texts as matched are left empty and the pair unusable. None for a text without
/// "=". A from-text holding "=" does not come back as it was written: its first "=" ends it.
std::optional<TRANSLATIONPAIR> ParseTranslationPair(const QString& text);

/// Derives every pair's texts as matched from the texts as entered (character lists such as
/// "a,41,065") and marks the pair usable only when both lists are valid. Run after the list changes
/// and before a recompute.
void PrepareCharacterTranslations(QList<TRANSLATIONPAIR>& translations);

/// Whether a panel (its group-box id, PanelId) is switched on and has an effect: its enable box is
/// ticked and its contents change something (a text is filled in, a mode chosen, a number not 0).
/// Special and New Location have no enable box; they count as active when one of their settings
/// has an effect. The name segment's texts count unless they are empty or a well-formed 0 ("0",
/// "-0", "000"). Filters and unknown ids are never active (the Filters' highlighting asks
/// AreFiltersChanged instead). The one rule for the engine, the panel colouring and
/// both windows; the criteria value holds everything it reads.
bool IsPanelActive(const KorvaneCriteria& criteria, int panel);

/// Whether the Filters differ from their defaults (the listing then filters, and the panel shows
/// as active).
bool AreFiltersChanged(const KorvaneCriteria& criteria);

/// Puts one panel (its group-box id, PanelId) back to the defaults of File New. Extension keeps its
/// enable box, Remove its crop mode, Special the settings behind its boxes (only the boxes go off).
/// Returns false, changing nothing, for an id that is no panel.
bool ResetPanelToDefaults(KorvaneCriteria& criteria, int panel);
