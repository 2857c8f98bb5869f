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
