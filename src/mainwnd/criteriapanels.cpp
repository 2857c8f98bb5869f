// The criteria panels as widgets: every control named by its id, texts as the program shows them.
#include "mainwnd/criteriapanels.h"

#include "controls/fileeditctrl.h"
#include "controls/maskedit.h"
#include "engine/criteria.h"
#include "mainwnd/controlids.h"
#include "mainwnd/updownbuttons.h"
#include "mainwnd/windowtr.h"
#include "theme/buttonst.h"
#include "theme/darkmode.h"
#include "theme/themecolours.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace
{

QString Id(int id)
{
    return QString::number(id);
}

using MainWindow::Tr;

/// Lays out one panel: a group box with a grid, and the enable box and reset button on its title line.
class PanelBuilder
{
public:
    PanelBuilder(QWidget* parent, int groupId, const char* title, int enableId, int resetId)
        : m_box(new CPanelBox(Tr(title), parent))
        , m_grid(new QGridLayout(m_box))
    {
        m_box->setObjectName(Id(groupId));
        // Tight margins: fifteen panels share the band with the list, whose rows matter more.
        m_grid->setContentsMargins(5, 2, 5, 3);
        m_grid->setHorizontalSpacing(4);
        m_grid->setVerticalSpacing(2);
        QWidget* corner = m_box->Corner();
        if (enableId != 0) {
            auto* enable = new QCheckBox(corner);
            enable->setObjectName(Id(enableId));
            enable->setToolTip(Tr("启用"));
            corner->layout()->addWidget(enable);
        }
        if (resetId != 0) {
            auto* reset = new QPushButton(QStringLiteral("R"), corner);
            reset->setObjectName(Id(resetId));
            reset->setFixedSize(18, 16);
            reset->setFocusPolicy(Qt::NoFocus);
            corner->layout()->addWidget(reset);
        }
        m_box->setMinimumWidth(60);
    }

    /// Moves `widgets` (made by this builder) side by side into one cell of `row` that spans
    /// `span` columns from `column`, left-aligned: a line of short controls then needs no more
    /// width than its own, whatever the columns above it.
    QHBoxLayout* Line(int row, int column, int span, std::initializer_list<QWidget*> widgets, int spacing = 4)
    {
        auto* line = new QHBoxLayout;
        line->setSpacing(spacing);
        for (QWidget* widget : widgets) {
            m_grid->removeWidget(widget);
            line->addWidget(widget);
        }
        line->addStretch(1);
        m_grid->addLayout(line, row, column, 1, span);
        return line;
    }

    CPanelBox* Box() const { return m_box; }
    QGridLayout* Grid() const { return m_grid; }

    QLabel* Label(int id, const char* text, int row, int column, int span = 1)
    {
        auto* label = new QLabel(Tr(text), m_box);
        if (id != 0)
            label->setObjectName(Id(id));
        m_grid->addWidget(label, row, column, 1, span);
        return label;
    }
    QLineEdit* Edit(int id, int row, int column, int span = 1)
    {
        // The criteria texts that keep recent entries carry the button that opens their editor.
        static const QSet<int> recentEntryEdits = {
            kIdRegexMatch,     kIdRegexReplace,   kIdReplaceText,    kIdReplaceWith,    kIdNameFixed,
            kIdAddPrefix,      kIdAddInsert,      kIdAddSuffix,      kIdFilterMask,     kIdFilterCondition,
            kIdCaseExceptions, kIdExtensionFixed, kIdAutoDateCustom, kIdNewLocationPath};
        QLineEdit* edit = nullptr;
        if (recentEntryEdits.contains(id)) {
            auto* select = new CSelectEditCtrl(m_box);
            select->Initialize();
            edit = select;
        } else {
            edit = new QLineEdit(m_box);
        }
        edit->setObjectName(Id(id));
        edit->setMinimumWidth(30);
        m_grid->addWidget(edit, row, column, 1, span);
        return edit;
    }
    /// A numeric edit (digits and "-" only) with its up-down buttons.
    QLineEdit* Number(int id, int upDownId, int minimum, int maximum, int row, int column, bool mask = true)
    {
        QLineEdit* edit = nullptr;
        m_grid->addLayout(NumberCell(id, upDownId, minimum, maximum, mask, &edit), row, column);
        return edit;
    }
    /// The numeric edit and its up-down buttons side by side, for a cell or a line.
    QHBoxLayout* NumberCell(int id, int upDownId, int minimum, int maximum, bool mask, QLineEdit** made)
    {
        auto* cell = new QHBoxLayout;
        cell->setSpacing(0);
        auto* edit = new CMaskEdit(m_box);
        edit->setObjectName(Id(id));
        edit->setMaximumWidth(48);
        if (mask)
            edit->SetMask(QStringLiteral("0123456789-"));
        cell->addWidget(edit);
        if (upDownId != 0) {
            auto* upDown = new CUpDownButtons(edit, minimum, maximum, m_box);
            upDown->setObjectName(Id(upDownId));
            cell->addWidget(upDown);
        }
        *made = edit;
        return cell;
    }
    QCheckBox* Check(int id, const char* text, int row, int column, int span = 1)
    {
        auto* check = new QCheckBox(Tr(text), m_box);
        check->setObjectName(Id(id));
        // As high as an edit, not higher: the rows of check boxes need no more.
        check->setMaximumHeight(check->fontMetrics().height() + 6);
        m_grid->addWidget(check, row, column, 1, span);
        return check;
    }
    QComboBox* Combo(int id, const QStringList& items, int row, int column, int span = 1)
    {
        auto* combo = new CCriteriaComboBox(m_box);
        combo->setObjectName(Id(id));
        combo->addItems(items);
        combo->setMinimumContentsLength(4);
        combo->setMaximumHeight(combo->fontMetrics().height() + 8);
        m_grid->addWidget(combo, row, column, 1, span);
        return combo;
    }
    QPushButton* Button(int id, const QString& text, int row, int column)
    {
        auto* button = new QPushButton(text, m_box);
        button->setObjectName(Id(id));
        button->setFixedWidth(24);
        button->setFocusPolicy(Qt::NoFocus);
        m_grid->addWidget(button, row, column);
        return button;
    }

private:
    CPanelBox* m_box;
    QGridLayout* m_grid;
};

QStringList Items(std::initializer_list<const char*> texts)
{
    QStringList items;
    for (const char* text : texts)
        items << Tr(text);
    return items;
}

QStringList NumberingTypes()
{
    QStringList items;
    for (int base = 2; base <= 36; ++base) {
        if (base == 2)
            items << Tr("基数 2 (二进制)");
        else if (base == 8)
            items << Tr("基数 8 (八进制)");
        else if (base == 10)
            items << Tr("基数 10 (十进制)");
        else if (base == 16)
            items << Tr("基数 16 (十六进制)");
        else
            items << Tr("基数 %1").arg(base);
    }
    items << QStringLiteral("A-Z") << QStringLiteral("a-z") << Tr("罗马数字");
    return items;
}

const QString kEllipsis = QStringLiteral("…");

QGroupBox* RegExPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::RegEx, "正则表达式 (1)", kIdRegexEnabled, kIdRegexReset);
    p.Label(kIdRegexMatchLabel, "匹配", 1, 0);
    p.Edit(kIdRegexMatch, 1, 1, 4);
    p.Button(kIdRegexMatchEditor, kEllipsis, 1, 5);
    p.Label(kIdRegexReplaceLabel, "替换", 2, 0);
    p.Edit(kIdRegexReplace, 2, 1, 5);
    p.Line(3, 1, 5,
           {p.Check(kIdRegexIncludeExtension, "扩展名", 3, 1), p.Check(kIdRegexSimple, "简单", 3, 1),
            p.Check(kIdRegexV2, "v2", 3, 1)});
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* NamePanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Name, "名称 (2)", kIdNameEnabled, kIdNameReset);
    p.Label(kIdNameModeLabel, "名称", 1, 0);
    QComboBox* mode = p.Combo(kIdNameMode, Items({"保留", "移除", "固定", "反向", "键盘数字", "重新格式化日期"}), 1, 1);
    mode->setMaximumWidth(150);
    p.Edit(kIdNameFixed, 1, 2, 2);
    p.Grid()->setColumnStretch(2, 1);
    return p.Box();
}

