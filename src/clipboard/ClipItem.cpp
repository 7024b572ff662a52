/*
 * Turns clipboard entries into captions, JSON and a case-folded search form, and matches searches
 * against that form. ClipboardStore saves its list through encodeList, which joins the JSON of the
 * entries, and searches by handing matches a needle that went through the same folding. The JSON
 * and the folded text are made at first use and kept in a block that copies of an entry can share,
 * so a changed field needs touch() before either is read again.
 */
#include "clipboard/ClipItem.h"

#include "clipboard/HistoryJson.h"
#include "clipboard/CaseFold.h"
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

// Copies stretches that need no escape in one go and breaks them only at a quote, a backslash or a
// control byte. For a"b it appends a, then the escaped quote, then b after the loop.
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
        // Unsigned, so the bytes of non-ASCII characters compare as 0x80 and up and pass through
        // unescaped; as signed values they would fall below 0x20.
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
    // Fixed notation writes out each digit: 1e308 alone takes 309 characters.
    char buffer[400];
    // The shortest plain decimal that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr - buffer);
}

// Trailing slashes are dropped first, so "/home/notes/" gives "notes"; a path without a slash
// comes back whole.
QString lastComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

// Matching compares bytes, so needle and entry must both be folded here: "Straße" and "STRASSE"
// both become "strasse".
QByteArray ClipItem::fold(QStringView text)
{
    return CaseFold::utf8(text);
}

QString ClipItem::title() const
{
    switch (kind) {
    case Kind::Text: {
        QString caption = text.value_or(QString()).trimmed();
        // Pairs go before single line feeds; the other way round, each \r\n would leave its \r in
        // the caption.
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
        // The first name stands for itself and the number counts the rest: three files give the
        // first name and 2.
        return Tr::f("%@ ve %d dosya daha", {names.first(), qlonglong(names.size() - 1)});
    }
    }
    return {};
}

QString ClipItem::caption(qsizetype maxChars, bool* cut) const
{
    if (cut)
        *cut = false;
    if (kind != Kind::Text || !text)
        return title();
    // A reference and two indexes find the trimmed span, so a huge text is not copied just to be
    // measured.
    const QString& whole = *text;
    qsizetype begin = 0;
    qsizetype end = whole.size();
    while (begin < end && whole.at(begin).isSpace())
        ++begin;
    while (end > begin && whole.at(end - 1).isSpace())
        --end;
    if (end - begin <= maxChars)
        return title();
    // The span is longer than maxChars here, so begin + n is still a valid index; begin + n - 1
    // needs maxChars to be at least 1. With "a\r\nb" and maxChars 2, n grows to 3 and the whole
    // line break becomes one mark.
    qsizetype n = maxChars;
    // Never between the halves of a line break or of a surrogate pair.
    if ((whole.at(begin + n - 1) == QLatin1Char('\r') && whole.at(begin + n) == QLatin1Char('\n'))
        || whole.at(begin + n - 1).isHighSurrogate())
        ++n;
    QString part = whole.mid(begin, n);
    part.replace(QLatin1String("\r\n"), QStringLiteral(" \u23CE "));
    part.replace(QLatin1Char('\n'), QStringLiteral(" \u23CE "));
    if (cut)
        *cut = true;
    return part;
}

// The derived values are left out, so an entry already searched or encoded still equals one that
// was not.
bool ClipItem::operator==(const ClipItem& other) const
{
    return id == other.id && kind == other.kind && date == other.date && pinned == other.pinned
        && hash == other.hash && text == other.text && imageFile == other.imageFile && paths == other.paths
        && sourceApp == other.sourceApp;
}

// These names go into the saved JSON; a change here must be matched in kindFromName.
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
    // Subtracted as whole milliseconds before dividing: 978307201500 leaves 1500, which gives 1.5.
    return double(time.toMSecsSinceEpoch() - kReferenceEpoch * 1000) / 1000.0;
}

QDateTime ClipItem::fromReferenceSeconds(double seconds)
{
    // The cast drops anything below a millisecond, so the microseconds of now() do not survive a
    // trip through QDateTime.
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
    // The length is checked first, which keeps at(i) in range below: 24 digits and the 4
    // characters of ".png".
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
    // The identifier and the kind name hold nothing that JSON escapes, so they are appended
    // directly.
    out.append(id.toByteArray(QUuid::WithoutBraces).toUpper());
    out.append("\",\"kind\":\"");
    out.append(kindName(kind).toLatin1());
    out.append('"');
    // An optional field is written when it is set, even if empty; an unset one leaves no key.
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
    // Two brackets, and a comma counted for each entry: entries of 100 and 50 bytes reserve 154
    // for the 153 written. This pass also fills the kept JSON that the second loop appends.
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
    // No value means unreadable, which differs from an empty list: ClipboardStore::load moves the
    // file aside only for the former.
    return HistoryJson::parse(json);
}

