#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The criteria of the fourteen panels as one plain value. The main dialog, the detached criteria
// window and the favourites file bind to it; the renaming engine reads it and never a widget.
// Every member carries the id of the control it is bound to, so the mapping stays visible.
// Numbers the panels keep in edit boxes (counts, positions) stay texts, as the user typed them.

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

/// One character translation: the texts as entered, the texts as matched (derived before a run
/// by PrepareCharacterTranslations) and whether both derived texts are valid.
struct TRANSLATIONPAIR
{
    QString from;
    QString to;
    QString fromMatched;
    QString toMatched;
    int usable = 0;
};

/// Change Timestamps settings of the Special panel. Modes: 0 no change, 1 the current time, 2 a copy
/// of the other time, 3 the picture's date taken, 4 the fixed time, 5 the current time moved by the
/// offset. Times are seconds since 1970 UTC, offsets seconds.
struct TimestampChangeSettings
{
    struct Time
    {
        int mode = 0;
        qint64 fixedTime = 0;
        qint64 offset = 0;
        int negative = 0;
    };
    Time created;
    Time modified;
    Time accessed;
    /// "DateTaken Change To": 0 unchanged, 1 the new creation time, 2 the new modification time.
    int dateTakenChangeTo = 0;
};

/// The whole criteria set of panels 1 to 14 and the name segment. Defaults are those of File New.
struct KorvaneCriteria
{
    // RegEx (1), group box 1008.
    int regexEnabled = 1;          // enable box 1147
    QString regexMatch;            // edit 1010 "匹配"
    QString regexReplace;          // edit 1011 "替换"
    int regexIncludeExtension = 0; // check box 1162 "扩展名"
    int regexSimple = 0;           // check box 1186 "简单"
    int regexV2 = 1;               // check box 1185 "v2"

    // Name (2), group box 1009.
    int nameEnabled = 1; // enable box 1145
    int nameMode = 0;    // combo 1015: 0 保留, 1 移除, 2 固定, 3 反向, 4 键盘数字, 5 重新格式化日期
    QString nameFixed;   // edit 1019

    // Replace (3), group box 1021.
    int replaceEnabled = 1;   // enable box 1144
    QString replaceText;      // edit 1029 "替换"
    QString replaceWith;      // edit 1030 "使用"
    int replaceMatchCase = 0; // check box 1031 "区分大小写"
    int replaceFirstOnly = 0; // check box 1187 "第一"

    // Case (4), group box 1022.
    int caseEnabled = 1;    // enable box 1146
    int caseMode = 0;       // combo 1023: 0 相同, 1 小写, 2 大写, 3 标题, 4 句子, 5 标题增强
    QString caseExceptions; // edit 1163 "例外"

    // Remove (5), group box 1024.
    int removeEnabled = 1;                      // enable box 1143
    QString removeFirstN = QStringLiteral("0"); // edit 1035 "第一个"
    QString removeLastN = QStringLiteral("0");  // edit 1036 "最后一个"
    QString removeFrom = QStringLiteral("0");   // edit 1073 "从"
    QString removeTo = QStringLiteral("0");     // edit 1072 "到"
    QString removeChars;                        // edit 1064 "字符"
    QString removeWords;                        // edit 1097 "字词"
    int removeDigits = 0;                       // check box 1034 "数字"
    int removeLetters = 0;                      // check box 1082 "字符" ("All Chars")
    int removeSymbols = 0;                      // check box 1083 "符号"
    int removeHigh = 0;                         // check box 1086 "高"
    int removeTrim = 0;                         // check box 1148 "修剪"
    int removeDoubleSpace = 0;                  // check box 1158 "删/跳"
    int removeAccents = 0;                      // check box 1174 "重音符"
    int removeCropMode = 0;                     // combo 1156: 0 之前, 1 之后, 2 特殊
    QString removeCropText;                     // edit 1157 "裁剪"
    int removeLeadDots = 0;                     // combo 1191 "前置圆点": 0 无, 1 ".", 2 "..", 3 二者

    // Move/Copy Parts (6), group box 1176.
    int moveCopyEnabled = 1;                         // enable box 1167
    int moveCopySource = 0;                          // combo 1177: 0 无 ... 6 移动范围
    QString moveCopyNumber = QStringLiteral("1");    // edit 1061
    QString moveCopyRange = QStringLiteral("0");     // edit 1197
    int moveCopyTarget = 0;                          // combo 1178: 0 无, 1 到开头, 2 到结尾, 3 到位置
    QString moveCopyTargetPos = QStringLiteral("1"); // edit 1165
    QString moveCopySeparator;                       // edit 1170 "分隔符"

