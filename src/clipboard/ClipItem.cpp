#include "clipboard/ClipItem.h"

#include "clipboard/HistoryJson.h"
#include "language/Tr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QTimeZone>
#include <charconv>
#include <cstring>
#include <chrono>

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr qint64 kReferenceEpoch = 978307200;

void appendEscaped(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out.append('"');
    static const char hex[] = "0123456789abcdef";
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    const char* run = p;
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default: {
            const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(esc, 6);
        }
        }
    }
    out.append(run, end - run);
    out.append('"');
}

void appendDouble(QByteArray& out, double value)
{
    char buffer[400];
    // The shortest plain decimal that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr - buffer);
}

QString lastComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

QString ClipItem::fold(const QString& text)
{
    return QLocale().toLower(text);
}

QString ClipItem::title() const
{
    switch (kind) {
    case Kind::Text: {
        QString caption = text.value_or(QString()).trimmed();
        caption.replace(QLatin1String("\r\n"), QStringLiteral(" \u23CE "));
        caption.replace(QLatin1Char('\n'), QStringLiteral(" \u23CE "));
        return caption;
    }
    case Kind::Image:
        return Tr::text("Resim");
    case Kind::Files: {
        const QStringList list = paths.value_or(QStringList());
        QStringList names;
        names.reserve(list.size());
        for (const QString& path : list)
            names.append(lastComponent(path));
        if (names.size() < 3)
            return names.join(QStringLiteral(", "));
        return Tr::f("%@ ve %d dosya daha", {names.first(), qlonglong(names.size() - 1)});
    }
    }
    return {};
}

bool ClipItem::operator==(const ClipItem& other) const
{
    return id == other.id && kind == other.kind && date == other.date && pinned == other.pinned
        && hash == other.hash && text == other.text && imageFile == other.imageFile && paths == other.paths
        && sourceApp == other.sourceApp;
}

QString ClipItem::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text: return QStringLiteral("text");
    case Kind::Image: return QStringLiteral("image");
    case Kind::Files: return QStringLiteral("files");
    }
    return {};
}

std::optional<ClipItem::Kind> ClipItem::kindFromName(const QString& name)
{
    if (name == QLatin1String("text"))
        return Kind::Text;
    if (name == QLatin1String("image"))
        return Kind::Image;
    if (name == QLatin1String("files"))
        return Kind::Files;
    return std::nullopt;
}

double ClipItem::referenceSeconds(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch() - kReferenceEpoch * 1000) / 1000.0;
}

QDateTime ClipItem::fromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0) + kReferenceEpoch * 1000, Qt::UTC);
}

double ClipItem::now()
{
    // With microseconds, so two copies in one millisecond still differ.
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const double us = double(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
    return us / 1e6 - double(kReferenceEpoch);
}

bool ClipItem::isValidImageFile(const QString& name)
{
    if (name.size() != 28 || !name.endsWith(QLatin1String(".png")))
        return false;
    for (int i = 0; i < 24; ++i) {
        const QChar c = name.at(i);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

QByteArray ClipItem::toJson() const
{
    QByteArray out;
    out.append("{\"id\":\"");
    out.append(id.toByteArray(QUuid::WithoutBraces).toUpper());
    out.append("\",\"kind\":\"");
    out.append(kindName(kind).toLatin1());
    out.append('"');
    if (text) {
        out.append(",\"text\":");
        appendEscaped(out, *text);
    }
    if (imageFile) {
        out.append(",\"imageFile\":");
        appendEscaped(out, *imageFile);
    }
    if (paths) {
        out.append(",\"paths\":[");
        for (qsizetype i = 0; i < paths->size(); ++i) {
            if (i)
                out.append(',');
            appendEscaped(out, paths->at(i));
        }
        out.append(']');
    }
    out.append(",\"date\":");
    appendDouble(out, date);
    out.append(pinned ? ",\"pinned\":true" : ",\"pinned\":false");
    if (sourceApp) {
        out.append(",\"sourceApp\":");
        appendEscaped(out, *sourceApp);
    }
    out.append(",\"hash\":");
    appendEscaped(out, hash);
    out.append('}');
    return out;
}

QByteArray ClipItem::encodeList(const QList<ClipItem>& items)
{
    qsizetype size = 2;
    for (const ClipItem& item : items)
        size += item.encoded().size() + 1;
    QByteArray out;
    out.reserve(size);
    out.append('[');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out.append(',');
        out.append(items.at(i).encoded());
    }
    out.append(']');
    return out;
}

std::optional<QList<ClipItem>> ClipItem::decodeList(const QByteArray& json)
{
    return HistoryJson::parse(json);
}

ClipItem::Derived& ClipItem::derived() const
{
    if (!m_derived)
        m_derived = std::make_shared<Derived>();
    return *m_derived;
}

const QByteArray& ClipItem::encoded() const
{
    Derived& d = derived();
    if (!d.haveJson) {
        d.json = toJson();
        d.haveJson = true;
    }
    return d.json;
}

const QByteArray& ClipItem::foldedTitle() const
{
    Derived& d = derived();
    if (!d.haveFolded) {
        d.title = fold(title()).toUtf8();
        d.text = text ? fold(*text).toUtf8() : QByteArray();
        d.haveFolded = true;
    }
    return d.title;
}

const QByteArray& ClipItem::foldedText() const
{
    foldedTitle();
    return m_derived->text;
}

bool ClipItem::matches(const QByteArray& needle) const
{
    auto holds = [&](const QByteArray& hay) {
        return ::memmem(hay.constData(), size_t(hay.size()), needle.constData(), size_t(needle.size())) != nullptr;
    };
    // A text's caption is its trimmed text with " ⏎ " for each line break, so
    // a needle with neither a blank nor a ⏎ that is in the caption is in the
    // text too: one scan of the text answers for both.
    if (kind == Kind::Text && !needle.contains(' ') && !needle.contains("\u23CE"))
        return holds(foldedText());
    return holds(foldedTitle()) || holds(foldedText());
}