QGroupBox* ReplacePanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Replace, "替换 (3)", kIdReplaceEnabled, kIdReplaceReset);
    p.Label(kIdReplaceTextLabel, "替换", 1, 0);
    p.Edit(kIdReplaceText, 1, 1, 3);
    p.Button(kIdReplaceTextEditor, kEllipsis, 1, 4);
    p.Label(kIdReplaceWithLabel, "使用", 2, 0);
    p.Edit(kIdReplaceWith, 2, 1, 4);
    p.Line(3, 1, 4, {p.Check(kIdReplaceMatchCase, "区分大小写", 3, 1), p.Check(kIdReplaceFirstOnly, "第一", 3, 1)});
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* CasePanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Case, "大小写", kIdCaseEnabled, kIdCaseReset);
    p.Combo(kIdCaseMode, Items({"相同", "小写", "大写", "标题", "句子", "标题增强"}), 1, 0, 2);
    p.Label(kIdCaseExceptionsLabel, "例外", 2, 0);
    p.Edit(kIdCaseExceptions, 2, 1);
    p.Button(kIdCaseExceptionsEditor, kEllipsis, 2, 2);
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* RemovePanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Remove, "删除 (5)", kIdRemoveEnabled, kIdRemoveReset);
    p.Label(kIdRemoveFirstNLabel, "第一个", 1, 0);
    p.Number(kIdRemoveFirstN, kIdRemoveFirstNSpin, 0, 255, 1, 1);
    p.Label(kIdRemoveLastNLabel, "最后一个", 1, 2);
    p.Number(kIdRemoveLastN, kIdRemoveLastNSpin, 0, 255, 1, 3);
    p.Label(kIdRemoveFromLabel, "从", 2, 0);
    p.Number(kIdRemoveFrom, kIdRemoveFromSpin, -255, 255, 2, 1);
    p.Label(kIdRemoveToLabel, "到", 2, 2);
    p.Number(kIdRemoveTo, kIdRemoveToSpin, -255, 255, 2, 3);
    p.Label(kIdRemoveCharsLabel, "字符", 3, 0);
    p.Edit(kIdRemoveChars, 3, 1);
    p.Label(kIdRemoveWordsLabel, "字词", 3, 2);
    p.Edit(kIdRemoveWords, 3, 3);
    p.Label(kIdRemoveCropModeLabel, "裁剪", 4, 0);
    p.Combo(kIdRemoveCropMode, Items({"之前", "之后", "特殊"}), 4, 1);
    p.Edit(kIdRemoveCropText, 4, 2, 2);
    p.Check(kIdRemoveDigits, "数字", 5, 0);
    p.Check(kIdRemoveHigh, "高", 5, 1);
    p.Check(kIdRemoveTrim, "修剪", 5, 2);
    p.Check(kIdRemoveDoubleSpace, "删/跳", 5, 3);
    // The last three boxes share their line with the leading dots, which need no more than a
    // few characters: the panel is then no higher than Auto Date and Numbering beside it.
    QComboBox* dots = p.Combo(kIdRemoveLeadDots, Items({"无", ".", "..", "二者"}), 6, 0);
    dots->setMinimumContentsLength(2);
    // This line sets the panel's width, the widest of the band's first row: it keeps its gaps small.
    p.Line(6, 0, 4,
           {p.Check(kIdRemoveAccents, "重音符", 6, 0), p.Check(kIdRemoveLetters, "字符", 6, 0),
            p.Check(kIdRemoveSymbols, "符号", 6, 0), p.Label(kIdRemoveLeadDotsLabel, "前置圆点", 6, 0), dots},
           2);
    return p.Box();
}