ClipItem::Derived& ClipItem::derived() const
{
    // Copies made after this share the block, and touch() lets go of it for one copy only, leaving
    // the others their values. Nothing here locks.
    if (!m_derived)
        m_derived = std::make_shared<Derived>();
    return *m_derived;
}

const QByteArray& ClipItem::encoded() const
{
    Derived& d = derived();
    // A flag rather than a test for emptiness, as in folded(), where an empty result is a valid
    // one that need not be made again.
    if (!d.haveJson) {
        d.json = toJson();
        d.haveJson = true;
    }
    return d.json;
}

const QByteArray& ClipItem::folded() const
{
    Derived& d = derived();
    if (!d.haveFolded) {
        d.folded = kind == Kind::Text ? fold(text.value_or(QString())) : fold(title());
        d.haveFolded = true;
    }
    return d.folded;
}

namespace {

bool holds(const char* hay, qsizetype size, const QByteArray& needle)
{
    return ::memmem(hay, size_t(size), needle.constData(), size_t(needle.size())) != nullptr;
}

// The code point that ends at `end` in UTF-8 (`end` > `begin`), and where it starts.
char32_t lastCodePoint(const char* begin, const char* end, const char** start)
{
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: from the end of E2 8F 8E it
    // passes 8E and 8F and stops at E2.
    const char* p = end - 1;
    while (p > begin && (static_cast<unsigned char>(*p) & 0xC0) == 0x80)
        --p;
    *start = p;
    return QString::fromUtf8(p, end - p).toUcs4().value(0);
}

char32_t firstCodePoint(const char* p, const char* end, const char** next)
{
    const char* q = p + 1;
    while (q < end && (static_cast<unsigned char>(*q) & 0xC0) == 0x80)
        ++q;
    *next = q;
    return QString::fromUtf8(p, q - p).toUcs4().value(0);
}

} // namespace

bool ClipItem::captionOfTextHolds(const QByteArray& folded, const QByteArray& needle)
{
    if (needle.isEmpty())
        return true;
    // The caption's bounds: the text without white space at its ends.
    const char* begin = folded.constData();
    const char* end = begin + folded.size();
    // Trimming comes before line breaks turn into marks: the text "a\n" has the caption "a", so a
    // needle ending in a mark must not match it.
    while (begin < end) {
        const char* next = nullptr;
        if (!QChar::isSpace(firstCodePoint(begin, end, &next)))
            break;
        begin = next;
    }
    while (end > begin) {
        const char* start = nullptr;
        if (!QChar::isSpace(lastCodePoint(begin, end, &start)))
            break;
        end = start;
    }
    // The caption is made and searched a slice at a time; each slice starts
    // with the last bytes of the one before, so a match across two is seen.
    static constexpr qsizetype kSlice = 64 * 1024;
    const QByteArray mark = QByteArrayLiteral(" \xE2\x8F\x8E "); // " ⏎ "
    // One byte less than the needle: enough to complete a match across two slices, too little to
    // hold a whole one already searched.
    const qsizetype keep = needle.size() - 1;
    QByteArray buffer;
    buffer.reserve(kSlice + 2 * mark.size() + keep);
    for (const char* p = begin; p < end;) {
        while (p < end && buffer.size() < kSlice + keep) {
            // The pair is looked up in the source, not in the buffer, so a slice never ends
            // between its halves.
            if (*p == '\r' && p + 1 < end && p[1] == '\n') {
                buffer.append(mark);
                p += 2;
            } else if (*p == '\n') {
                buffer.append(mark);
                ++p;
            } else {
                buffer.append(*p++);
            }
        }
        if (holds(buffer.constData(), buffer.size(), needle))
            return true;
        if (buffer.size() > keep)
            buffer.remove(0, buffer.size() - keep);
    }
    return false;
}

bool ClipItem::matches(const QByteArray& needle) const
{
    const QByteArray& hay = folded();
    if (holds(hay.constData(), hay.size(), needle))
        return true;
    // For the text "a\nb", the needle "a ⏎ b" fails above and is found here; other kinds already
    // have their caption folded.
    return kind == Kind::Text && needle.contains("\u23CE") && captionOfTextHolds(hay, needle);
}
