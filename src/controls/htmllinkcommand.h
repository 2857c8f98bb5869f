#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <vector>

/// The command message of a menu command or button (its wParam is the command id).
inline constexpr unsigned kWmCommand = 0x0111;

/// One entry of a link table: an "APP:" link of an HTML label or a "command://" link of the HTML
/// view whose name matches `name` (ignoring case) sends `message` with `wParam` to `window`.
struct HtmlLinkCommand
{
    QPointer<QObject> window;
    unsigned message = kWmCommand;
    quintptr wParam = 0;
    QString name;
};
using HtmlLinkCommandList = std::vector<HtmlLinkCommand>;

/// The event that carries a link table's message to its window (the counterpart of a sent
/// window message). Windows that take commands from links handle it in event().
class CAppCommandEvent : public QEvent
{
public:
    CAppCommandEvent(unsigned message, quintptr wParam);
    static QEvent::Type EventType();
    unsigned Message() const { return m_message; }
    quintptr WParam() const { return m_wParam; }

private:
    unsigned m_message;
    quintptr m_wParam;
};

/// Delivers `message` to `window` at once: a command message whose id names one of the window's
/// QActions (its objectName) triggers that action; any other message is sent as CAppCommandEvent.
void SendAppCommand(QObject* window, unsigned message, quintptr wParam);

/// Runs the first entry of `table` whose name equals `name` (one pair of surrounding double quotes
/// removed, case ignored) and whose window still exists. False when none does.
bool RunLinkCommand(const HtmlLinkCommandList& table, QString name);

/// The URL schemes a link may open: http, https, mailto and file.
bool IsOpenableUrl(const QUrl& url);
/// Opens `address` with the desktop (QDesktopServices::openUrl) when it is a well-formed URL of
/// an openable scheme; nothing else is ever started. A file URL is opened exactly as written
/// (names on Linux are case-sensitive). False when refused or when the desktop fails.
bool OpenCheckedUrl(const QString& address);