QGroupBox* MoveCopyPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::MoveCopy, "移动/复制部分 (6)", kIdMoveCopyEnabled, kIdMoveCopyReset);
    p.Combo(kIdMoveCopySource,
            Items({"无", "复制开始 n", "复制最后 n", "移动开始 n", "移动最后 n", "复制范围", "移动范围"}), 1, 0);
    p.Number(kIdMoveCopyNumber, kIdMoveCopyNumberSpin, -255, 255, 1, 1);
    p.Number(kIdMoveCopyRange, kIdMoveCopyRangeSpin, -255, 255, 1, 2);
    p.Combo(kIdMoveCopyTarget, Items({"无", "到开头", "到结尾", "到位置"}), 1, 3);
    p.Number(kIdMoveCopyTargetPos, kIdMoveCopyTargetPosSpin, -255, 255, 1, 4);
    p.Label(kIdMoveCopySeparatorLabel, "分隔符", 1, 5);
    p.Edit(kIdMoveCopySeparator, 1, 6);
    return p.Box();
}

QGroupBox* AddPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Add, "添加 (7)", kIdAddEnabled, kIdAddReset);
    p.Label(kIdAddPrefixLabel, "前缀", 1, 0);
    p.Edit(kIdAddPrefix, 1, 1, 2);
    p.Label(kIdAddInsertLabel, "插入", 2, 0);
    p.Edit(kIdAddInsert, 2, 1, 2);
    p.Label(kIdAddInsertPosLabel, "在位置", 3, 0);
    p.Number(kIdAddInsertPos, kIdAddInsertPosSpin, -255, 255, 3, 1);
    p.Label(kIdAddSuffixLabel, "后缀", 4, 0);
    p.Edit(kIdAddSuffix, 4, 1, 2);
    p.Check(kIdAddWordSpace, "字词间隔", 5, 0, 2);
    p.Button(kIdWidenAddButton, QStringLiteral("<>"), 5, 2);
    p.Grid()->setColumnStretch(2, 1);
    return p.Box();
}

