#include "mainwnd/kvnstatusbar.h"

#include <QLabel>

namespace
{
// Pane 3 and alert texts: 0x404BA2 as the program stores it (blue-green-red), i.e. #A24B40.
const QColor kAlertColour(0xA2, 0x4B, 0x40);
// The busy background 0xD0E5DD, i.e. #DDE5D0.
const QColor kBusyColour(0xDD, 0xE5, 0xD0);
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
        palette.setColor(QPalette::WindowText,
                         alert ? kAlertColour : palette.color(QPalette::Active, QPalette::ButtonText));
        label->setPalette(palette);
    }
    label->setText(text);
}

QString CKvnStatusBar::PaneText(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? m_panes[pane]->text() : QString();
}

void CKvnStatusBar::SetBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    QPalette palette = parentWidget() != nullptr ? parentWidget()->palette() : QPalette();
    if (busy)
        palette.setColor(QPalette::Window, kBusyColour);
    setPalette(palette);
    update();
}
