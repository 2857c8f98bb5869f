// The criteria panels as widgets: every control named by its id, texts as the program shows them.
#include "mainwnd/criteriapanels.h"

#include "controls/fileeditctrl.h"
#include "controls/maskedit.h"
#include "mainwnd/updownbuttons.h"
#include "theme/buttonst.h"
#include "theme/darkmode.h"
#include "theme/themecolours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

QString Id(int id)
{
    return QString::number(id);
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("CKorvaneDlg", text);
}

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
    void Line(int row, int column, int span, std::initializer_list<QWidget*> widgets)
    {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        for (QWidget* widget : widgets) {
            m_grid->removeWidget(widget);
            line->addWidget(widget);
        }
        line->addStretch(1);
        m_grid->addLayout(line, row, column, 1, span);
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
        static const QSet<int> recentEntryEdits = {1010, 1011, 1029, 1030, 1019, 1039, 1077,
                                                   1040, 1052, 1207, 1163, 1020, 1105, 1058};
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
        m_grid->addLayout(cell, row, column);
        return edit;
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
        auto* combo = new QComboBox(m_box);
        combo->setObjectName(Id(id));
        combo->addItems(items);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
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
    PanelBuilder p(parent, 1008, "正则表达式 (1)", 1147, 1112);
    p.Label(1012, "匹配", 1, 0);
    p.Edit(1010, 1, 1, 4);
    p.Button(1330, kEllipsis, 1, 5);
    p.Label(1013, "替换", 2, 0);
    p.Edit(1011, 2, 1, 5);
    p.Line(3, 1, 5, {p.Check(1162, "扩展名", 3, 1), p.Check(1186, "简单", 3, 1), p.Check(1185, "v2", 3, 1)});
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* NamePanel(QWidget* parent)
{
    PanelBuilder p(parent, 1009, "名称 (2)", 1145, 1113);
    p.Label(1017, "名称", 1, 0);
    QComboBox* mode = p.Combo(1015, Items({"保留", "移除", "固定", "反向", "键盘数字", "重新格式化日期"}), 1, 1);
    mode->setMaximumWidth(150);
    p.Edit(1019, 1, 2, 2);
    p.Grid()->setColumnStretch(2, 1);
    return p.Box();
}

QGroupBox* ReplacePanel(QWidget* parent)
{
    PanelBuilder p(parent, 1021, "替换 (3)", 1144, 1114);
    p.Label(1027, "替换", 1, 0);
    p.Edit(1029, 1, 1, 3);
    p.Button(1398, kEllipsis, 1, 4);
    p.Label(1028, "使用", 2, 0);
    p.Edit(1030, 2, 1, 4);
    p.Line(3, 1, 4, {p.Check(1031, "区分大小写", 3, 1), p.Check(1187, "第一", 3, 1)});
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* CasePanel(QWidget* parent)
{
    PanelBuilder p(parent, 1022, "大小写", 1146, 1115);
    p.Combo(1023, Items({"相同", "小写", "大写", "标题", "句子", "标题增强"}), 1, 0, 2);
    p.Label(1056, "例外", 2, 0);
    p.Edit(1163, 2, 1);
    p.Button(1396, kEllipsis, 2, 2);
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* RemovePanel(QWidget* parent)
{
    PanelBuilder p(parent, 1024, "删除 (5)", 1143, 1116);
    p.Label(1032, "第一个", 1, 0);
    p.Number(1035, 1099, 0, 255, 1, 1);
    p.Label(1033, "最后一个", 1, 2);
    p.Number(1036, 1100, 0, 255, 1, 3);
    p.Label(1074, "从", 2, 0);
    p.Number(1073, 1108, -255, 255, 2, 1);
    p.Label(1075, "到", 2, 2);
    p.Number(1072, 1110, -255, 255, 2, 3);
    p.Label(1063, "字符", 3, 0);
    p.Edit(1064, 3, 1);
    p.Label(1101, "字词", 3, 2);
    p.Edit(1097, 3, 3);
    p.Label(1155, "裁剪", 4, 0);
    p.Combo(1156, Items({"之前", "之后", "特殊"}), 4, 1);
    p.Edit(1157, 4, 2, 2);
    p.Check(1034, "数字", 5, 0);
    p.Check(1086, "高", 5, 1);
    p.Check(1148, "修剪", 5, 2);
    p.Check(1158, "删/跳", 5, 3);
    // The last three boxes share their line with the leading dots, which need no more than a
    // few characters: the panel is then no higher than Auto Date and Numbering beside it.
    QComboBox* dots = p.Combo(1191, Items({"无", ".", "..", "二者"}), 6, 0);
    dots->setMinimumContentsLength(2);
    p.Line(6, 0, 4,
           {p.Check(1174, "重音符", 6, 0), p.Check(1082, "字符", 6, 0), p.Check(1083, "符号", 6, 0),
            p.Label(1192, "前置圆点", 6, 0), dots});
    return p.Box();
}

QGroupBox* MoveCopyPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1176, "移动/复制部分 (6)", 1167, 1168);
    p.Combo(1177, Items({"无", "复制开始 n", "复制最后 n", "移动开始 n", "移动最后 n", "复制范围", "移动范围"}), 1, 0);
    p.Number(1061, 1164, -255, 255, 1, 1);
    p.Number(1197, 1198, -255, 255, 1, 2);
    p.Combo(1178, Items({"无", "到开头", "到结尾", "到位置"}), 1, 3);
    p.Number(1165, 1166, -255, 255, 1, 4);
    p.Label(1169, "分隔符", 1, 5);
    p.Edit(1170, 1, 6);
    return p.Box();
}

QGroupBox* AddPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1025, "添加 (7)", 1142, 1117);
    p.Label(1037, "前缀", 1, 0);
    p.Edit(1039, 1, 1, 2);
    p.Label(1076, "插入", 2, 0);
    p.Edit(1077, 2, 1, 2);
    p.Label(1078, "在位置", 3, 0);
    p.Number(1079, 1107, -255, 255, 3, 1);
    p.Label(1038, "后缀", 4, 0);
    p.Edit(1040, 4, 1, 2);
    p.Check(1175, "字词间隔", 5, 0, 2);
    p.Button(1328, QStringLiteral("<>"), 5, 2);
    p.Grid()->setColumnStretch(2, 1);
    return p.Box();
}