QGroupBox* AutoDatePanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::AutoDate, "自动日期 (8)", kIdAutoDateEnabled, kIdAutoDateReset);
    // The lists span the columns of the short edits below them, and the century box the first two:
    // the panel is no wider than its labels and short edits need (the band must fit 1024 pixels).
    p.Label(kIdAutoDateModeLabel, "模式", 1, 0);
    p.Line(1, 1, 3, {p.Combo(kIdAutoDateMode, Items({"无", "前缀", "后缀"}), 1, 1)});
    p.Label(kIdAutoDateTypeLabel, "类型", 2, 0);
    p.Combo(kIdAutoDateType,
            Items({"创建时间(当前)", "创建时间(新建)", "修改时间(当前)", "修改时间(新建)", "访问时间(当前)",
                   "访问时间(新建)", "拍摄(原始时间)", "拍摄(数字时间)", "拍摄(修改时间)", "拍摄(最近时间)", "当前",
                   "项目日期"}),
            2, 1, 3);
    p.Label(kIdAutoDateFormatLabel, "格式", 3, 0);
    p.Combo(kIdAutoDateFormat,
            Items({"日月年", "日月年 时分", "日月年 时分秒", "月日年", "月日年 时分", "月日年 时分秒", "年月日",
                   "年月日 时分", "年月日 时分秒", "自定义"}),
            3, 1, 3);
    p.Label(kIdAutoDateSeparatorLabel, "分隔符", 4, 0);
    p.Edit(kIdAutoDateSeparator, 4, 1);
    p.Label(kIdAutoDateSegmentsLabel, "连接符", 4, 2);
    p.Edit(kIdAutoDateSegments, 4, 3);
    p.Label(kIdAutoDateCustomLabel, "自定义", 5, 0);
    p.Edit(kIdAutoDateCustom, 5, 1, 3);
    p.Check(kIdAutoDateCentury, "中心", 6, 0, 2);
    p.Label(kIdAutoDateOffsetLabel, "偏移", 6, 2);
    p.Number(kIdAutoDateOffset, kIdAutoDateOffsetSpin, -999, 999, 6, 3);
    return p.Box();
}

QGroupBox* FolderNamePanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::FolderName, "附加文件夹名 (9)", kIdFolderNameEnabled, kIdFolderNameReset);
    p.Label(kIdFolderNameModeLabel, "名称", 1, 0);
    p.Combo(kIdFolderNameMode, Items({"无", "前缀", "后缀"}), 1, 1);
    p.Label(kIdFolderNameSeparatorLabel, "分隔符", 1, 2);
    p.Edit(kIdFolderNameSeparator, 1, 3);
    p.Label(kIdFolderNameLevelsLabel, "层级", 1, 4);
    p.Number(kIdFolderNameLevels, kIdFolderNameLevelsSpin, -50, 50, 1, 5);
    return p.Box();
}

QGroupBox* NumberingPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Numbering, "编号 (10)", kIdNumberingEnabled, kIdNumberingReset);
    // The lists share their lines instead of widening the column of the short number edits (the
    // band must fit 1024 pixels).
    p.Label(kIdNumberingModeLabel, "模式", 1, 0);
    QHBoxLayout* modeLine = p.Line(1, 1, 3,
                                   {p.Combo(kIdNumberingMode, Items({"无", "前缀", "后缀", "前缀+后缀", "插入"}), 1, 1),
                                    p.Label(kIdNumberingInsertLabel, "在", 1, 2)});
    QLineEdit* insert = nullptr;
    modeLine->insertLayout(modeLine->count() - 1,
                           p.NumberCell(kIdNumberingInsert, kIdNumberingInsertSpin, -255, 255, true, &insert));
    p.Label(kIdNumberingStartLabel, "开始", 2, 0);
    p.Number(kIdNumberingStart, kIdNumberingStartSpin, 0, 30000, 2, 1);
    p.Label(kIdNumberingIncrementLabel, "递增", 2, 2);
    p.Number(kIdNumberingIncrement, kIdNumberingIncrementSpin, -9999, 9999, 2, 3);
    p.Label(kIdNumberingPadLabel, "位数", 3, 0);
    p.Number(kIdNumberingPad, kIdNumberingPadSpin, 0, 50, 3, 1);
    p.Label(kIdNumberingSeparatorLabel, "分隔符", 3, 2);
    p.Edit(kIdNumberingSeparator, 3, 3);
    p.Label(kIdNumberingBreakLabel, "打断", 4, 0);
    p.Number(kIdNumberingBreak, kIdNumberingBreakSpin, 0, 100, 4, 1);
    p.Check(kIdNumberingBreakFolder, "文件夹", 4, 2, 2);
    p.Label(kIdNumberingTypeLabel, "类型", 5, 0);
    p.Combo(kIdNumberingType, NumberingTypes(), 5, 1, 3);
    p.Label(kIdNumberingCaseLabel, "大小写", 6, 0);
    p.Line(6, 1, 3, {p.Combo(kIdNumberingCase, QStringList{QStringLiteral(" ")} + Items({"小写", "大写"}), 6, 1)});
    return p.Box();
}

