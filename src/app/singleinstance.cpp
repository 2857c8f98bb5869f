#include "app/singleinstance.h"

#include "app/shareddata.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr char kInstanceGuid[] = "{61B1024F-8502-48af-88BD-9C82BA0CC0EB}";
constexpr int kHandOverTimeoutMs = 3000;
/// A message never needs more: the record and a full command-line slot.
constexpr qsizetype kMaxMessageSize = HandOverRecord::kSize + 65536;
constexpr char kAnswer = 1;

/// The user id of the process at the other end of a local socket, or -1.
qint64 PeerUserId(qintptr descriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return qint64(credentials.uid);
}

QString UserSuffix()
{
    return u'-' + QString::number(::getuid());
}

} // namespace

QByteArray HandOverRecord::ToBytes() const
{
    QByteArray bytes(kSize, '\0');
    qToLittleEndian<qint32>(kind, bytes.data());
    return bytes;
}

QByteArray BuildHandOverMessage(const QStringList& arguments)
{
    QByteArray body = HandOverRecord().ToBytes();
    qsizetype units = 0;
    for (const QString& argument : arguments) {
        const qsizetype room = 32767 - units - 1;
        if (room < 0)
            break;
        const QString taken = argument.left(room);
        for (const QChar c : taken) {
            char unit[2];
            qToLittleEndian<quint16>(c.unicode(), unit);
            body.append(unit, 2);
        }
        body.append(2, '\0');
        units += taken.size() + 1;
    }
    QByteArray message(4, '\0');
    qToLittleEndian<quint32>(quint32(body.size()), message.data());
    return message + body;
}

bool ParseHandOverMessage(const QByteArray& message, QStringList& arguments)
{
    arguments.clear();
    if (message.size() < HandOverRecord::kSize ||
        qFromLittleEndian<qint32>(message.constData()) != HandOverRecord::kCommandLine)
        return false;
    const qsizetype rest = message.size() - HandOverRecord::kSize;
    if (rest % 2 != 0)
        return false;
    QString current;
    for (qsizetype i = HandOverRecord::kSize; i < message.size(); i += 2) {
        const quint16 unit = qFromLittleEndian<quint16>(message.constData() + i);
        if (unit == 0) {
            arguments.append(current);
            current.clear();
        } else {
            current.append(QChar(unit));
        }
    }
    // An argument without its terminator is still an argument: take it as it came.
    if (!current.isEmpty())
        arguments.append(current);
    return true;
}

QString JoinCommandLine(const QStringList& arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (QString argument : arguments)
        quoted.append(u'"' + argument.replace(u'"', QStringLiteral("\"\"")) + u'"');
    return quoted.join(u' ');
}

QStringList SplitCommandLine(const QString& text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            inArgument = true;
            if (quoted && i + 1 < text.size() && text.at(i + 1) == u'"') {
                current.append(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && c.isSpace()) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QString MakeInstanceName()
{
    const QString desktop = DesktopSessionName();
    if (desktop.isEmpty())
        return QLatin1String(kInstanceGuid) + QStringLiteral("-Win9x");
    return QLatin1String(kInstanceGuid) + u'-' + desktop;
}

namespace
{

/// True when `path` is a folder (not a link) of this user that nobody else may enter.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

/// `path` as a private folder: made with the mode 0700 when missing; empty when it exists but is
/// not private (someone else made it, or it is a link).
QString MakePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return IsPrivateFolder(name) ? path : QString();
}

} // namespace

QString InstanceFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info = {};
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid() && (info.st_mode & 077) == 0)
        return QFile::decodeName(runtime);
    // The shared temporary folder would let another user put a lock or a socket where this
    // user's copies look for them: they go into a folder of the user's own there, or, when that
    // name is taken by someone else, under the user's cache folder.
    const QString inTemp =
        MakePrivateFolder(QDir::tempPath() + QStringLiteral("/korvane-") + QString::number(::getuid()));
    if (!inTemp.isEmpty())
        return inTemp;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    return MakePrivateFolder(cache + QStringLiteral("/korvane-") + QString::number(::getuid()));
}

CSingleInstance::CSingleInstance(const QString& instanceName, QObject* parent)
    : QObject(parent)
    , m_name(instanceName)
{}

CSingleInstance::~CSingleInstance()
{
    StopReceiving();
}

