#include "mainwnd/kvnstatusbar.h"

#include "app/processglobals.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace
{
// Pane 3 and alert texts: 0x404BA2 as the program stores it (blue-green-red), i.e. #A24B40.
const QColor kAlertColour(0xA2, 0x4B, 0x40);
// The busy backgrounds 0xD0E5DD and, in the dark theme, 0x244E40 as the program stores them
// (blue-green-red), i.e. #DDE5D0 and #404E24: the dark one keeps the theme's light text readable.
const QColor kBusyColour(0xDD, 0xE5, 0xD0);
const QColor kBusyColourDark(0x40, 0x4E, 0x24);
} // namespace

CKvnStatusBar::CKvnStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(QString::number(0xE801));
    setSizeGripEnabled(false);
    const int widths[kPaneCount] = {250, 200, 0, 160};
    const double scale = logicalDpiX() / 96.0;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("pane%1").arg(pane));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (widths[pane] > 0)
            label->setFixedWidth(int(widths[pane] * scale));
        if (pane == 3) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, kAlertColour);
            label->setPalette(palette);
        }
        // One line, whatever is written: a text is cut to the pane instead of widening it.
        label->setSizePolicy(widths[pane] > 0 ? QSizePolicy::Fixed : QSizePolicy::Ignored, QSizePolicy::Fixed);
        label->setFixedHeight(label->fontMetrics().height() + 2 * label->frameWidth() + 2);
        label->installEventFilter(this);
        addPermanentWidget(label, widths[pane] > 0 ? 0 : 1);
        m_panes[pane] = label;
    }
    setAutoFillBackground(true);
}

void CKvnStatusBar::SetPaneText(int pane, const QString& text, bool alert)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    QLabel* label = m_panes[pane];
    if (pane != 3) {
        QPalette palette = label->palette();
        const QBrush brush(alert ? kAlertColour : palette.color(QPalette::Active, QPalette::ButtonText));
        // Given again only when it changes: a long recompute writes its progress a thousand times,
        // and every palette given goes through the label's style.
        bool set = true;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            set = set && palette.isBrushSet(group, QPalette::WindowText) &&
                  palette.brush(group, QPalette::WindowText) == brush;
        if (!set) {
            palette.setBrush(QPalette::WindowText, brush);
            label->setPalette(palette);
        }
    }
    m_texts[pane] = text;
    // Cutting a text to the pane measures it glyph by glyph: done once per turn of the event loop
    // (or at a paint that comes sooner, see eventFilter), not once per write.
    m_written[pane] = true;
    if (!m_showQueued) {
        m_showQueued = true;
        QMetaObject::invokeMethod(this, &CKvnStatusBar::ShowWrittenPanes, Qt::QueuedConnection);
    }
}

void CKvnStatusBar::ShowWrittenPanes()
{
    m_showQueued = false;
    for (int pane = 0; pane < kPaneCount; ++pane)
        if (m_written[pane])
            ShowPane(pane);
}

QString CKvnStatusBar::PaneText(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? m_texts[pane] : QString();
}

void CKvnStatusBar::ShowPane(int pane)
{
    m_written[pane] = false;
    QLabel* label = m_panes[pane];
    QString line = m_texts[pane];
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\n', u' ');
    line = line.simplified();
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent()) - 2;
    const QString shown = label->fontMetrics().elidedText(line, Qt::ElideRight, std::max(room, 0));
    label->setText(shown);
    label->setToolTip(shown != m_texts[pane] ? m_texts[pane] : QString());
}

bool CKvnStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A paint before the queued call (a grab, a repaint) shows the text last written all the same.
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Paint)
        for (int pane = 0; pane < kPaneCount; ++pane)
            if (watched == m_panes[pane] && (type == QEvent::Resize || m_written[pane]))
                ShowPane(pane);
    return QStatusBar::eventFilter(watched, event);
}

void CKvnStatusBar::SetBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    QPalette palette = parentWidget() != nullptr ? parentWidget()->palette() : QPalette();
    if (busy)
        palette.setColor(QPalette::Window, g_DarkMode ? kBusyColourDark : kBusyColour);
    setPalette(palette);
    update();
}
