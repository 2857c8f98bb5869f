/*
 * Holds a status bar's colours in a child object that is found again by its fixed object name, so
 * GetSkin makes a new one only when the bar has none, and Qt deletes the skin with the bar. An
 * owner that changes the colours must call SaveNormalColours before SetBusy, which overwrites the
 * public colours from the saved ones.
 */
#include "theme/statusbarskin.h"

#include "theme/darkmode.h"
#include "theme/themecolours.h"

#include <QSizeGrip>
#include <QStatusBar>

CStatusBarSkin::CStatusBarSkin(QStatusBar* bar)
    : QObject(bar)
{
    setObjectName(QStringLiteral("kvnStatusBarSkin"));
    ResetColours();
    SaveNormalColours();
}

CStatusBarSkin* CStatusBarSkin::GetSkin(QStatusBar* bar)
{
    if (CStatusBarSkin* skin = Find(bar))
        return skin;
    return new CStatusBarSkin(bar);
}

CStatusBarSkin* CStatusBarSkin::Find(const QObject* bar)
{
    return bar ? bar->findChild<CStatusBarSkin*>(QStringLiteral("kvnStatusBarSkin"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void CStatusBarSkin::ResetColours()
{
    backgroundColor = RefFromColor(ThemeSystemColour(QPalette::Button));
    shadowColor = RefFromColor(ThemeSystemColour(QPalette::Mid));
    highlightColor = 0xFFFFFF;
}

void CStatusBarSkin::Repaint()
{
    auto* bar = qobject_cast<QStatusBar*>(parent());
    if (!bar)
        return;
    bar->update();
    for (QSizeGrip* grip : bar->findChildren<QSizeGrip*>())
        grip->update();
}

void CStatusBarSkin::SaveNormalColours()
{
    m_normal[0] = backgroundColor;
    m_normal[1] = shadowColor;
    m_normal[2] = highlightColor;
}

void CStatusBarSkin::SetBusy(bool busy)
{
    // Only a repeated "on" is skipped: a call with false restores the saved colours and repaints
    // even when the bar was not busy.
    if (busy && m_busy)
        return;
    backgroundColor = busy ? (IsDarkModeOn() ? 0x244E40 : 0xD0E5DD) : m_normal[0];
    shadowColor = m_normal[1];
    highlightColor = m_normal[2];
    m_busy = busy;
    Repaint();
}
