/*
 * Supplies the raw material of an update check or installation without leaving the machine: signed
 * manifest bytes, zip archives, bundle folders and a server to deliver them. A test sets a route,
 * the server parses each incoming request, records it and then answers from the route table as
 * that stands at that moment. The server lives in the test's own thread, so it answers only while
 * the event loop runs. Signing goes through message() and sign(), which signedManifest() joins
 * into one object that json() turns into a response body. The QTest::toString specialisation at
 * the end turns updater states into text for failed comparisons.
 */
#pragma once

// What the updater tests share: an HTTP server on 127.0.0.1 that serves
// manifests and archives (and misbehaves on request), manifests signed with
// the tests' key, zip archives made by python3's zipfile, and small bundles
// whose executable only writes a marker file.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "updater/Updater.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <memory>

namespace UpdateFixtures {

// One answer of the server: Response(404), Response(200, body).stalling(10)…
struct Response {
    // With nothing but the defaults, a Response is a plain 200 with an empty body, sent in full
    // and then closed.
    int status = 200;
    QByteArray body;
    // A list instead of a hash, so headers go out in the order they were added and a name may
    // occur twice.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Send this many bytes of the body, then fall silent with the connection open.
    qint64 stallAfter = -1;
    // Send this many bytes of the body, then close the connection.
    qint64 closeAfter = -1;
    // No length; the body never ends.
    bool endless = false;
    // Answer only when release() is called for the path.
    bool hold = false;

    // Not explicit, so a bare status converts to a Response; the body may be left out, as in
    // Response(404).
    Response(int status = 200, QByteArray body = {})
        : status(status)
        , body(std::move(body))
    {
    }
    // This and the following setters change the object and return it, so calls can be chained on a
    // temporary. The reference dies with that temporary at the end of the statement, so the result
    // has to be copied within it, as route() and the test data rows do.
    Response& header(const QByteArray& name, const QByteArray& value)
    {
        headers.append({name, value});
        return *this;
    }
    Response& stalling(qint64 after)
    {
        // Zero is a valid amount, meaning headers only; a negative value turns the behaviour off.
        // If closing() is set as well, stalling wins in send().
        stallAfter = after;
        return *this;
    }
    Response& closing(qint64 after)
    {
        closeAfter = after;
        return *this;
    }
    Response& endlessly()
    {
        endless = true;
        return *this;
    }
    Response& held()
    {
        hold = true;
        return *this;
    }
};

// What the server noted about one request. The path is taken from the request line as it stands,
// including a query, and must equal a route's key exactly to be found.
struct Request {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    qint64 atMs = 0;                       // since the server started
};

// Handles one request per connection on the thread that created it. A test must wait with
// something that runs the event loop, such as QTRY_VERIFY; a blocking wait would keep the server
// from accepting or answering.
class TestServer {
public:
    TestServer()
    {
        m_clock.start();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                accept(socket);
        });
        // Port 0 lets the system choose a free port, so test programs running side by side do not
        // collide. url() reads the chosen port back.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the test server cannot listen");
    }

    // Replaces an earlier response for the same path. The table is read when an answer is sent, so
    // a change also applies to requests already held for that path.
    void route(const QByteArray& path, const Response& response) { m_routes[path] = response; }
    QString url(const QByteArray& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + QString::fromLatin1(path);
    }
    // Reads the same clock that stamps Request::atMs, so the two can be subtracted from each
    // other.
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    // In order of arrival, including requests answered with 404 and those still held.
    QList<Request> requests;
    int count(const QByteArray& path) const
    {
        int n = 0;
        for (const Request& r : requests)
            n += r.path == path;
        return n;
    }

    // Sends the answers held for `path`.
    void release(const QByteArray& path)
    {
        // The waiting sockets are copied out and forgotten before anything is sent, so a second
        // call for the path does not answer them twice. A socket whose client has gone meanwhile
        // is null and is skipped. send() does not look at hold, so the route may stay marked as
        // held.
        const auto held = m_held.values(path);
        m_held.remove(path);
        for (const QPointer<QTcpSocket>& socket : held) {
            if (socket)
                send(socket, m_routes.value(path));
        }
    }

