#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The shelf keeps local files only, each as one canonical file URL built from
// the path's bytes, so names with spaces, newlines or bytes that are not
// UTF-8 come back exactly. A folder with a trailing slash is the same item as
// without it.
namespace ShelfFiles {

// The canonical URL of a local file, or nothing when the URL is not a local
// file ("trash:", "recent:", web links, a remote host, a relative or empty
// path, a path with a NUL byte).
std::optional<QUrl> normalized(const QUrl& url);
// The canonical URL of an absolute path given as bytes.
std::optional<QUrl> fromPathBytes(const QByteArray& path);
// The path's bytes of a canonical URL.
QByteArray pathBytes(const QUrl& url);
// The path as text for display (bytes that are not UTF-8 shown replaced).
QString displayPath(const QUrl& url);
// The last component of the path, for display.
QString displayName(const QUrl& url);
// Whether a file or folder exists there (a dangling link counts as missing).
bool exists(const QUrl& url);

// The local files of a "text/uri-list" payload, in order; comments and other
// URLs are skipped.
QList<QUrl> parseUriList(const QByteArray& uriList);
// A "text/uri-list" payload of the given URLs.
QByteArray uriList(const QList<QUrl>& urls);

// The stored form of an item: its path as text, or its URL text when the path
// is not UTF-8 (a path text could not keep it).
QString storedForm(const QUrl& url);
// An item from its stored form; nothing for a relative or unusable entry.
std::optional<QUrl> fromStoredForm(const QString& stored);

} // namespace ShelfFiles
