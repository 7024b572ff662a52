#include "platform/AppInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kClientIdleMs = 3000;
const char kBufferProperty[] = "quilloBuffer";
const char kOverflowProperty[] = "quilloOverflow";
// Set on a connection the instance hung up on: what it sent is not a message.
const char kCutOffProperty[] = "quilloCutOff";

void warn(const QString& text)
{
    std::fprintf(stderr, "quillo: %s\n", qPrintable(text));
}

// The folder for the socket when there is no runtime folder: ours alone. A
// folder at that name that another user made (or a link to one) could hand our
// URLs to someone else's listener, so it is refused: empty then.
QString privateTempFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/quillo-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        warn(QStringLiteral("cannot create %1 (%2)").arg(dir, qt_error_string(errno)));
        return {};
    }
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        warn(QStringLiteral("%1 is not a folder of this user; no single-instance socket").arg(dir));
        return {};
    }
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        warn(QStringLiteral("cannot make %1 private (%2); no single-instance socket").arg(dir, qt_error_string(errno)));
        return {};
    }
    return dir;
}

} // namespace

AppInstance::AppInstance(QObject* parent)
    : QObject(parent)
{
}

AppInstance::~AppInstance()
{
    release();
}

QString AppInstance::socketPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QString dir;
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir()) {
        dir = QString::fromLocal8Bit(runtime);
    } else {
        static bool warned = false;
        if (!warned)
            warn(QStringLiteral("XDG_RUNTIME_DIR is not set; using a private folder in %1").arg(QDir::tempPath()));
        warned = true;
        dir = privateTempFolder();
        if (dir.isEmpty())
            return {};
    }
    return dir + QStringLiteral("/quillo.sock");
}

bool AppInstance::fits(const QString& url)
{
    return 4 + url.toUtf8().size() <= kMaxMessage;
}

// Connects to the instance socket and, when `message` is given, writes it
// whole and closes: the close ends the message. Connecting and every write
// give up after kConnectTimeoutMs.
bool AppInstance::send(const QByteArray* message)
{
    // Cut short, a message would mean something else: the instance drops an
    // overlong one, so it is never sent.
    if (message && message->size() > kMaxMessage)
        return false;
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address = {};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Linux applies the send time limit to a blocking connect on a local
    // socket too: a listener too busy to accept does not hold us forever.
    timeval limit = {kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    bool sent = result == 0;
    for (qsizetype done = 0; sent && message && done < message->size();) {
        const ssize_t n = ::send(fd, message->constData() + done, size_t(message->size() - done), MSG_NOSIGNAL);
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            sent = false;
    }
    ::close(fd);
    return sent;
}

bool AppInstance::forwardUrl(const QString& url)
{
    const QByteArray message = "url " + url.toUtf8();
    return send(&message);
}

bool AppInstance::forwardReopen()
{
    const QByteArray message("reopen");
    return send(&message);
}

bool AppInstance::answers()
{
    return send(nullptr);
}

bool AppInstance::listen()
{
    if (m_server)
        return true;
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            probe.abort();
            return false;
        }
    }
    // Nobody answers: whatever is left at the path is a crashed instance's socket.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        warn(QStringLiteral("cannot listen on %1 (%2); URL commands will not reach this instance")
                 .arg(path, server->errorString()));
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &AppInstance::accept);
    return true;
}

void AppInstance::release()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool AppInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void AppInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(kMaxMessage + 1);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(kClientIdleMs);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->setProperty(kCutOffProperty, true);
            socket->abort();
        });
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            QByteArray buffer = socket->property(kBufferProperty).toByteArray();
            const QByteArray chunk = socket->readAll();
            if (buffer.size() + chunk.size() > kMaxMessage) {
                socket->setProperty(kOverflowProperty, true);
                buffer.clear();
            } else if (!socket->property(kOverflowProperty).toBool()) {
                buffer += chunk;
            }
            socket->setProperty(kBufferProperty, buffer);
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
    }
}

void AppInstance::finish(QLocalSocket* socket)
{
    if (socket->property(kCutOffProperty).toBool()) {
        socket->deleteLater();
        warn(QStringLiteral("hung up on a sender that stalled; its message is dropped"));
        return;
    }
    const QByteArray rest = socket->readAll();
    QByteArray message = socket->property(kBufferProperty).toByteArray();
    bool overflow = socket->property(kOverflowProperty).toBool() || message.size() + rest.size() > kMaxMessage;
    message += rest;
    if (overflow) {
        warn(QStringLiteral("dropped a message of more than %1 bytes on the instance socket").arg(kMaxMessage));
        return;
    }
    if (message == "reopen") {
        emit reopenRequested();
    } else if (message.startsWith("url ")) {
        emit urlReceived(QString::fromUtf8(message.mid(4)));
    } else if (!message.isEmpty()) {
        warn(QStringLiteral("ignored an unknown message on the instance socket"));
    }
}