QGroupBox* AutoDatePanel(QWidget* parent)
{
    PanelBuilder p(parent, 1065, "自动日期 (8)", 1141, 1118);
    p.Label(1067, "模式", 1, 0);
    p.Combo(1066, Items({"无", "前缀", "后缀"}), 1, 1);
    p.Label(1092, "类型", 2, 0);
    p.Combo(1093,
            Items({"创建时间(当前)", "创建时间(新建)", "修改时间(当前)", "修改时间(新建)", "访问时间(当前)",
                   "访问时间(新建)", "拍摄(原始时间)", "拍摄(数字时间)", "拍摄(修改时间)", "拍摄(最近时间)", "当前",
                   "项目日期"}),
            2, 1, 3);
    p.Label(1069, "格式", 3, 0);
    p.Combo(1068,
            Items({"日月年", "日月年 时分", "日月年 时分秒", "月日年", "月日年 时分", "月日年 时分秒", "年月日",
                   "年月日 时分", "年月日 时分秒", "自定义"}),
            3, 1, 3);
    p.Label(1070, "分隔符", 4, 0);
    p.Edit(1071, 4, 1);
    p.Label(1084, "连接符", 4, 2);
    p.Edit(1085, 4, 3);
    p.Label(1106, "自定义", 5, 0);
    p.Edit(1105, 5, 1, 3);
    p.Check(1098, "中心", 6, 0);
    p.Label(1109, "偏移", 6, 2);
    p.Number(1057, 1111, -999, 999, 6, 3);
    return p.Box();
}

QGroupBox* FolderNamePanel(QWidget* parent)
{
    PanelBuilder p(parent, 1088, "附加文件夹名 (9)", 1140, 1119);
    p.Label(1089, "名称", 1, 0);
    p.Combo(1220, Items({"无", "前缀", "后缀"}), 1, 1);
    p.Label(1090, "分隔符", 1, 2);
    p.Edit(1221, 1, 3);
    p.Label(1173, "层级", 1, 4);
    p.Number(1171, 1172, -50, 50, 1, 5);
    return p.Box();
}