QGroupBox* ExtensionPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Extension, "扩展名 (11)", kIdExtensionEnabled, kIdExtensionReset);
    p.Combo(kIdExtensionMode, Items({"相同", "小写", "大写", "标题", "固定", "特殊", "移除"}), 1, 0);
    p.Edit(kIdExtensionFixed, 1, 1);
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* FiltersPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Filters, "筛选器 (12)", 0, kIdFiltersReset);
    // Three lines: the mask beside the condition, the kinds of items, the lengths.
    p.Label(kIdFilterMaskLabel, "掩码", 1, 0);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(4);
    p.Grid()->addLayout(texts, 1, 1, 1, 9);
    const auto add = [&p, texts](QWidget* widget, int stretch) {
        p.Grid()->removeWidget(widget);
        texts->addWidget(widget, stretch);
    };
    add(p.Edit(kIdFilterMask, 1, 1), 1);
    add(p.Button(kIdFilterMaskEditor, kEllipsis, 1, 1), 0);
    add(p.Button(kIdFilterMaskApply, QStringLiteral("→"), 1, 1), 0);
    add(p.Label(kIdFilterConditionLabel, "条件", 1, 1), 0);
    add(p.Edit(kIdFilterCondition, 1, 1), 1);
    add(p.Button(kIdFilterConditionApply, QStringLiteral("→"), 1, 1), 0);
    p.Check(kIdFilterMatchCase, "区分大小写", 2, 0);
    p.Check(kIdFilterUseRegex, "正则表达式", 2, 1);
    p.Check(kIdFilterFolders, "文件夹", 2, 2);
    p.Check(kIdFilterFiles, "文件", 2, 3);
    p.Check(kIdFilterHidden, "隐藏", 2, 4);
    p.Check(kIdFilterSubfolders, "子文件夹", 2, 5);
    p.Label(kIdFilterSubfolderLevelLabel, "级别", 2, 6);
    p.Number(kIdFilterSubfolderLevel, 0, 0, 0, 2, 7);
    p.Label(kIdFilterMinNameLengthLabel, "名称最小", 3, 0);
    p.Number(kIdFilterMinNameLength, kIdFilterMinNameLengthSpin, 0, 255, 3, 1);
    p.Label(kIdFilterMaxNameLengthLabel, "最大", 3, 2);
    p.Number(kIdFilterMaxNameLength, kIdFilterMaxNameLengthSpin, 0, 255, 3, 3);
    p.Label(kIdFilterMinPathLengthLabel, "路径最小", 3, 4);
    p.Number(kIdFilterMinPathLength, kIdFilterMinPathLengthSpin, 0, 255, 3, 5);
    p.Label(kIdFilterMaxPathLengthLabel, "最大", 3, 6);
    p.Number(kIdFilterMaxPathLength, kIdFilterMaxPathLengthSpin, 0, 255, 3, 7);

    return p.Box();
}

QGroupBox* NewLocationPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::NewLocation, "复制/移动到另一个位置 (13)", 0, kIdNewLocationReset);
    p.Label(kIdNewLocationPathLabel, "路径", 1, 0);
    p.Edit(kIdNewLocationPath, 1, 1);
    p.Button(kIdNewLocationBrowse, kEllipsis, 1, 2);
    p.Check(kIdCopyNotMove, "复制不移动", 1, 3);
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* NameSegmentPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::NameSegment, "名称段", kIdNameSegmentEnabled, kIdNameSegmentReset);
    p.Label(kIdSegmentFromLabel, "从", 1, 0);
    p.Number(kIdSegmentFrom, kIdSegmentFromSpin, -255, 255, 1, 1, false);
    p.Label(kIdSegmentToLabel, "到", 1, 2);
    p.Number(kIdSegmentTo, kIdSegmentToSpin, -255, 255, 1, 3, false);
    return p.Box();
}

