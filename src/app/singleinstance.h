#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

/// The record that announces a hand-over, 516 bytes:
///
/// | offset | size | field                               |
/// |--------|------|-------------------------------------|
/// | 0      | 4    | `kind` (int32 LE): 1 = a command line |
/// | 4      | 512  | `text`: 256 UTF-16 units, all zero   |
///
/// On the local socket it travels behind a 4-byte little-endian length of everything that
/// follows, and the command line comes right after it in the same message: each argument as
/// UTF-16 LE with a terminating zero unit. Two starts in quick succession so never overwrite
/// each other's command line. The receiver answers one byte (1) once it has taken the message.
struct HandOverRecord
{
    static constexpr int kSize = 516;
    static constexpr qint32 kCommandLine = 1;

    qint32 kind = kCommandLine;

    QByteArray ToBytes() const;
};

/// Builds the whole socket message for `arguments`: length, record, arguments. The arguments
/// are cut to 32767 characters in all (terminators counted), as the command-line slot holds.
QByteArray BuildHandOverMessage(const QStringList& arguments);
/// Takes the arguments out of a message without its length prefix. False for a message that
/// is shorter than the record, has another kind or whose argument part is not whole UTF-16.
bool ParseHandOverMessage(const QByteArray& message, QStringList& arguments);

/// The arguments as one command-line text, as the instance store's "cmd_line" keeps it: every
/// argument in double quotes (a double quote inside doubled), one blank between two arguments.
/// SplitCommandLine() gives the same arguments back.
QString JoinCommandLine(const QStringList& arguments);
/// The arguments of a command-line text: blanks outside double quotes separate them; a quoted
/// part may stand inside an argument, and "" inside quotes is one double quote. A text written
/// on the other system ("/here:C:\a b\x.txt|C:\y" in quotes) gives its one argument.
QStringList SplitCommandLine(const QString& text);

/// "{61B1024F-8502-48af-88BD-9C82BA0CC0EB}-" + the desktop session (DesktopSessionName: the
/// display the process shows on, else the login session); "{61B1024F-8502-48af-88BD-9C82BA0CC0EB}-Win9x"
/// when there is none. Each session of a user so has its own first copy.
QString MakeInstanceName();
/// The user's own folder for the instance lock and the hand-over sockets: $XDG_RUNTIME_DIR when
/// it is a folder only the user can enter, else "korvane-<user id>" in the temporary folder,
/// else the same name in the user's cache folder, each made with the mode 0700 and taken only
/// when it belongs to the user and nobody else may enter it. Empty when none can be had: there
/// is then no lock (every start is first) and no hand-over.
QString InstanceFolder();

/// One copy per desktop and user, and the hand-over of a second start's command line to the
/// copy that runs.
///
/// The first copy holds a lock file named after the instance (the system frees it when the
/// process dies). A copy whose main window takes hand-overs listens on a local socket only its
/// user may use, named after the instance and its process id, and stores that id in the
/// instance store's "main_hwnd"; a second start reads it, connects, checks that the other end
/// runs as the same user, stores its command line in the store's "cmd_line", sends the record
/// with its arguments and waits up to 3 s for the answer. The receiving copy checks the sender's
/// user too, reads "cmd_line" and clears it, and brings its window to the front itself. The
/// arguments that came with the message are the ones handed over (two second starts in quick
/// succession share the one "cmd_line"); a message of the record alone hands over what
/// "cmd_line" held. UI thread.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    /// `instanceName`: MakeInstanceName() in the program; tests pass their own.
    explicit CSingleInstance(const QString& instanceName = MakeInstanceName(), QObject* parent = nullptr);
    ~CSingleInstance() override;

    /// 1 when this is the first copy, 0 when another copy runs; then `arguments` were handed to the copy whose
    /// main window is named in "main_hwnd", when there is one. Another copy runs while the lock
    /// is held, or while the copy named in "main_hwnd" answers (one allowed beside a first copy
    /// that has ended). A lock that cannot be made at all counts as first. Blocks at most about
    /// 3 s.
    int ForwardToRunningInstance(const QStringList& arguments);

    /// Starts taking hand-overs: listens on this process's socket and stores the process id in
    /// "main_hwnd". Fails (and leaves "main_hwnd" alone) when the socket cannot be made.
    Result<> StartReceiving();
    /// Stops taking hand-overs and clears "main_hwnd" when it still names this process.
    void StopReceiving();

    /// Path of the socket a copy with process id `processId` listens on.
    QString ServerPath(qint64 processId) const;

signals:
    /// A second start handed over its arguments (program path not included); "cmd_line" has been
    /// read and cleared.
    void HandOverReceived(const QStringList& arguments);

private:
    /// Sends the arguments to the copy with that process id; false when none answers there.
    bool HandOver(quint64 processId, const QStringList& arguments);
    void AcceptConnections();
    void ReadFrom(QLocalSocket* socket);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
