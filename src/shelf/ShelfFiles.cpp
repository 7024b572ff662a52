/*
 * Converts between raw path bytes, canonical file URLs and the texts used for drags and storage.
 * Input from URLs, URI lists and stored entries ends in fromPathBytes(), which makes equal paths
 * give equal URLs. The output functions expect such canonical URLs and do not check them again.
 */
#include "shelf/ShelfFiles.h"

#include <QStringDecoder>
#include <sys/stat.h>

namespace ShelfFiles {

std::optional<QUrl> fromPathBytes(const QByteArray& path)
{
    // A NUL has to be refused because exists() passes a C string to stat(): "/a\0b" would be
    // tested as "/a".
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    QByteArray clean = path;
    // The size check keeps the root "/" intact, while "/tmp//" becomes "/tmp".
    while (clean.size() > 1 && clean.endsWith('/'))
        clean.chop(1);
    return QUrl::fromEncoded("file://" + clean.toPercentEncoding("/"), QUrl::StrictMode);
}

std::optional<QUrl> normalized(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing, and decoding it restores
    // bytes such as FF exactly.
    return fromPathBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QByteArray pathBytes(const QUrl& url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QString displayPath(const QUrl& url)
{
    return QString::fromUtf8(pathBytes(url));
}

QString displayName(const QUrl& url)
{
    const QString path = displayPath(url);
    // The root has no last component; without this case its name would be empty.
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf('/') + 1);
}

bool exists(const QUrl& url)
{
    const QByteArray path = pathBytes(url);
    struct stat info;
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0;
}

QList<QUrl> parseUriList(const QByteArray& list)
{
    QList<QUrl> urls;
    qsizetype start = 0;
    while (start < list.size()) {
        qsizetype end = list.indexOf('\n', start);
        if (end < 0)
            end = list.size();
        // Trimming also removes the "\r" left over from CRLF line ends.
        const QByteArray line = list.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (auto url = normalized(QUrl::fromEncoded(line)))
            urls.append(*url);
    }
    return urls;
}

QByteArray uriList(const QList<QUrl>& urls)
{
    QByteArray out;
    for (const QUrl& url : urls)
        out += url.toEncoded() + "\r\n";
    return out;
}

QString storedForm(const QUrl& url)
{
    const QByteArray bytes = pathBytes(url);
    // Stateless makes a multi-byte sequence cut off at the end count as an error instead of
    // waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(url.toEncoded());
}

std::optional<QUrl> fromStoredForm(const QString& stored)
{
    if (stored.startsWith('/'))
        return fromPathBytes(stored.toUtf8());
    if (stored.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return normalized(QUrl::fromEncoded(stored.toUtf8()));
    return std::nullopt;
}

} // namespace ShelfFiles
