#include "mainwnd/windowhints.h"

#include "app/counters.h"
#include "app/filehelpers.h"
#include "app/stringresources.h"
#include "controls/helptooltip.h"
#include "engine/criteriaorder.h"
#include "mainwnd/commandids.h"
#include "mainwnd/controlids.h"
#include "mainwnd/criteriapanels.h"
#include "mainwnd/detachedcriteriawnd.h"
#include "mainwnd/infotip.h"
#include "mainwnd/windowtr.h"
#include "session/renamesession.h"
#include "toolkit/textpositions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>

namespace
{

using MainWindow::Tr;

struct FirstUseHint
{
    int button;
    const char* text;
    bool opensRight;
};

const FirstUseHint kHints[] = {
    {kIdRegexMatchEditor, "您可以通过单击此按钮输入多个 RegEx 匹配项。试试看！", true},
    {kIdReplaceTextEditor, "您可以通过点击此按钮输入多个替换内容。试试看！", false},
    {kIdWidenAddButton, "您可以通过单击此按钮来展开添加(7) 部分。试试看！", false},
    {kIdFilterMaskEditor, "您可以通过点击此按钮输入多个掩码。试试看！", true},
    {kIdCaseExceptionsEditor, "您可以通过点击此按钮输入多个例外情况。试试看！", false},
    {kIdRemoveFromSpin, "删除 FROM 和 TO 可以是负值 \n其中位置是从名称末尾开始评估的", false},
    {kIdAutoDateCentury, "要使用 4 位数字年份，请启用选项“世纪”，\n 例如 2024 而不是 24", false},
    {kIdExpandListButton, "您可以点击此按钮展开文件列表。试试看！", false},
};

/// The edit whose focus offers a button's hint.
const std::pair<int, int> kFocusHints[] = {
    {kIdRegexMatch, kIdRegexMatchEditor}, {kIdReplaceText, kIdReplaceTextEditor},
    {kIdAddPrefix, kIdWidenAddButton},    {kIdFilterMask, kIdFilterMaskEditor},
    {kIdRemoveFrom, kIdRemoveFromSpin},   {kIdCaseExceptions, kIdCaseExceptionsEditor},
};

/// The controls whose losing the focus hides the balloon.
bool HidesOnLeave(int id)
{
    switch (id) {
    case kIdRegexMatch:
    case kIdReplaceText:
    case kIdAddPrefix:
    case kIdFilterMask:
    case kIdAutoDateFormat:
    case kIdRemoveFrom:
    case kIdCaseExceptions:
        return true;
    default:
        return false;
    }
}

/// The criteria texts: their tool-tips show their own text, worked out when shown.
bool IsCriteriaTextEdit(int id)
{
    static const QSet<int> edits = {kIdRegexMatch,           kIdRegexReplace,      kIdNameFixed,      kIdExtensionFixed,
                                    kIdReplaceText,          kIdReplaceWith,       kIdAddPrefix,      kIdAddSuffix,
                                    kIdFilterMask,           kIdNewLocationPath,   kIdRemoveChars,    kIdAddInsert,
                                    kIdFilterConditionLabel, kIdRemoveWords,       kIdAutoDateCustom, kIdRemoveCropText,
                                    kIdCaseExceptions,       kIdMoveCopySeparator, kIdFilterCondition};
    return edits.contains(id);
}

const char kLoadString[] = "*loadstring*";

const FirstUseHint* FindHint(int button)
{
    for (const FirstUseHint& hint : kHints)
        if (hint.button == button)
            return &hint;
    return nullptr;
}

QWidget* FindControlIn(QWidget* root, int id)
{
    if (root == nullptr)
        return nullptr;
    const QList<QWidget*> found = root->findChildren<QWidget*>(QString::number(id));
    for (QWidget* widget : found)
        if (widget->window() == root->window())
            return widget;
    return nullptr;
}

} // namespace