QGroupBox* NumberingPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1026, "编号 (10)", 1138, 1120);
    p.Label(1042, "模式", 1, 0);
    p.Combo(1041, Items({"无", "前缀", "后缀", "前缀+后缀", "插入"}), 1, 1);
    p.Label(1103, "在", 1, 2);
    p.Number(1102, 1104, -255, 255, 1, 3);
    p.Label(1043, "开始", 2, 0);
    p.Number(1047, 1094, 0, 30000, 2, 1);
    p.Label(1044, "递增", 2, 2);
    p.Number(1048, 1095, -9999, 9999, 2, 3);
    p.Label(1045, "位数", 3, 0);
    p.Number(1049, 1096, 0, 50, 3, 1);
    p.Label(1046, "分隔符", 3, 2);
    p.Edit(1050, 3, 3);
    p.Label(1135, "打断", 4, 0);
    p.Number(1136, 1137, 0, 100, 4, 1);
    p.Check(1087, "文件夹", 4, 2, 2);
    p.Label(1126, "类型", 5, 0);
    p.Combo(1222, NumberingTypes(), 5, 1, 3);
    p.Label(1190, "大小写", 6, 0);
    p.Combo(1189, QStringList{QStringLiteral(" ")} + Items({"小写", "大写"}), 6, 1);
    return p.Box();
}

QGroupBox* ExtensionPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1080, "扩展名 (11)", 1139, 1121);
    p.Combo(1081, Items({"相同", "小写", "大写", "标题", "固定", "特殊", "移除"}), 1, 0);
    p.Edit(1020, 1, 1);
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* FiltersPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1051, "筛选器 (12)", 0, 1122);
    // Three lines: the mask beside the condition, the kinds of items, the lengths.
    p.Label(1053, "掩码", 1, 0);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(4);
    p.Grid()->addLayout(texts, 1, 1, 1, 9);
    const auto add = [&p, texts](QWidget* widget, int stretch) {
        p.Grid()->removeWidget(widget);
        texts->addWidget(widget, stretch);
    };
    add(p.Edit(1052, 1, 1), 1);
    add(p.Button(1397, kEllipsis, 1, 1), 0);
    add(p.Button(1181, QStringLiteral("→"), 1, 1), 0);
    add(p.Label(1091, "条件", 1, 1), 0);
    add(p.Edit(1207, 1, 1), 1);
    add(p.Button(1182, QStringLiteral("→"), 1, 1), 0);
    p.Check(1125, "区分大小写", 2, 0);
    p.Check(1179, "正则表达式", 2, 1);
    p.Check(1054, "文件夹", 2, 2);
    p.Check(1055, "文件", 2, 3);
    p.Check(1062, "隐藏", 2, 4);
    p.Check(1159, "子文件夹", 2, 5);
    p.Label(1352, "级别", 2, 6);
    p.Number(1353, 0, 0, 0, 2, 7);
    p.Label(1129, "名称最小", 3, 0);
    p.Number(1127, 1128, 0, 255, 3, 1);
    p.Label(1153, "最大", 3, 2);
    p.Number(1149, 1150, 0, 255, 3, 3);
    p.Label(1133, "路径最小", 3, 4);
    p.Number(1134, 1130, 0, 255, 3, 5);
    p.Label(1154, "最大", 3, 6);
    p.Number(1151, 1152, 0, 255, 3, 7);

    return p.Box();
}

QGroupBox* NewLocationPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1131, "复制/移动到另一个位置 (13)", 0, 1124);
    p.Label(1123, "路径", 1, 0);
    p.Edit(1058, 1, 1);
    p.Button(1132, kEllipsis, 1, 2);
    p.Check(1161, "复制不移动", 1, 3);
    p.Grid()->setColumnStretch(1, 1);
    return p.Box();
}

QGroupBox* NameSegmentPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1183, "名称段", 1196, 1188);
    p.Label(1359, "从", 1, 0);
    p.Number(1184, 1193, -255, 255, 1, 1, false);
    p.Label(1360, "到", 1, 2);
    p.Number(1194, 1195, -255, 255, 1, 3, false);
    return p.Box();
}

