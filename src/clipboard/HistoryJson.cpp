#include "clipboard/HistoryJson.h"

#include <algorithm>
#include <charconv>

namespace HistoryJson {

namespace {

class Reader {
public:
    explicit Reader(const QByteArray& json)
        : m_p(json.constData())
        , m_end(json.constData() + json.size())
    {
    }

    std::optional<QList<ClipItem>> document()
    {
        QList<ClipItem> items;
        skipSpace();
        if (!take('['))
            return std::nullopt;
        skipSpace();
        if (!take(']')) {
            for (;;) {
                bool keep = true;
                auto item = entry(&keep);
                if (!item)
                    return std::nullopt;
                if (keep)
                    items.append(std::move(*item));
                skipSpace();
                if (take(','))
                    continue;
                if (take(']'))
                    break;
                return std::nullopt;
            }
        }
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        return items;
    }

private:
    enum class Type { None, Null, Bool, Number, String, Array, Object };

    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    bool take(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool literal(const char* word)
    {
        const char* p = m_p;
        for (; *word; ++word, ++p)
            if (p >= m_end || *p != *word)
                return false;
        m_p = p;
        return true;
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool hex4(char16_t* out)
    {
        if (m_end - m_p < 4)
            return false;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_p[i]);
            if (h < 0)
                return false;
            v = v * 16 + h;
        }
        m_p += 4;
        *out = char16_t(v);
        return true;
    }

    // A string, after its opening quote.
    bool string(QString* out)
    {
        const char* start = m_p;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\') {
            if (static_cast<unsigned char>(*m_p) < 0x20)
                return false;
            ++m_p;
        }
        if (m_p >= m_end)
            return false;
        if (*m_p == '"') {
            if (out)
                *out = QString::fromUtf8(start, m_p - start);
            ++m_p;
            return true;
        }
        // Escapes: gather the UTF-8 runs and the escaped characters, into
        // room made once (the text has no more characters than bytes left
        // up to its closing quote), so a long text is not moved as it grows.
        QString text;
        {
            const char* q = m_p;
            while (q < m_end && *q != '"')
                q += *q == '\\' ? 2 : 1;
            text.reserve(std::min(q, m_end) - start);
        }
        text += QString::fromUtf8(start, m_p - start);
        for (;;) {
            if (m_p >= m_end)
                return false;
            const char c = *m_p++;
            if (c == '"')
                break;
            if (c == '\\') {
                if (m_p >= m_end)
                    return false;
                const char e = *m_p++;
                switch (e) {
                case '"': text += QLatin1Char('"'); break;
                case '\\': text += QLatin1Char('\\'); break;
                case '/': text += QLatin1Char('/'); break;
                case 'b': text += QLatin1Char('\b'); break;
                case 'f': text += QLatin1Char('\f'); break;
                case 'n': text += QLatin1Char('\n'); break;
                case 'r': text += QLatin1Char('\r'); break;
                case 't': text += QLatin1Char('\t'); break;
                case 'u': {
                    char16_t unit;
                    if (!hex4(&unit))
                        return false;
                    text += QChar(unit);
                    break;
                }
                default:
                    return false;
                }
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            const char* run = m_p - 1;
            while (m_p < m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20)
                ++m_p;
            text += QString::fromUtf8(run, m_p - run);
        }
        // Grown piece by piece: the room left over goes back (for a long
        // text it is as much again as the text).
        text.squeeze();
        if (out)
            *out = std::move(text);
        return true;
    }

    bool number(double* out)
    {
        const char* start = m_p;
        take('-');
        if (take('0')) {
        } else if (m_p < m_end && *m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        } else {
            return false;
        }
        if (take('.')) {
            const char* digits = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == digits)
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (!take('+'))
                take('-');
            const char* digits = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == digits)
                return false;
        }
        double value = 0;
        const auto result = std::from_chars(start, m_p, value);
        if (result.ec != std::errc() || result.ptr != m_p)
            return false;
        if (out)
            *out = value;
        return true;
    }