CWindowHints::CWindowHints(QWidget& window, const CRenameSession& session, std::function<QWidget*()> detachedWindow)
    : m_window(window)
    , m_session(session)
    , m_detachedWindow(std::move(detachedWindow))
    , m_infoTip(new CInfoTip(&window))
    , m_helpTip(new CHelpTooltip(&window))
{
    // The hints go with the window's own members: no focus change reaches a window whose
    // destruction has begun.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { OnFocusChangedForHints(old, now); });

    // Typing in a hinted edit hides the balloon, unless it shows the Auto Refresh warning.
    for (const int id : {kIdRegexMatch, kIdReplaceText, kIdAddPrefix, kIdFilterMask, kIdRemoveFrom, kIdCaseExceptions})
        if (auto* edit = window.findChild<QLineEdit*>(QString::number(id)))
            connect(edit, &QLineEdit::textChanged, this, [this] {
                if (!m_session.IsAutoRefreshWarned())
                    HideInfoTip();
            });
    // The century hint, after the binding has taken the new format into the criteria.
    if (auto* format = window.findChild<QComboBox*>(QString::number(kIdAutoDateFormat)))
        connect(format, &QComboBox::activated, this, [this] { ShowFirstUseHint(kIdAutoDateCentury); });
    if (auto* custom = window.findChild<QLineEdit*>(QString::number(kIdAutoDateCustom)))
        connect(custom, &QLineEdit::textEdited, this, [this] { ShowFirstUseHint(kIdAutoDateCentury); });
    // The buttons whose hints stop once they are used.
    for (const int id : {kIdWidenAddButton, kIdExpandListButton})
        if (auto* button = window.findChild<QAbstractButton*>(QString::number(id)))
            connect(button, &QAbstractButton::clicked, this, [this, id] { MarkHintSeen(id); });

    connect(m_helpTip, &CHelpTooltip::NeedText, this,
            [this](int toolId, QWidget*, QString* text) { OnHelpTipDisplay(toolId, *text); });
    for (QWidget* child : window.findChildren<QWidget*>())
        AddChildHelpTool(child);
}

void CWindowHints::AddDetachedHelpTips(QWidget& detached)
{
    // The panels' controls show the same help tips as in the main window.
    auto* tip = new CHelpTooltip(&detached);
    connect(tip, &CHelpTooltip::NeedText, this,
            [this](int toolId, QWidget*, QString* text) { OnHelpTipDisplay(toolId, *text); });
    // The criteria texts build their tip from their text when it shows; the other numbered
    // controls show their help text.
    static const QSet<int> textEdits = {kIdRegexMatch,        kIdRegexReplace,    kIdNameFixed,      kIdExtensionFixed,
                                        kIdReplaceText,       kIdReplaceWith,     kIdAddPrefix,      kIdAddSuffix,
                                        kIdFilterMask,        kIdNewLocationPath, kIdRemoveChars,    kIdAddInsert,
                                        kIdRemoveWords,       kIdAutoDateCustom,  kIdRemoveCropText, kIdCaseExceptions,
                                        kIdMoveCopySeparator, kIdFilterCondition};
    for (QWidget* child : detached.findChildren<QWidget*>()) {
        bool numeric = false;
        const int id = child->objectName().toInt(&numeric);
        if (!numeric || id <= 0 || qobject_cast<QDockWidget*>(child) != nullptr ||
            qobject_cast<CPanelBox*>(child) != nullptr)
            continue;
        if (textEdits.contains(id) && qobject_cast<QLineEdit*>(child) != nullptr)
            tip->AddDynamicHelpTool(child);
        else if (child->toolTip().isEmpty())
            tip->AddHelpTool(child, QString::fromLatin1(kLoadString), id);
    }
    m_detachedHelpTip = tip;
}

bool CWindowHints::ShowInfoTip(const QString& text, QWidget* control, int delayMs, bool opensRight)
{
    if (control == nullptr || !control->isVisible())
        return false;
    m_infoTip->SetShowDelay(delayMs);
    m_infoTip->SetHideCheckInterval(10000);
    m_infoTip->SetOpensRight(opensRight);
    // The centre of the control horizontally, a quarter of its height below its top.
    const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
    m_infoTip->SetOrigin(QPoint(topLeft.x() + control->width() / 2, topLeft.y() + control->height() / 4));
    m_infoTip->SetText(text);
    m_infoTip->Schedule();
    return true;
}

void CWindowHints::HideInfoTip()
{
    if (m_infoTip != nullptr)
        m_infoTip->Cancel();
}

bool CWindowHints::IsOwnWidget(const QWidget* widget) const
{
    // The detached panels' window is owned through its native window, not as a child.
    const QWidget* detached = m_detachedWindow();
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (w == &m_window || (detached != nullptr && w == detached))
            return true;
    return false;
}