QGroupBox* SpecialPanel(QWidget* parent)
{
    PanelBuilder p(parent, PanelId::Special, "特殊 (14)", 0, 0);
    struct Feature
    {
        int box;
        int icon;
        const char* iconName;
        QStyle::StandardPixmap fallback;
        int title;
        const char* titleText;
        int statusLabel;
        int status;
    };
    // The icons are the pictures the light theme's menus show beside the same commands.
    const Feature features[] = {
        {kIdChangeAttributes, kIdChangeAttributesIcon, "document-properties", QStyle::SP_FileDialogDetailedView,
         kIdChangeAttributesTitle, "更改文件属性", kIdChangeAttributesStatusLabel, kIdChangeAttributesStatus},
        {kIdChangeTimestamps, kIdChangeTimestampsIcon, "appointment-new", QStyle::SP_FileDialogInfoView,
         kIdChangeTimestampsTitle, "更改文件时间戳", kIdChangeTimestampsStatusLabel, kIdChangeTimestampsStatus},
        {kIdCharacterTranslation, kIdCharacterTranslationIcon, "accessories-character-map",
         QStyle::SP_FileDialogListView, kIdCharacterTranslationTitle, "字符转换", kIdCharacterTranslationStatusLabel,
         kIdCharacterTranslationStatus},
        {kIdJavascriptRenaming, kIdJavascriptRenamingIcon, "text-x-script", QStyle::SP_FileDialogContentsView,
         kIdJavascriptRenamingTitle, "Javascript 重命名", kIdJavascriptRenamingStatusLabel,
         kIdJavascriptRenamingStatus},
        {kIdChangeCriteriaOrder, 0, nullptr, QStyle::SP_CustomBase, kIdChangeCriteriaOrderTitle, "顺序", 0,
         kIdChangeCriteriaOrderStatus},
    };
    // Three features a line, so that the panel is no higher than the window's buttons beside it:
    // box, icon, title, "状态:", status and a gap each.
    constexpr int kStride = 6;
    const int iconSize = p.Box()->style()->pixelMetric(QStyle::PM_SmallIconSize);
    int index = 0;
    for (const Feature& feature : features) {
        const int row = 1 + index / 3;
        const int column = kStride * (index % 3);
        p.Check(feature.box, "", row, column);
        if (feature.icon != 0) {
            QLabel* icon = p.Label(feature.icon, "", row, column + 1);
            const QIcon picture = QIcon::fromTheme(QString::fromLatin1(feature.iconName),
                                                   p.Box()->style()->standardIcon(feature.fallback));
            icon->setPixmap(picture.pixmap(iconSize, iconSize));
            icon->setCursor(Qt::PointingHandCursor);
        }
        QLabel* title = p.Label(feature.title, feature.titleText, row, column + 2);
        title->setCursor(Qt::PointingHandCursor);
        if (feature.statusLabel != 0) {
            QLabel* caption = p.Label(feature.statusLabel, "状态:", row, column + 3);
            caption->setCursor(Qt::PointingHandCursor);
        }
        QLabel* status = p.Label(feature.status, "未设置", row, column + 4);
        status->setCursor(Qt::PointingHandCursor);
        ++index;
    }
    p.Grid()->setColumnMinimumWidth(kStride - 1, 6);
    p.Grid()->setColumnMinimumWidth(2 * kStride - 1, 6);
    p.Grid()->setColumnStretch(3 * kStride - 1, 1);
    p.Grid()->setVerticalSpacing(0);
    return p.Box();
}

QFrame* Separator(int id, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(Id(id));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QWidget* Column(QWidget* parent, QWidget* top, QWidget* bottom)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(top);
    layout->addWidget(bottom);
    layout->addStretch(1);
    return column;
}

QPushButton* WindowButton(QWidget* parent, QBoxLayout* layout, int id, const char* text)
{
    auto* button = new QPushButton(Tr(text), parent);
    button->setObjectName(Id(id));
    layout->addWidget(button);
    return button;
}

/// Holds the band: as high as the band wants (and its scroll bar, when one shows), and as wide as the
/// window gives, never narrower than the band's panels need; should the window still be narrower
/// (a screen smaller than the band), it scrolls them sideways.
class CBandFrame final : public QScrollArea
{
public:
    explicit CBandFrame(QWidget* parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override { return {widget() ? widget()->sizeHint().width() : 0, NeededHeight(width())}; }
    // The window is never narrower than the band: every panel and the window's buttons, Rename
    // among them, stay in sight without scrolling. Only a screen narrower than the band (with room
    // for the window's frame) leaves the band to scroll instead of pushing the window off it.
    QSize minimumSizeHint() const override
    {
        int least = widget() ? widget()->minimumSizeHint().width() : 100;
        if (const QScreen* own = screen())
            least = std::min(least, own->availableGeometry().width() - kScreenMargin);
        return {std::max(least, 100), NeededHeight(width())};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        if (NeededHeight(event->size().width()) != NeededHeight(event->oldSize().width()))
            updateGeometry();
    }

private:
    /// What a window's frame and layout margins take of a screen's width, at most.
    static constexpr int kScreenMargin = 16;

    int NeededHeight(int width) const
    {
        if (widget() == nullptr)
            return 0;
        const bool scrolls = width < widget()->minimumSizeHint().width();
        return widget()->sizeHint().height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
    }
};

} // namespace

CPanelBox::CPanelBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
    , m_corner(new QWidget(this))
{
    auto* layout = new QHBoxLayout(m_corner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
}

void CPanelBox::SetHighlight(bool active, const QColor& colour)
{
    if (active == m_active && colour == m_colour)
        return;
    m_active = active;
    m_colour = colour;
    update();
}

void CPanelBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    m_corner->adjustSize();
    m_corner->move(width() - m_corner->width() - 4, 0);
    m_corner->raise();
}

QSize CPanelBox::minimumSizeHint() const
{
    QSize size = QGroupBox::minimumSizeHint();
    QFont bold = font();
    bold.setBold(true);
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(title()) + 16;
    size.setWidth(std::max(size.width(), titleWidth + m_corner->sizeHint().width() + 8));
    return size;
}

QRect CPanelBox::TitleRect() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QRect rect =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this).adjusted(-2, 0, 2, 0);
    QFont bold = font();
    bold.setBold(true);
    rect.setWidth(std::max(rect.width(), QFontMetrics(bold).horizontalAdvance(title()) + 4));
    // Inside the active panel's double frame: its two lines would cover the first glyph.
    const QRect frame = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    if (rect.left() < frame.left() + 2)
        rect.moveLeft(frame.left() + 2);
    return rect;
}