    // Add (7), group box 1025.
    int addEnabled = 1;                         // enable box 1142
    QString addPrefix;                          // edit 1039 "前缀"
    QString addInsert;                          // edit 1077 "插入"
    QString addInsertPos = QStringLiteral("0"); // edit 1079 "在位置"
    QString addSuffix;                          // edit 1040 "后缀"
    int addWordSpace = 0;                       // check box 1175 "字词间隔"

    // Auto Date (8), group box 1065.
    int autoDateEnabled = 1;                      // enable box 1141
    int autoDateMode = 0;                         // combo 1066 "模式": 0 无, 1 前缀, 2 后缀
    int autoDateType = 0;                         // combo 1093 "类型": 0 created ... 11 item date
    int autoDateFormat = 0;                       // combo 1068 "格式": format number = index + 1
    QString autoDateSeparator;                    // edit 1071 "分隔符"
    QString autoDateSegments;                     // edit 1085 "连接符"
    QString autoDateCustom;                       // edit 1105 "自定义"
    int autoDateCentury = 0;                      // check box 1098 (four-digit year)
    QString autoDateOffset = QStringLiteral("0"); // edit 1057 "偏移" (hours)

    // Append Folder Name (9), group box 1088.
    int folderNameEnabled = 1;                      // enable box 1140
    int folderNameMode = 0;                         // combo 1220 "名称": 0 无, 1 前缀, 2 后缀
    QString folderNameSeparator;                    // edit 1221 "分隔符"
    QString folderNameLevels = QStringLiteral("1"); // edit 1171 "层级"

    // Numbering (10), group box 1026.
    int numberingEnabled = 1;                      // enable box 1138
    int numberingMode = 0;                         // combo 1041: 0 无, 1 前缀, 2 后缀, 3 前缀+后缀, 4 插入
    QString numberingStart = QStringLiteral("1");  // edit 1047 "开始"
    QString numberingInsert = QStringLiteral("0"); // edit 1102 "在"
    QString numberingIncrement = QStringLiteral("1"); // edit 1048 "递增"
    QString numberingPad = QStringLiteral("0");       // edit 1049 "位数"
    QString numberingBreak = QStringLiteral("0");     // edit 1136 "打断"
    QString numberingSeparator;                       // edit 1050 "分隔符"
    int numberingType = 8;                            // combo 1222: base = index + 2; 35 A-Z, 36 a-z, 37 Roman
    int numberingCase = 0;                            // combo 1189 "大小写"
    int numberingBreakFolder = 0;                     // check box 1087 "文件夹"

    // Extension (11), group box 1080.
    int extensionEnabled = 1; // enable box 1139
    int extensionMode = 0;    // combo 1081: 0 相同, 1 小写, 2 大写, 3 标题, 4 固定, 5 特殊, 6 移除
    QString extensionFixed;   // edit 1020

    // Filters (12), group box 1051 (read by the folder listing, not by the new-name computation).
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

    // New Location (13), group box 1131.
    QString newLocationPath; // edit 1058 "路径"
    int copyNotMove = 1;     // check box 1161 "复制不移动"

    // Name segment, group box 1183.
    int nameSegmentEnabled = 1;                // enable box 1196
    QString segmentFrom = QStringLiteral("0"); // edit 1184 "从"
    QString segmentTo = QStringLiteral("0");   // edit 1194 "到"

    // Special (14), group box 1298.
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

/// Derives every pair's texts as matched from the texts as entered (character lists such as
/// "a,41,065") and marks the pair usable only when both lists are valid. Run after the list changes
/// and before a recompute.
void PrepareCharacterTranslations(QList<TRANSLATIONPAIR>& translations);

/// The usual answer to "is this panel active": its enable box is ticked and its contents have an
/// effect (a text is filled in, a mode chosen, a number not 0). Special and New Location have no
/// enable box; they count as active when one of their settings has an effect. The name segment's
/// texts count unless they are empty or a well-formed 0 ("0", "-0", "000"). The main window may
/// answer the query itself (it also knows which panels are shown).
bool IsCriteriaActiveByDefault(const KorvaneCriteria& criteria, int panelId);