QString CSingleInstance::ServerPath(qint64 processId) const
{
    const QString folder = InstanceFolder();
    if (folder.isEmpty())
        return QString();
    return folder + u'/' + m_name + UserSuffix() + u'-' + QString::number(processId);
}

int CSingleInstance::ForwardToRunningInstance(const QStringList& arguments)
{
    const QString folder = InstanceFolder();
    if (folder.isEmpty())
        return 1; // a lock that cannot be made counts as first
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(folder + u'/' + m_name + UserSuffix() + QStringLiteral(".lock"));
        // Only a live holder counts; a lock left by a process that died is taken over.
        m_lock->setStaleLockTime(0);
    }
    const bool locked = m_lock->isLocked() || m_lock->tryLock(0);
    if (!locked && m_lock->error() != QLockFile::LockFailedError)
        return 1;
    // With the lock free another copy may still run: one that was allowed beside the first copy,
    // which has ended since. Its main window is the one named in the store.
    const bool handedOver = HandOver(GetSharedMainHwnd(), arguments);
    return locked && !handedOver ? 1 : 0;
}

bool CSingleInstance::HandOver(quint64 processId, const QStringList& arguments)
{
    if (processId == 0 || processId == quint64(QCoreApplication::applicationPid()) ||
        ServerPath(qint64(processId)).isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(ServerPath(qint64(processId)));
    const QDeadlineTimer deadline(kHandOverTimeoutMs);
    if (!socket.waitForConnected(kHandOverTimeoutMs))
        return false;
    if (PeerUserId(socket.socketDescriptor()) != qint64(::getuid()))
        return false;
    // The store keeps the command line as well, for a receiver that reads it from there.
    SetSharedCommandLine(JoinCommandLine(arguments));
    socket.write(BuildHandOverMessage(arguments));
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            break;
    while (socket.bytesAvailable() == 0 && !deadline.hasExpired())
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
    return true;
}

Result<> CSingleInstance::StartReceiving()
{
    if (m_server)
        return Result<>::Success();
    const QString path = ServerPath(QCoreApplication::applicationPid());
    if (path.isEmpty())
        return Result<>::Fail(QCoreApplication::translate(
            "SingleInstance", "Korvane 无法接收之后启动的路径：没有只属于当前用户的文件夹可放置其套接字。"));
    // A socket of an earlier process with the same id is dead by definition.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        const QString reason = server->errorString();
        delete server;
        return Result<>::Fail(
            QCoreApplication::translate("SingleInstance", "Korvane 无法接收之后启动时传来的路径：%1").arg(reason),
            path);
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::AcceptConnections);
    SetSharedMainHwnd(quint64(QCoreApplication::applicationPid()));
    return Result<>::Success();
}

void CSingleInstance::StopReceiving()
{
    if (!m_server)
        return;
    if (GetSharedMainHwnd() == quint64(QCoreApplication::applicationPid()))
        SetSharedMainHwnd(0);
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

void CSingleInstance::AcceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (PeerUserId(socket->socketDescriptor()) != qint64(::getuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A sender that stops half-way is dropped after the same time a sender waits.
        QTimer::singleShot(kHandOverTimeoutMs * 2, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        ReadFrom(socket);
    }
}

void CSingleInstance::ReadFrom(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("handOverBuffer").toByteArray();
    buffer.append(socket->readAll());
    if (buffer.size() < 4) {
        socket->setProperty("handOverBuffer", buffer);
        return;
    }
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData());
    if (length > quint32(kMaxMessageSize)) {
        socket->abort();
        return;
    }
    if (buffer.size() < qsizetype(length) + 4) {
        socket->setProperty("handOverBuffer", buffer);
        return;
    }
    socket->setProperty("handOverBuffer", QByteArray());
    QStringList arguments;
    const bool ok = ParseHandOverMessage(buffer.mid(4, length), arguments);
    socket->write(&kAnswer, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (!ok)
        return;
    // The store is emptied whatever it held. The arguments of the message belong to this very
    // sender; the store's text may already be a later start's.
    const QString stored = GetSharedCommandLine();
    SetSharedCommandLine(QString());
    if (length == quint32(HandOverRecord::kSize))
        arguments = SplitCommandLine(stored);
    emit HandOverReceived(arguments);
}