void CPanelBox::SetHighlightStyle(bool highlighting, bool dark)
{
    if (highlighting == m_highlighting && dark == m_dark)
        return;
    m_highlighting = highlighting;
    m_dark = dark;
    update();
}

void CPanelBox::paintEvent(QPaintEvent* event)
{
    QGroupBox::paintEvent(event);
    const bool darkFrame = m_dark && m_highlighting;
    if (!m_active && !darkFrame)
        return;
    QPainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    if (!m_active) {
        painter.setPen(ColorFromRef(DarkenColor(GetDarkColorSet().Ref(DarkColour::Edge), 0.4)));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        return;
    }
    // An active panel: its title on the active colour and a double frame. The light theme writes the
    // title white while the colour is dark (brightness below 0.7) and frames it black outside and a
    // lighter tint inside; the dark theme writes a near-black title on a bright colour (above 0.3)
    // and frames with two darker shades of the colour.
    const ColorRef colour = RefFromColor(m_colour);
    painter.setPen(m_dark ? ColorFromRef(DarkenColor(colour, 0.1)) : QColor(Qt::black));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(ColorFromRef(m_dark ? DarkenColor(colour, 0.2) : LightenColor(colour, 0.25)));
    painter.drawRect(frame.adjusted(1, 1, -2, -2));
    // The bold title is wider than the label's place, which the style measured in the normal font;
    // it is drawn over the frame, whole inside its fill.
    const QRect titleRect = TitleRect();
    if (m_titleHighlighted) {
        painter.fillRect(titleRect, m_colour);
        const double brightness = ColorBrightness(colour);
        QColor text = palette().color(QPalette::WindowText);
        if (!m_dark && brightness < 0.7)
            text = Qt::white;
        else if (m_dark && brightness > 0.3)
            text = ColorFromRef(LightenColor(0x000000, 0.1));
        painter.setPen(text);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(titleRect, Qt::AlignCenter, title());
    }
}

CriteriaBand BuildCriteriaBand(QWidget* parent)
{
    CriteriaBand result;
    auto* frame = new CBandFrame(parent);
    auto* band = new QWidget(frame);
    // The panels' controls take the heights a dialog template gives them (set before any panel is
    // made, so that the group boxes measure their titles compactly from the start).
    band->setProperty("kvnCompact", true);
    band->setAutoFillBackground(false);
    result.frame = frame;
    result.band = band;
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(4, 1, 4, 1);
    bandLayout->setSpacing(2);

    // Rows 1 and 2.
    result.rows12 = new QWidget(band);
    auto* rows12Layout = new QVBoxLayout(result.rows12);
    rows12Layout->setContentsMargins(0, 0, 0, 0);
    rows12Layout->setSpacing(2);
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(4);
    result.row1Layout = row1;
    result.regexColumn = Column(result.rows12, RegExPanel(result.rows12), NamePanel(result.rows12));
    result.replaceColumn = Column(result.rows12, ReplacePanel(result.rows12), CasePanel(result.rows12));
    // RegEx/Name and Replace/Case take the growth; the panels to their right keep their size.
    row1->addWidget(result.regexColumn, 1);
    row1->addWidget(result.replaceColumn, 1);
    QGroupBox* remove = RemovePanel(result.rows12);
    result.addPanel = AddPanel(result.rows12);
    QGroupBox* autoDate = AutoDatePanel(result.rows12);
    QGroupBox* numbering = NumberingPanel(result.rows12);
    for (QGroupBox* panel : {remove, result.addPanel, autoDate, numbering}) {
        panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        row1->addWidget(panel, 0, Qt::AlignTop);
    }
    for (QComboBox* combo : autoDate->findChildren<QComboBox*>())
        combo->setMaximumWidth(150);
    for (QComboBox* combo : numbering->findChildren<QComboBox*>())
        combo->setMaximumWidth(150);
    rows12Layout->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(4);
    row2->addWidget(MoveCopyPanel(result.rows12));
    row2->addWidget(FolderNamePanel(result.rows12));
    row2->addWidget(ExtensionPanel(result.rows12), 1);
    rows12Layout->addLayout(row2);
    bandLayout->addWidget(result.rows12);
    bandLayout->addWidget(Separator(kIdBandSeparator1, band));

    // Row 3: Filters, New Location over Name Segment.
    result.row3 = new QWidget(band);
    auto* row3 = new QHBoxLayout(result.row3);
    row3->setContentsMargins(0, 0, 0, 0);
    row3->setSpacing(4);
    row3->addWidget(FiltersPanel(result.row3));
    QGroupBox* newLocation = NewLocationPanel(result.row3);
    QGroupBox* segment = NameSegmentPanel(result.row3);
    row3->addWidget(Column(result.row3, newLocation, segment), 1);
    result.row3Layout = row3;
    bandLayout->addWidget(result.row3);
    bandLayout->addWidget(Separator(kIdBandSeparator2, band));

    // Row 4: Special, the pairs indicator and the window's buttons.
    result.row4 = new QWidget(band);
    auto* row4 = new QHBoxLayout(result.row4);
    row4->setContentsMargins(0, 0, 0, 0);
    row4->setSpacing(4);
    QGroupBox* special = SpecialPanel(result.row4);
    row4->addWidget(special);
    auto* pairs = new QLabel(result.row4);
    pairs->setObjectName(Id(kIdRenamePairsIndicator));
    // Beside Special and the buttons it takes the room that is left, on two lines if it must.
    pairs->setWordWrap(true);
    pairs->setVisible(false);
    row4->addWidget(pairs);
    row4->addStretch(1);
    result.buttonBlock = new QWidget(result.row4);
    // The window's own buttons keep their full height.
    result.buttonBlock->setProperty("kvnCompact", false);
    auto* buttons = new QVBoxLayout(result.buttonBlock);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* small = new QHBoxLayout;
    QWidget* block = result.buttonBlock;
    WindowButton(block, small, kIdExpandListButton, "⇕")->setFixedWidth(28);
    WindowButton(block, small, kIdDetachButton, "»")->setFixedWidth(28);
    WindowButton(block, small, kIdRenamingHelpButton, "?")->setFixedWidth(28);
    auto* open = new CButtonST(Tr("打开"), block);
    open->setObjectName(Id(kIdOpenFavouriteButton));
    small->addWidget(open);
    WindowButton(block, small, kIdAutoRefreshButton, "自动刷新：");
    buttons->addLayout(small);
    auto* big = new QHBoxLayout;
    WindowButton(block, big, kIdPreviewButton, "预览");
    WindowButton(block, big, kIdResetButton, "重置");
    WindowButton(block, big, kIdRevertButton, "恢复");
    QPushButton* rename = WindowButton(block, big, kIdRenameButton, "重命名");
    rename->setMinimumHeight(32);
    buttons->addLayout(big);
    row4->addWidget(result.buttonBlock, 0, Qt::AlignBottom);
    result.row4Layout = row4;
    bandLayout->addWidget(result.row4);

    band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // In the band a panel is never narrower than its controls need (the detached window's panes
    // may squeeze theirs): the window's minimum size then keeps every label and spin box whole.
    for (CPanelBox* panel : band->findChildren<CPanelBox*>())
        panel->setMinimumWidth(0);
    // The expanded list takes the place of New Location, Name Segment and Special.
    result.expandedHidden = {newLocation, segment, special};
    frame->setWidget(band);
    return result;
}