QGroupBox* SpecialPanel(QWidget* parent)
{
    PanelBuilder p(parent, 1298, "特殊 (14)", 0, 0);
    struct Feature
    {
        int box;
        int title;
        const char* titleText;
        int statusLabel;
        int status;
    };
    const Feature features[] = {
        {1294, 1299, "更改文件属性", 1302, 1324},
        {1295, 1303, "更改文件时间戳", 1306, 1322},
        {1296, 1307, "字符转换", 1310, 1325},
        {1297, 1311, "Javascript 重命名", 1326, 1314},
        {1300, 1301, "顺序", 0, 1327},
    };
    // Three features a line, so that the panel is no higher than the window's buttons beside it.
    int index = 0;
    for (const Feature& feature : features) {
        const int row = 1 + index / 3;
        const int column = 5 * (index % 3);
        p.Check(feature.box, "", row, column);
        QLabel* title = p.Label(feature.title, feature.titleText, row, column + 1);
        title->setCursor(Qt::PointingHandCursor);
        if (feature.statusLabel != 0)
            p.Label(feature.statusLabel, "状态:", row, column + 2);
        QLabel* status = p.Label(feature.status, "未设置", row, column + 3);
        status->setCursor(Qt::PointingHandCursor);
        ++index;
    }
    p.Grid()->setColumnMinimumWidth(4, 12);
    p.Grid()->setColumnMinimumWidth(9, 12);
    p.Grid()->setColumnStretch(13, 1);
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
/// window gives; narrower than the band's panels need, it scrolls them sideways.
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
    QSize minimumSizeHint() const override { return {100, NeededHeight(width())}; }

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
    // The bold title is wider than the label's place, which the style measured in the normal font.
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
    painter.setPen(m_dark ? ColorFromRef(DarkenColor(colour, 0.1)) : QColor(Qt::black));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(ColorFromRef(m_dark ? DarkenColor(colour, 0.2) : LightenColor(colour, 0.25)));
    painter.drawRect(frame.adjusted(1, 1, -2, -2));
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
    bandLayout->addWidget(Separator(1271, band));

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
    bandLayout->addWidget(Separator(1272, band));

    // Row 4: Special, the pairs indicator and the window's buttons.
    result.row4 = new QWidget(band);
    auto* row4 = new QHBoxLayout(result.row4);
    row4->setContentsMargins(0, 0, 0, 0);
    row4->setSpacing(4);
    QGroupBox* special = SpecialPanel(result.row4);
    row4->addWidget(special);
    auto* pairs = new QLabel(result.row4);
    pairs->setObjectName(Id(1332));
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
    WindowButton(block, small, 1329, "⇕")->setFixedWidth(28);
    WindowButton(block, small, 1331, "»")->setFixedWidth(28);
    WindowButton(block, small, 1316, "?")->setFixedWidth(28);
    auto* open = new CButtonST(Tr("打开"), block);
    open->setObjectName(Id(1412));
    small->addWidget(open);
    WindowButton(block, small, 1350, "自动刷新：");
    buttons->addLayout(small);
    auto* big = new QHBoxLayout;
    WindowButton(block, big, 1345, "预览");
    WindowButton(block, big, 1059, "重置");
    WindowButton(block, big, 1160, "恢复");
    QPushButton* rename = WindowButton(block, big, 1060, "重命名");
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
    case 1008:
        return RegExPanel(parent);
    case 1009:
        return NamePanel(parent);
    case 1021:
        return ReplacePanel(parent);
    case 1022:
        return CasePanel(parent);
    case 1024:
        return RemovePanel(parent);
    case 1176:
        return MoveCopyPanel(parent);
    case 1025:
        return AddPanel(parent);
    case 1065:
        return AutoDatePanel(parent);
    case 1088:
        return FolderNamePanel(parent);
    case 1026:
        return NumberingPanel(parent);
    case 1080:
        return ExtensionPanel(parent);
    case 1051:
        return FiltersPanel(parent);
    case 1131:
        return NewLocationPanel(parent);
    case 1183:
        return NameSegmentPanel(parent);
    case 1298:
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
