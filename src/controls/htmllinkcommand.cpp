/*
 * Turns a followed link into a command for a window or a request to the desktop. RunLinkCommand
 * picks a table row and passes it to SendAppCommand, which triggers an action or sends an event
 * and returns once it is handled. OpenCheckedUrl is the separate path for addresses and asks
 * IsOpenableUrl first.
 */
#include "controls/htmllinkcommand.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>

CAppCommandEvent::CAppCommandEvent(unsigned message, quintptr wParam)
    : QEvent(EventType())
    , m_message(message)
    , m_wParam(wParam)
{}

QEvent::Type CAppCommandEvent::EventType()
{
    // Registered on the first call and kept, so sender and receivers compare the same number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void SendAppCommand(QObject* window, unsigned message, quintptr wParam)
{
    if (!window)
        return;
    if (message == kWmCommand) {
        const QString id = QString::number(wParam & 0xFFFF);
        // Only the low 16 bits are the id: 0x10064 looks for an action named "100". With no such
        // action the message goes out as an event.
        for (QAction* action : window->findChildren<QAction*>(id)) {
            action->trigger();
            return;
        }
    }
    CAppCommandEvent event(message, wParam);
    QCoreApplication::sendEvent(window, &event);
}

bool RunLinkCommand(const HtmlLinkCommandList& table, QString name)
{
    if (name.startsWith(u'"'))
        name.remove(0, 1);
    if (name.endsWith(u'"'))
        name.chop(1);
    for (const HtmlLinkCommand& entry : table) {
        if (entry.name.compare(name, Qt::CaseInsensitive) != 0 || !entry.window)
            continue;
        SendAppCommand(entry.window, entry.message, entry.wParam);
        return true;
    }
    return false;
}

bool IsOpenableUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"file";
}

bool OpenCheckedUrl(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!IsOpenableUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}