    // Any value, checked and thrown away.
    bool skipValue(int depth = 0)
    {
        if (depth > 512)
            return false;
        skipSpace();
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case '"':
            ++m_p;
            return string(nullptr);
        case '{':
            ++m_p;
            skipSpace();
            if (take('}'))
                return true;
            for (;;) {
                skipSpace();
                if (!take('"') || !string(nullptr))
                    return false;
                skipSpace();
                if (!take(':') || !skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take(','))
                    continue;
                return take('}');
            }
        case '[':
            ++m_p;
            skipSpace();
            if (take(']'))
                return true;
            for (;;) {
                if (!skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take(','))
                    continue;
                return take(']');
            }
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default: return number(nullptr);
        }
    }

    // One value of a known key: its type, and the value where it is one the
    // entry can hold.
    Type value(QString* text, double* number, bool* flag, QStringList* list)
    {
        skipSpace();
        if (m_p >= m_end)
            return Type::None;
        switch (*m_p) {
        case '"':
            ++m_p;
            return string(text) ? Type::String : Type::None;
        case 't':
            *flag = true;
            return literal("true") ? Type::Bool : Type::None;
        case 'f':
            *flag = false;
            return literal("false") ? Type::Bool : Type::None;
        case 'n':
            return literal("null") ? Type::Null : Type::None;
        case '{':
            return skipValue() ? Type::Object : Type::None;
        case '[': {
            ++m_p;
            skipSpace();
            bool allStrings = true;
            if (!take(']')) {
                for (;;) {
                    skipSpace();
                    if (take('"')) {
                        QString element;
                        if (!string(&element))
                            return Type::None;
                        list->append(element);
                    } else {
                        allStrings = false;
                        if (!skipValue(1))
                            return Type::None;
                    }
                    skipSpace();
                    if (take(','))
                        continue;
                    if (take(']'))
                        break;
                    return Type::None;
                }
            }
            if (!allStrings)
                list->clear();
            return allStrings ? Type::Array : Type::Object; // a mixed array fits no field
        }
        default:
            return this->number(number) ? Type::Number : Type::None;
        }
    }

    std::optional<ClipItem> entry(bool* keep)
    {
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        ClipItem item;
        bool haveId = false, haveKind = false, haveDate = false, havePinned = false, haveHash = false;
        bool ok = true;
        skipSpace();
        if (!take('}')) {
            for (;;) {
                skipSpace();
                QString key;
                if (!take('"') || !string(&key))
                    return std::nullopt;
                skipSpace();
                if (!take(':'))
                    return std::nullopt;
                QString text;
                double number = 0;
                bool flag = false;
                QStringList list;
                const bool known = key == QLatin1String("id") || key == QLatin1String("kind")
                    || key == QLatin1String("text") || key == QLatin1String("imageFile")
                    || key == QLatin1String("paths") || key == QLatin1String("date")
                    || key == QLatin1String("pinned") || key == QLatin1String("sourceApp")
                    || key == QLatin1String("hash");
                if (!known) {
                    if (!skipValue())
                        return std::nullopt;
                } else {
                    const Type type = value(&text, &number, &flag, &list);
                    if (type == Type::None)
                        return std::nullopt;
                    if (key == QLatin1String("id")) {
                        item.id = QUuid::fromString(text);
                        haveId = type == Type::String && text.size() == 36
                            && (!item.id.isNull() || text == QLatin1String("00000000-0000-0000-0000-000000000000"));
                        ok = ok && haveId;
                    } else if (key == QLatin1String("kind")) {
                        const auto kind = ClipItem::kindFromName(text);
                        haveKind = type == Type::String && kind.has_value();
                        ok = ok && haveKind;
                        item.kind = kind.value_or(ClipItem::Kind::Text);
                    } else if (key == QLatin1String("date")) {
                        haveDate = type == Type::Number;
                        ok = ok && haveDate;
                        item.date = number;
                    } else if (key == QLatin1String("pinned")) {
                        havePinned = type == Type::Bool;
                        ok = ok && havePinned;
                        item.pinned = flag;
                    } else if (key == QLatin1String("hash")) {
                        haveHash = type == Type::String;
                        ok = ok && haveHash;
                        item.hash = text;
                    } else if (key == QLatin1String("paths")) {
                        if (type == Type::Array)
                            item.paths = list;
                        else
                            ok = ok && type == Type::Null;
                    } else {
                        std::optional<QString>* field = key == QLatin1String("text") ? &item.text
                            : key == QLatin1String("imageFile")                        ? &item.imageFile
                                                                                       : &item.sourceApp;
                        if (type == Type::String)
                            *field = text;
                        else
                            ok = ok && type == Type::Null;
                    }
                }
                skipSpace();
                if (take(','))
                    continue;
                if (take('}'))
                    break;
                return std::nullopt;
            }
        }
        if (!ok || !haveId || !haveKind || !haveDate || !havePinned || !haveHash)
            return std::nullopt;
        *keep = !item.imageFile || ClipItem::isValidImageFile(*item.imageFile);
        return item;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

std::optional<QList<ClipItem>> parse(const QByteArray& json)
{
    return Reader(json).document();
}

} // namespace HistoryJson