void CWindowHints::ShowFirstUseHint(int buttonId)
{
    if (m_hintedThisRun.contains(buttonId))
        return;
    m_hintedThisRun.insert(buttonId);
    const FirstUseHint* hint = FindHint(buttonId);
    if (hint == nullptr)
        return;
    const QString text = Tr(hint->text);
    if (buttonId == kIdExpandListButton) {
        // Only in the first few runs, until the button has been clicked once.
        if (GetExpandClickCount() == 0 && GetLaunchCount() < 5)
            ShowInfoTip(text, m_window.findChild<QWidget*>(QString::number(kIdExpandListButton)), 1000, false);
        return;
    }
    // The century hint has a text only while the four-digit year is off; nothing writes its
    // counter, so it comes back in every run.
    if (buttonId == kIdAutoDateCentury && m_session.Criteria().autoDateCentury != 0)
        return;
    if (ReadCounter(QStringLiteral("kvn.") + QString::number(buttonId)) != 0)
        return;

    // The button of the window the user works in: this one, or the window of the detached panels.
    QWidget* focus = QApplication::focusWidget();
    QWidget* control = nullptr;
    if (focus != nullptr && focus->window() == &m_window) {
        control = m_window.findChild<QWidget*>(QString::number(buttonId));
    } else {
        QList<QWidget*> windows;
        if (focus != nullptr && focus->window() != &m_window && IsOwnWidget(focus->window()))
            windows << focus->window();
        if (QWidget* detached = m_detachedWindow(); detached != nullptr && !windows.contains(detached))
            windows << detached;
        for (QWidget* child : m_window.findChildren<QWidget*>())
            if (child->isWindow() && child != m_infoTip && !windows.contains(child))
                windows << child;
        for (QWidget* window : windows)
            if ((control = FindControlIn(window, buttonId)) != nullptr)
                break;
    }
    ShowInfoTip(text, control, 100, hint->opensRight);
}

void CWindowHints::MarkHintSeen(int buttonId)
{
    HideInfoTip();
    switch (buttonId) {
    case kIdRemoveFromSpin:
    case kIdWidenAddButton:
    case kIdRegexMatchEditor:
    case kIdCaseExceptionsEditor:
    case kIdFilterMaskEditor:
    case kIdReplaceTextEditor:
        SetCommandCount(buttonId);
        break;
    case kIdExpandListButton:
        SetExpandClicked();
        break;
    default:
        break;
    }
}

void CWindowHints::OnFocusChangedForHints(QWidget* old, QWidget* now)
{
    if (old != nullptr && HidesOnLeave(old->objectName().toInt()) && IsOwnWidget(old))
        HideInfoTip();
    if (now == nullptr || !IsOwnWidget(now))
        return;
    const int id = now->objectName().toInt();
    for (const auto& [edit, button] : kFocusHints) {
        if (edit != id)
            continue;
        ShowFirstUseHint(button);
        // The Remove From hint is shown once ever: its counter is written as it is offered (the
        // balloon, still waiting for its delay, stays).
        if (button == kIdRemoveFromSpin)
            SetCommandCount(kIdRemoveFromSpin);
    }
}

void CWindowHints::AddChildHelpTool(QWidget* child)
{
    bool numeric = false;
    const int id = child->objectName().toInt(&numeric);
    if (!numeric || id <= 0 || child->window() != &m_window)
        return;
    if (IsCriteriaTextEdit(id)) {
        if (qobject_cast<QLineEdit*>(child) != nullptr)
            m_helpTip->AddDynamicHelpTool(child);
        return;
    }
    // The tree and the list have tips of their own; a control with a tool-tip of its own keeps it;
    // a panel's caption says what the panel is (and a panel's id may name another window's
    // control in the string table).
    if (id == kIdFolderTree || id == kIdFileList || !child->toolTip().isEmpty() ||
        qobject_cast<CPanelBox*>(child) != nullptr)
        return;
    m_helpTip->AddHelpTool(child, QString::fromLatin1(kLoadString), id);
}

void CWindowHints::OnHelpTipDisplay(int toolId, QString& text) const
{
    const KorvaneCriteria& c = m_session.Criteria();
    switch (toolId) {
    case kIdRenamePairsIndicator: {
        // The imported rename pairs: where they came from.
        if (m_session.Engine().RenamePairs().IsEmpty()) {
            text.clear();
            return;
        }
        QString path = m_session.Engine().RenamePairs().renamePairsPath;
        AbbreviatePath(path, 70);
        text = path + Tr("（点击查看）");
        return;
    }
    case kIdChangeCriteriaOrder:
    case kIdChangeCriteriaOrderTitle:
    case kIdChangeCriteriaOrderStatus: {
        if (c.criteriaOrderText.isEmpty() && c.nameSegmentOrder < 1) {
            text = Tr("未设置（默认）");
            return;
        }
        QString order = c.criteriaOrderText;
        if (order.isEmpty())
            JoinNumberList(g_CriteriaOrder, QStringLiteral(","), order);
        text = DescribeCriteriaHtml(order, c.nameSegmentOrder);
        return;
    }
    case kIdFolderTree:
    case kIdFileList:
        return;
    default:
        break;
    }
    if (text != QLatin1String(kLoadString))
        return;
    const QString help = LoadProgramString(std::uint32_t(toolId));
    text = help.isEmpty() ? QString() : Tr("<i>帮助: </i>") + help;
}