private:
    void accept(QTcpSocket* socket)
    {
        // Deletes the socket once the connection ends, which also drops the handler below and the
        // buffer it shares.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Headers may arrive over several readyRead signals, so the bytes are gathered until
            // the blank line appears. The "answered" property makes later data on the same
            // connection ignored, so one connection yields one request.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0 || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            Request request;
            // "GET /quillo/surum.json HTTP/1.1" splits into three pieces, of which the first two
            // are kept. value() gives an empty text for a missing piece instead of asserting.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            request.atMs = m_clock.elapsed();
            requests << request;
            // The explicit test is needed because value() on an unknown path would give a default
            // Response, which is a 200.
            if (!m_routes.contains(request.path)) {
                send(socket, Response(404, "nothing here"));
                return;
            }
            const Response response = m_routes.value(request.path);
            if (response.hold)
                m_held.insert(request.path, socket);
            else
                send(socket, response);
        });
    }

    static void send(QTcpSocket* socket, const Response& response)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\nConnection: close\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        // The length announced is that of the whole body even when stalling or closing early, and
        // that is how the client can tell the answer is incomplete. 204 and 304 have no body,
        // hence no length.
        if (!response.endless && response.status != 204 && response.status != 304)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "\r\n";
        socket->write(head);
        if (response.endless) {
            const QByteArray chunk(64 * 1024, 'z');
            // Refills the socket whenever less than 512 KiB is waiting, in 64 KiB pieces, so less
            // than 576 KiB is queued however slowly the client reads. Each bytesWritten signal
            // continues the flow, and it stops once the connection is no longer open.
            auto more = [socket, chunk] {
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 512 * 1024)
                    socket->write(chunk);
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        // Stalling is looked at first, then closing, then the full size. left() copes with a limit
        // beyond the body by sending all of it.
        const qint64 limit = response.stallAfter >= 0 ? response.stallAfter
            : response.closeAfter >= 0                ? response.closeAfter
                                                      : response.body.size();
        socket->write(response.body.left(limit));
        if (response.stallAfter >= 0)
            return;
        if (response.closeAfter >= 0) {
            // abort() throws away unsent data, so the partial body is flushed first.
            socket->flush();
            socket->abort();
            return;
        }
        // Closes only after the queued bytes are written, unlike abort().
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QElapsedTimer m_clock;
    QHash<QByteArray, Response> m_routes;
    // Several requests for one path can wait together. The sockets delete themselves on
    // disconnection, so they are held by QPointer.
    QMultiHash<QByteArray, QPointer<QTcpSocket>> m_held;
};

// Ed25519 keys and signatures.
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

inline Key testKey()
{
    QFile file(QStringLiteral(QUILLO_SOURCE_DIR "/tests/updater/keys/test-private.pem"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no test key");
    const QByteArray pem = file.readAll();
    // The memory BIO reads from pem's bytes without copying them, so pem is declared first and
    // outlives it. Text that cannot be parsed gives a null Key, which the caller has to check.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    return Key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
}

inline Key otherKey()
{
    // Every call makes a new random key, so its signatures do not match the test key or those of
    // another call.
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
}

inline QByteArray sign(EVP_PKEY* key, const QByteArray& message)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    // Ed25519 hashes internally, so no digest is named and the message goes in whole through the
    // one-shot call. The result is 64 bytes, which makes 88 base64 characters ending in "==".
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1
        || EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size()))
            != 1)
        qFatal("signing failed");
    return QByteArray(reinterpret_cast<const char*>(signature), int(length)).toBase64();
}

inline QByteArray message(const QString& surum, const QString& adres, const QString& sha256)
{
    // Three fields joined by single line feeds, with none at the end. The bytes must equal those
    // of Release::signedMessage(), or signatures made here would not verify.
    return surum.toUtf8() + '\n' + adres.toUtf8() + '\n' + sha256.toUtf8();
}

// A manifest object with its "imza" made by `key` over its own three fields.
inline QJsonObject signedManifest(const QString& surum, const QString& adres, const QString& sha256,
                                  EVP_PKEY* key, const QJsonObject& extra = {})
{
    // The extra fields go in first, so a key that clashes with one of the four below is
    // overwritten. The signature does not cover them.
    QJsonObject object = extra;
    object.insert(QStringLiteral("surum"), surum);
    object.insert(QStringLiteral("adres"), adres);
    object.insert(QStringLiteral("sha256"), sha256);
    object.insert(QStringLiteral("imza"), QString::fromLatin1(sign(key, message(surum, adres, sha256))));
    return object;
}

