#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Keeps the program to one running instance per user. The first process
// listens on a local socket in $XDG_RUNTIME_DIR; a later `quillo [URL]` hands
// its URL (or "reopen" when it has none) to it and exits. This is how URL
// commands arrive: the desktop entry declares the "quillo" scheme, so
// `xdg-open quillo://…` starts a second process that forwards.
//
// Wire format: one message per connection, UTF-8, ended by the connection's
// close: "url " followed by the URL text, or "reopen". At most kMaxMessage
// bytes are read; a longer message is dropped whole, and so is one whose
// sender does not close the connection within a few seconds.
//
// The sending side (`forwardUrl`, `forwardReopen`, `answers`) uses plain
// blocking sockets with a time limit: it needs no event loop and no
// application object, so a second process hands its URL over before it
// builds anything of the program.
class AppInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxMessage = 64 * 1024;

    explicit AppInstance(QObject* parent = nullptr);
    ~AppInstance() override;

    // The socket path (under $XDG_RUNTIME_DIR, or a private folder in the
    // temporary directory when that is unset); empty when that folder is not
    // this user's alone.
    static QString socketPath();

    // Whether a URL fits in one message.
    static bool fits(const QString& url);
    // Sends one message to a running instance; true when one took it. A URL
    // that does not fit is not sent (false).
    static bool forwardUrl(const QString& url);
    static bool forwardReopen();
    // Whether a running instance accepts connections (nothing is sent).
    static bool answers();

    // Becomes the running instance: takes over a stale socket left by a
    // crashed process. False when another live instance holds it or the
    // socket cannot be made (a line on stderr says why).
    bool listen();
    // Gives the socket up (before a relaunch, so the new process can take it).
    void release();
    bool isListening() const;

signals:
    void urlReceived(const QString& url);
    void reopenRequested();

private:
    static bool send(const QByteArray* message);
    void accept();
    void finish(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};
