#pragma once

#include "updater/Updater.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// One GET by the updater's rules: redirects followed only to addresses that
// Updater::allowed() accepts and never from https to anything else, TLS verification as Qt does it (never
// switched off), a time-out while the connection stays silent, a body cap,
// and the outcome as an UpdateError: a status other than 200 is `server`, a
// failure of the network itself `connection`. The body is kept in memory or
// streamed into a file. Main thread only.
class Fetch : public QObject {
    Q_OBJECT
public:
    struct Options {
        int idleTimeoutMs = 20000;
        // The body may hold at most this many bytes (none when negative);
        // past it the transfer stops with `tooLarge`.
        qint64 maxBytes = -1;
        Updater::UpdateError tooLarge;
        // The manifest is always fetched afresh and never cached.
        bool noCache = false;
        QByteArray userAgent;
        // Where the body goes; in memory (body()) when null. Not owned.
        QFile* sink = nullptr;
    };

    Fetch(QNetworkAccessManager* network, const QUrl& url, Options options, QObject* parent = nullptr);
    ~Fetch() override;

    QByteArray body() const { return m_body; }

    // Whether a redirect from `from` to `to` is followed: `to` must be
    // allowed, and an https address never hands over to a plain one (not
    // even to http on 127.0.0.1).
    static bool mayRedirect(const QUrl& from, const QUrl& to);

signals:
    // Bytes received so far and the total the server announced (-1 when unknown).
    void progress(qint64 received, qint64 total);
    // Once; no error when the body arrived whole with status 200.
    void finished(std::optional<Updater::UpdateError> error);

private:
    void readBody();
    void stop(const Updater::UpdateError& error);
    void done();

    Options m_options;
    QUrl m_url; // where the request stands now, after the redirects so far
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    qint64 m_received = 0;
    std::optional<Updater::UpdateError> m_stopped;
    bool m_finished = false;
};
