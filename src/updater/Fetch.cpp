#include "updater/Fetch.h"

#include "language/Tr.h"
#include "updater/PathText.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The most read and written in one step, so a fast server never makes one
// main-thread step long.
constexpr qint64 kChunk = 1 << 20;

Updater::UpdateError error(Updater::UpdateError::Kind kind, QString detail = {})
{
    return {kind, std::move(detail)};
}

std::optional<int> httpStatus(const QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

} // namespace

bool Fetch::mayRedirect(const QUrl& from, const QUrl& to)
{
    if (!Updater::allowed(to))
        return false;
    return from.scheme() != QLatin1String("https") || to.scheme() == QLatin1String("https");
}

Fetch::Fetch(QNetworkAccessManager* network, const QUrl& url, Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_url(url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_options.idleTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (m_options.noCache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    if (!m_options.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_options.userAgent);

    m_reply = network->get(request);
    // Bounds what Qt holds for us between two reads.
    m_reply->setReadBufferSize(4 * kChunk);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        // Relative targets arrive resolved against the request.
        if (mayRedirect(m_url, target)) {
            m_url = target;
            reply->redirectAllowed();
        } else {
            stop(error(Updater::UpdateError::Kind::Server));
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const std::optional<int> status = httpStatus(reply);
        if (status && *status != 200 && (*status < 300 || *status >= 400))
            stop(error(Updater::UpdateError::Kind::Server));
        else if (status == 200 && m_options.maxBytes >= 0) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_options.maxBytes)
                stop(m_options.tooLarge);
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, &Fetch::readBody);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!m_stopped)
            emit progress(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, &Fetch::done);
}

Fetch::~Fetch()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
}

void Fetch::readBody()
{
    if (!m_reply || m_stopped || m_reply->bytesAvailable() <= 0)
        return;
    const std::optional<int> status = httpStatus(m_reply);
    if (status != 200) {
        // The body of a redirect on the way is of no interest.
        if (status && *status >= 300 && *status < 400) {
            m_reply->skip(m_reply->bytesAvailable());
            return;
        }
        stop(error(Updater::UpdateError::Kind::Server));
        return;
    }
    while (m_reply->bytesAvailable() > 0) {
        const qint64 room = m_options.maxBytes >= 0 ? m_options.maxBytes - m_received : kChunk;
        // One byte more than the room left is enough to know the body is too long.
        const QByteArray chunk = m_reply->read(std::min(kChunk, std::max<qint64>(room, 0) + 1));
        if (chunk.isEmpty())
            break;
        m_received += chunk.size();
        if (m_options.maxBytes >= 0 && m_received > m_options.maxBytes) {
            stop(m_options.tooLarge);
            return;
        }
        if (m_options.sink) {
            if (m_options.sink->write(chunk) != chunk.size()) {
                stop(error(Updater::UpdateError::Kind::Described,
                           Tr::f("“%@” dosyasına yazılamadı: %@",
                                 {pathText(m_options.sink->fileName()), m_options.sink->errorString()})));
                return;
            }
        } else {
            m_body += chunk;
        }
    }
}

void Fetch::stop(const Updater::UpdateError& reason)
{
    if (m_stopped || m_finished)
        return;
    m_stopped = reason;
    m_finished = true;
    // The reply is dropped, not aborted: Qt may have reported an error of its
    // own already (an HTTP error status), and a deleted reply closes its
    // connection without another one. The outcome follows from the loop, so
    // that no caller sees it inside one of the reply's own signals.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply.clear();
    }
    QMetaObject::invokeMethod(this, [this] { emit finished(m_stopped); }, Qt::QueuedConnection);
}

void Fetch::done()
{
    if (m_finished || !m_reply)
        return;
    readBody();
    if (m_finished) // the last of the body overflowed or could not be written
        return;
    m_finished = true;
    QNetworkReply* reply = m_reply;
    m_reply.clear();
    reply->disconnect(this);
    reply->deleteLater();

    std::optional<Updater::UpdateError> outcome;
    const std::optional<int> status = httpStatus(reply);
    if (status && *status != 200)
        outcome = error(Updater::UpdateError::Kind::Server);
    else if (reply->error() != QNetworkReply::NoError)
        outcome = error(Updater::UpdateError::Kind::Connection, reply->errorString());
    else if (!status)
        outcome = error(Updater::UpdateError::Kind::Server);
    emit finished(outcome);
}
