#include "clipboard/CaseFold.h"

#include <QChar>
#include <QLocale>

#include <algorithm>


#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace CaseFold {

bool turkicLocale()
{
    const QLocale::Language language = QLocale().language();
    return language == QLocale::Turkish || language == QLocale::Azerbaijani;
}

namespace {

// What each character of the Basic Multilingual Plane folds to when that is
// again a single one; kSpecial for those that fold to more (ß to "ss") and
// for the surrogate halves. Built once for each way of folding, from ICU.
constexpr char16_t kSpecial = 0xD800;

struct Table {
    char16_t to[0x10000];
    explicit Table(bool turkic)
    {
        const uint32_t options = turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
        for (uint32_t c = 0; c < 0x10000; ++c) {
            to[c] = kSpecial;
            if (QChar::isSurrogate(c))
                continue;
            const UChar from = UChar(c);
            UChar folded[4];
            UErrorCode error = U_ZERO_ERROR;
            if (u_strFoldCase(folded, 4, &from, 1, options, &error) == 1 && U_SUCCESS(error))
                to[c] = char16_t(folded[0]);
        }
    }
};

const Table& table(bool turkic)
{
    static const Table plain(false);
    static const Table turkish(true);
    return turkic ? turkish : plain;
}

} // namespace

namespace {

// Writes one code point in UTF-8 at `o` (room for four bytes); returns the end.
inline char* put(char* o, char32_t c)
{
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xF0 | (c >> 18));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return o;
}

} // namespace

QByteArray utf8(QStringView text, bool turkic)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // Three bytes for each code unit at most, but for the few characters
    // that fold to more than one: room is made for those as they come. The
    // pages never written stay untouched, so they cost no memory.
    QByteArray out;
    out.resize(text.size() * 3 + 64);
    char* o = out.data();
    const Table* map = nullptr;
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80 && !(turkic && c == u'I')) {
            // ASCII: upper case to lower.
            *o++ = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
            ++p;
            continue;
        }
        if (!map)
            map = &table(turkic);
        const char16_t folded = map->to[c];
        if (folded != kSpecial) {
            o = put(o, folded);
            ++p;
            continue;
        }
        // A character that folds to more than one (ß to "ss"), or one beyond
        // the Basic Multilingual Plane: through ICU.
        const qsizetype units = QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1]) ? 2 : 1;
        UChar many[8];
        UErrorCode error = U_ZERO_ERROR;
        int32_t n = u_strFoldCase(many, 8, reinterpret_cast<const UChar*>(p), int32_t(units),
                                  turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT, &error);
        if (U_FAILURE(error) || n < 0 || n > 8) { // never seen: the character as it is
            n = int32_t(units);
            std::copy(p, p + units, reinterpret_cast<char16_t*>(many));
        }
        p += units;
        // Its folding may take more room than its own share: make sure the
        // rest of the text still fits.
        const qsizetype written = o - out.data();
        const qsizetype needed = written + qsizetype(n) * 3 + (end - p) * 3 + 64;
        if (needed > out.size()) {
            out.resize(needed + needed / 8);
            o = out.data() + written;
        }
        for (int32_t i = 0; i < n; ++i) {
            char32_t u = many[i];
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(many[i + 1]))
                u = QChar::surrogateToUcs4(char16_t(u), char16_t(many[++i]));
            else if (QChar::isSurrogate(u))
                u = 0xFFFD; // a lone half, as QString::toUtf8 writes it
            o = put(o, u);
        }
    }
    const qsizetype size = o - out.data();
    // The room left over goes back: a large buffer shrinks in place, a small
    // one is copied to its size (a shrunk small block would leave its tail
    // to the heap in pieces).
    if (size < 256 * 1024)
        return QByteArray(out.constData(), size);
    out.resize(size);
    out.squeeze();
    return out;
}

} // namespace CaseFold
