#include "app/ui/customoccmanager.h"

#include "app/ui/windowfunctions.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace
{

constexpr int kMinimumSize = 5;
constexpr int kLongestFace = 31;
constexpr int kMaxLowerings = 3;

} // namespace

CCustomOccManager::CCustomOccManager(QObject* parent)
    : QObject(parent)
{
    m_workArea = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    };
}

void CCustomOccManager::Install()
{
    if (!m_installed && qApp) {
        qApp->installEventFilter(this);
        m_installed = true;
    }
}

void CCustomOccManager::Uninstall()
{
    if (m_installed && qApp)
        qApp->removeEventFilter(this);
    m_installed = false;
}

void CCustomOccManager::SetFace(const QString& face)
{
    if (IsFontInstalled(face))
        m_strFace = face;
}

void CCustomOccManager::SetSize(int size)
{
    m_nSize = std::clamp(size, kMinimumSize, 20);
}

void CCustomOccManager::SetZoom(int zoom)
{
    m_nZoom = std::clamp(zoom, -3, 5);
}

bool CCustomOccManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow())
            PreCreateDialog(dialog);
    }
    return QObject::eventFilter(watched, event);
}

void CCustomOccManager::PreCreateDialog(QDialog* dialog)
{
    const int base = dialog->font().pointSize();
    int lowerings = 0;
    for (;;) {
        const QFont current = dialog->font();
        const QString face = current.family();
        const int size = current.pointSize();
        // Signed arithmetic: a negative zoom on a small font must give a small number, which is
        // then refused, not wrap around to a huge size.
        const int newSize = m_nZoom + (m_nSize != 0 ? m_nSize : base);
        bool applied = false;
        if (!face.isEmpty() && size > 0 && newSize >= kMinimumSize && !m_strFace.isEmpty() &&
            (newSize != size || m_strFace != face) && m_strFace.size() <= kLongestFace) {
            QFont font = current;
            font.setFamily(m_strFace);
            font.setPointSize(newSize);
            dialog->setFont(font);
            applied = true;
            m_strAppliedFace = m_strFace;
            m_nAppliedSize = newSize;
        }
        if (!applied) {
            m_strAppliedFace = face;
            m_nAppliedSize = size;
            return;
        }
        if (QLayout* layout = dialog->layout())
            layout->invalidate();
        // The dialog must fit the height of the work area (not reach below its bottom edge
        // measured from the screen's top, which a panel at the top would hide).
        const QRect area = m_workArea ? m_workArea() : QRect();
        if (area.isEmpty() || dialog->sizeHint().height() <= area.height())
            return;
        if (++lowerings > kMaxLowerings)
            return;
        const int lowered = std::clamp(m_nZoom - 1, -3, 5);
        if (lowered == m_nZoom)
            return;
        m_nZoom = lowered;
    }
}