QGroupBox* BuildCriteriaPanel(int groupId, QWidget* parent)
{
    switch (groupId) {
    case PanelId::RegEx:
        return RegExPanel(parent);
    case PanelId::Name:
        return NamePanel(parent);
    case PanelId::Replace:
        return ReplacePanel(parent);
    case PanelId::Case:
        return CasePanel(parent);
    case PanelId::Remove:
        return RemovePanel(parent);
    case PanelId::MoveCopy:
        return MoveCopyPanel(parent);
    case PanelId::Add:
        return AddPanel(parent);
    case PanelId::AutoDate:
        return AutoDatePanel(parent);
    case PanelId::FolderName:
        return FolderNamePanel(parent);
    case PanelId::Numbering:
        return NumberingPanel(parent);
    case PanelId::Extension:
        return ExtensionPanel(parent);
    case PanelId::Filters:
        return FiltersPanel(parent);
    case PanelId::NewLocation:
        return NewLocationPanel(parent);
    case PanelId::NameSegment:
        return NameSegmentPanel(parent);
    case PanelId::Special:
        return SpecialPanel(parent);
    default:
        return nullptr;
    }
}

void SetAddPanelWidened(CriteriaBand& band, bool widened)
{
    band.row1Layout->setStretchFactor(band.regexColumn, widened ? 2 : 1);
    band.row1Layout->setStretchFactor(band.replaceColumn, widened ? 2 : 1);
    band.row1Layout->setStretchFactor(band.addPanel, widened ? 1 : 0);
    band.addPanel->setSizePolicy(widened ? QSizePolicy::Preferred : QSizePolicy::Maximum, QSizePolicy::Preferred);
}

CCriteriaComboBox::CCriteriaComboBox(QWidget* parent)
    : QComboBox(parent)
{}

QSize CCriteriaComboBox::sizeHint() const
{
    // As the toolkit sizes a box that fits its minimum contents length and an icon; made at each
    // call, so that no change of the length, the icon size, the font or the style meets an old size.
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    QSize contents(minimumContentsLength() * metrics.horizontalAdvance(u'X') + icon.width() + 4,
                   std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    contents.setHeight(std::max(contents.height(), icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize CCriteriaComboBox::minimumSizeHint() const
{
    return sizeHint();
}
