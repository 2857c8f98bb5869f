/*
 * Builds the small widgets that dialogs place in their own layouts, and opens help pages for them.
 * The Make functions give each widget a Qt parent that owns it, so callers place the widget but do
 * not delete it. The help button and the F1 key both end in OpenHelpTopic, which reports a failure
 * itself. AddOkCancel only arranges the pair of buttons that MakeOkCancel creates and connects.
 */
#include "dialogs/dialoghelpers.h"

#include "app/processglobals.h"
#include "app/ui/helppages.h"
#include "controls/programmessagebox.h"
#include "controls/xhtmlstatickvn.h"
#include "theme/separator.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

bool OpenHelpTopic(const QString& topic)
{
    const Result<> opened = OpenHelpPage(topic);
    if (!opened)
        ShowAppMessageBox(opened.Message(), kMbOk | kMbIconWarning);
    return opened.Ok();
}

QToolButton* MakeHelpButton(QWidget* parent, const QString& topic)
{
    auto* help = new QToolButton(parent);
    help->setObjectName(QStringLiteral("1316"));
    help->setIcon(parent->style()->standardIcon(QStyle::SP_DialogHelpButton));
    help->setAutoRaise(true);
    help->setToolTip(QObject::tr("帮助"));
    QObject::connect(help, &QToolButton::clicked, parent, [topic] { OpenHelpTopic(topic); });
    return help;
}

void AddHelpKey(QWidget* parent, const QString& topic)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), parent);
    // F1 works only while `parent` or a widget inside it has the focus.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, parent, [topic] { OpenHelpTopic(topic); });
}

OkCancelButtons MakeOkCancel(QDialog* dialog, std::function<void()> onOk)
{
    auto* ok = new QPushButton(QObject::tr("确定"), dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    // A given callback replaces accept(): the dialog stays open until the callback closes it, so
    // it can refuse the input.
    if (onOk)
        QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    else
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* cancel = new QPushButton(QObject::tr("取消"), dialog);
    cancel->setObjectName(QStringLiteral("2"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

void AddOkCancel(QDialog* dialog, QBoxLayout* row, QPushButton** okOut, QPushButton** cancelOut)
{
    const auto [ok, cancel] = MakeOkCancel(dialog);
    ok->setAutoDefault(true);
    // Without autoDefault a focused Cancel leaves Enter to the default button, which is OK.
    cancel->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    if (okOut)
        *okOut = ok;
    if (cancelOut)
        *cancelOut = cancel;
}

QLabel* MakeCaption(QWidget* parent, const QString& text)
{
    // The theme's caption band, which follows a switch of dark mode by itself.
    auto* caption = new CSYGradientStatic(text, parent);
    caption->setObjectName(QStringLiteral("1267"));
    return caption;
}

CXHTMLStaticKVNBottom* MakeBottomLabel(QWidget* parent, const QString& html)
{
    auto* bottom = new CXHTMLStaticKVNBottom(parent);
    bottom->setObjectName(QStringLiteral("1272"));
    bottom->m_leftMargin = 6;
    bottom->m_rightMargin = 6;
    bottom->SetWindowText(html);
    // Room for every line the text breaks itself into, whatever width the label is first given.
    const int lines = int(html.count(QStringLiteral("<br>"), Qt::CaseInsensitive)) + 1;
    // A text with two line breaks counts 2 + 1 = 3 lines, which gives three font heights plus 12
    // pixels.
    bottom->setMinimumHeight(lines * bottom->fontMetrics().height() + 12);
    return bottom;
}

QLabel* MakeLabel(QWidget* parent, const QString& id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(id);
    return label;
}

int SmallIconSize()
{
    // A scale of zero or less counts as 1.0. A scale of 1.25 gives 16, 1.5 gives 24 and 2.0 gives
    // 32.
    const double scale = g_DpiScaleX > 0 ? g_DpiScaleX : 1.0;
    return scale < 1.5 ? 16 : scale < 2.0 ? 24 : 32;
}
