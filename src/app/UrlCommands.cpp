/*
 * Turns the text of a URL into at most one call from a shared table of functions. handleURL()
 * parses the text, offers it to the test mode, then has request() extract host and query and picks
 * the call by host. Text that fails a step is dropped silently, and so is a host that matches
 * nothing. The table starts out empty and setCommands() replaces it as a whole.
 */
#include "app/UrlCommands.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <charconv>

namespace UrlCommands {

namespace {

Commands& table()
{
    static Commands commands;
    return commands;
}

// The host as written: QUrl folds a host to lower case, but commands are
// matched case-sensitively, so it is taken from the text itself (after any
// user info, before any port) and only percent-decoded.
QString writtenHost(const QString& text)
{
    static const QRegularExpression authority(QStringLiteral("^(?:[A-Za-z][A-Za-z0-9+.\\-]*:)?//([^/?#]*)"));
    const QRegularExpressionMatch match = authority.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    QString host = match.captured(1);
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        host = host.mid(at + 1);
    // A bracketed IPv6 address contains colons of its own, so it is cut at the bracket and not at
    // the last colon. Without a closing bracket the host is empty, and request() then rejects the
    // URL.
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        host = close >= 0 ? host.left(close + 1) : QString();
    } else {
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0)
            host = host.left(colon);
    }
    return QUrl::fromPercentEncoding(host.toUtf8());
}

template <typename F, typename... Args>
void call(const F& f, Args&&... args)
{
    // Calling an empty std::function would throw; the test turns an unfilled entry into no action.
    if (f)
        f(std::forward<Args>(args)...);
}

void runKeepAwake(const Commands& c, const Request& request)
{
    // "kapat" counts by its presence, whatever its value, and wins over a "dk" in the same URL.
    if (request.query.contains(QStringLiteral("kapat"))) {
        call(c.keepAwakeOff);
        return;
    }
    // "dk=15" passes 15 on. A missing "dk", or one that is no whole number such as "dk=abc", ends
    // in the indefinite call.
    const auto minutes = request.query.contains(QStringLiteral("dk"))
        ? wholeNumber(request.query.value(QStringLiteral("dk")))
        : std::nullopt;
    if (minutes)
        call(c.keepAwakeMinutes, *minutes);
    else
        call(c.keepAwakeIndefinitely);
}

void runCapture(const Commands& c, const Request& request)
{
    // A missing or unrecognised "tur" falls back to an area capture.
    const auto kind = Capture::kindFromText(request.query.value(QStringLiteral("tur")));
    call(c.capture, kind.value_or(Capture::Kind::Area));
}

} // namespace

void setCommands(Commands commands)
{
    table() = std::move(commands);
}

const Commands& commands()
{
    return table();
}

std::optional<QUrl> parseUrl(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<Request> request(const QString& text, const QUrl& url)
{
    if (url.host().isEmpty())
        return std::nullopt;
    Request out;
    out.host = writtenHost(text);
    if (out.host.isEmpty())
        return std::nullopt;
    if (url.hasQuery()) {
        // The query is split while still encoded and decoded afterwards, so a "%26" inside a value
        // becomes "&" without starting a new item.
        const QUrlQuery query(url.query(QUrl::FullyEncoded));
        const auto items = query.queryItems(QUrl::FullyDecoded);
        out.query.reserve(items.size());
        for (const auto& [name, value] : items) {
            // For "dk=5&dk=9" the value stays 5.
            if (!out.query.contains(name))
                out.query.insert(name, value);
        }
    }
    return out;
}

std::optional<qint64> wholeNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QByteArray digits = text.toLatin1();
    // std::from_chars accepts a leading minus but not a plus, so the plus has to go first.
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    qint64 value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [last, error] = std::from_chars(digits.constData(), end, value, 10);
    // Catches overflow: 9223372036854775808 is one above the range and gives nothing. The end
    // check also matters, because "$" in the pattern lets a final newline through, at which the
    // conversion stops early.
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

void handleURL(const QString& text)
{
    const auto url = parseUrl(text);
    if (!url)
        return;
    // A copy: a command may replace the table while it runs.
    const Commands c = table();
    // This comes before request(), so the test mode also sees URLs without a host. When it returns
    // true, nothing else runs.
    if (c.testMode && c.testMode(*url, text))
        return;
    const auto parsed = request(text, *url);
    if (!parsed)
        return;

    const QString& host = parsed->host;
    if (host == QLatin1String("pano")) {
        if (parsed->query.contains(QStringLiteral("kapat")))
            call(c.hidePastePanel);
        else
            call(c.showPastePanel);
    } else if (host == QLatin1String("uyanik")) {
        runKeepAwake(c, *parsed);
    } else if (host == QLatin1String("yakala")) {
        runCapture(c, *parsed);
    } else if (host == QLatin1String("raf")) {
        call(c.toggleShelf);
    } else if (host == QLatin1String("ayarlar")) {
        call(c.showSettings);
    } else if (host == QLatin1String("guncelle")) {
        call(c.checkAndInstallUpdate);
    }
}

} // namespace UrlCommands
