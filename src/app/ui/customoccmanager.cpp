#include "app/ui/customoccmanager.h"

#include "app/ui/windowfunctions.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLayout>
#include <QScreen>
#include <QVariant>

#include <algorithm>

namespace
{

constexpr int kMinimumSize = 5;
constexpr int kLongestFace = 31;
constexpr int kMaxLowerings = 3;
/// On a dialog whose font was given when its first child came: the size it had before, the face
/// and the size given (empty when nothing was given).
constexpr char kEarlyFontProperty[] = "_kvn_early_font";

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
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::ChildAdded) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            if (type == QEvent::Polish)
                PreCreateDialog(dialog);
            else if (!dialog->property(kEarlyFontProperty).isValid())
                ApplyEarly(dialog);
        }
    }
    return QObject::eventFilter(watched, event);
}

void CCustomOccManager::ApplyEarly(QDialog* dialog)
{
    // Once per dialog, when its first child comes: the children built after it take the font as
    // they are made, instead of every one of them resolving its font again when the dialog is
    // polished. The fit to the work area waits for the polish, when the dialog is whole.
    const QFont current = dialog->font();
    const int newSize = m_nZoom + (m_nSize != 0 ? m_nSize : current.pointSize());
    if (!Applies(current, newSize)) {
        dialog->setProperty(kEarlyFontProperty, QVariantList());
        return;
    }
    QFont font = current;
    font.setFamily(m_strFace);
    font.setPointSize(newSize);
    dialog->setFont(font);
    dialog->setProperty(kEarlyFontProperty, QVariantList{current.pointSize(), m_strFace, newSize});
}

bool CCustomOccManager::Applies(const QFont& current, int newSize) const
{
    const QString face = current.family();
    const int size = current.pointSize();
    return !face.isEmpty() && size > 0 && newSize >= kMinimumSize && !m_strFace.isEmpty() &&
           (newSize != size || m_strFace != face) && m_strFace.size() <= kLongestFace;
}

void CCustomOccManager::PreCreateDialog(QDialog* dialog)
{
    int base = dialog->font().pointSize();
    // The font given when the first child came counts as this rewrite's first step, from the size
    // the dialog had then, unless the dialog has set a font of its own since.
    bool early = false;
    const QVariantList earlyFont = dialog->property(kEarlyFontProperty).toList();
    if (earlyFont.size() == 3 && dialog->font().family() == earlyFont.at(1).toString() &&
        dialog->font().pointSize() == earlyFont.at(2).toInt()) {
        base = earlyFont.at(0).toInt();
        early = true;
    }
    int lowerings = 0;
    for (;;) {
        const QFont current = dialog->font();
        const QString face = current.family();
        const int size = current.pointSize();
        // Signed arithmetic: a negative zoom on a small font must give a small number, which is
        // then refused, not wrap around to a huge size.
        const int newSize = m_nZoom + (m_nSize != 0 ? m_nSize : base);
        bool applied = false;
        if (early && newSize == size && m_strFace == face) {
            applied = true;
            m_strAppliedFace = m_strFace;
            m_nAppliedSize = newSize;
        } else if (Applies(current, newSize)) {
            QFont font = current;
            font.setFamily(m_strFace);
            font.setPointSize(newSize);
            dialog->setFont(font);
            applied = true;
            m_strAppliedFace = m_strFace;
            m_nAppliedSize = newSize;
        }
        early = false;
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