inline QByteArray json(const QJsonObject& object)
{
    // The signature is over field values, not over this text, so key order and spacing have no
    // effect on it.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QString sha256Hex(const QByteArray& bytes)
{
    // The buffer fits the largest digest OpenSSL knows; length comes back as 32 here, giving 64
    // lower-case hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_sha256(), nullptr);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

// One entry of a zip archive: a file (mode, data), a folder (name ending in
// "/", mode) or a symbolic link (link = its target text).
struct Entry {
    QString name;
    QByteArray data;
    // Permission bits only; the script adds the file type. A link ignores them and is stored with
    // 0777.
    int mode = 0644;
    QString link;
};

// Writes a zip with python3's zipfile; true when it did.
inline bool makeZip(const QString& path, const QList<Entry>& entries)
{
    // The upper 16 bits of external_attr hold the Unix mode, which readers honour when
    // create_system is 3. A file of mode 0755 thus gets 0o100755 shifted left by 16. A non-empty
    // link is tested before the trailing slash, so it decides the type.
    static const char* script = R"(
import base64, json, sys, zipfile
spec = json.load(sys.stdin)
with zipfile.ZipFile(spec["path"], "w", zipfile.ZIP_DEFLATED) as z:
    for e in spec["entries"]:
        info = zipfile.ZipInfo(e["name"], (2024, 1, 1, 0, 0, 0))
        info.create_system = 3
        if e.get("link"):
            info.external_attr = 0o120777 << 16
            data = e["link"].encode()
        elif e["name"].endswith("/"):
            info.external_attr = ((0o40000 | e["mode"]) << 16) | 0x10
            data = b""
        else:
            info.external_attr = (0o100000 | e["mode"]) << 16
            data = base64.b64decode(e["data"])
        z.writestr(info, data)
)";
    QJsonArray list;
    for (const Entry& e : entries) {
        // JSON cannot carry arbitrary bytes, so the data travels as base64 and the script decodes
        // it.
        list.append(QJsonObject{{"name", e.name},
                                {"data", QString::fromLatin1(e.data.toBase64())},
                                {"mode", e.mode},
                                {"link", e.link}});
    }
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    if (!python.waitForStarted(10000))
        return false;
    python.write(QJsonDocument(QJsonObject{{"path", path}, {"entries", list}}).toJson());
    // json.load reads to the end of its input, so without closing the channel the script would
    // wait until the timeout below.
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The executable of a test bundle: it writes `word` into the file named by
// $MARKER, so a test sees which bundle was started.
inline QByteArray markerExecutable(const QByteArray& word)
{
    // The word is not quoted and should be one plain shell word; echo adds a line feed, so "new"
    // leaves "new\n" in the file. $MARKER is quoted, so its path may contain spaces.
    return "#!/bin/sh\necho " + word + " > \"$MARKER\"\n";
}

inline QByteArray bundleJson(const QString& version, const QString& id = QStringLiteral(QUILLO_DOMAIN))
{
    return json(QJsonObject{{"id", id}, {"version", version}});
}

// The entries of a sound bundle "Quillo.app" of `version`.
inline QList<Entry> bundleEntries(const QString& version, const QByteArray& word = "new")
{
    // The folder comes before its contents, and only the executable has its execute bits set.
    return {{"Quillo.app/", {}, 0755, {}},
            {"Quillo.app/quillo", markerExecutable(word), 0755, {}},
            {"Quillo.app/bundle.json", bundleJson(version), 0644, {}}};
}

// Writes a bundle folder at `path` (the folder itself is "…/Quillo.app").
inline bool writeBundle(const QString& path, const QString& version, const QByteArray& word)
{
    if (!QDir().mkpath(path))
        return false;
    QFile executable(path + QStringLiteral("/quillo"));
    QFile info(path + QStringLiteral("/bundle.json"));
    // Opening for writing truncates, so calling this on an existing bundle replaces both files.
    // The chain stops at the first failure.
    const bool ok = executable.open(QIODevice::WriteOnly) && executable.write(markerExecutable(word)) > 0
        && info.open(QIODevice::WriteOnly) && info.write(bundleJson(version)) > 0;
    // Closing writes out the buffered script and releases the file, since Linux refuses to run a
    // file that is open for writing. The other file is closed by its destructor on return.
    executable.close();
    return ok
        && executable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

inline QByteArray readAll(const QString& path)
{
    // An unreadable file and an empty one both give an empty result, so callers that care must
    // test for it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace UpdateFixtures

// Readable failures of QCOMPARE on states.
namespace QTest {
template <>
inline char* toString(const Updater::State& state)
{
    // Indexed by the numeric value of the kind, so the order must follow the enum; a kind added
    // there needs its name in the same place here.
    const char* names[] = {"available", "downloading", "failed", "idle", "checking", "upToDate", "installing"};
    QString text = QString::fromLatin1(names[int(state.kind())]);
    if (state.is(Updater::State::Kind::Downloading))
        text += QStringLiteral("(%1)").arg(state.fraction());
    else if (state.is(Updater::State::Kind::Failed))
        text += QStringLiteral("(%1)").arg(state.message());
    else if (state.is(Updater::State::Kind::Available))
        text += QStringLiteral("(%1)").arg(state.release().surum);
    // QTest frees the text with delete[], so it must be a copy made by qstrdup.
    return qstrdup(text.toUtf8().constData());
}
} // namespace QTest
