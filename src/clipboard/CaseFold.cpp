#include "clipboard/CaseFold.h"

#include <QLocale>
#include <QVarLengthArray>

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

void appendUtf8(QByteArray& out, const char16_t* text, qsizetype length)
{
    const qsizetype start = out.size();
    out.resize(start + length * 3);
    auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), text[++i]);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // a lone half, as QString::toUtf8 writes it
        if (c < 0x80) {
            *o++ = (unsigned char)c;
        } else if (c < 0x800) {
            *o++ = (unsigned char)(0xC0 | (c >> 6));
            *o++ = (unsigned char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = (unsigned char)(0xE0 | (c >> 12));
            *o++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            *o++ = (unsigned char)(0x80 | (c & 0x3F));
        } else {
            *o++ = (unsigned char)(0xF0 | (c >> 18));
            *o++ = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
            *o++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            *o++ = (unsigned char)(0x80 | (c & 0x3F));
        }
    }
    out.resize(reinterpret_cast<char*>(o) - out.data());
}

// Folds a run of text without ASCII in it (surrogate pairs stay whole, since
// runs end only at ASCII characters).
void foldRun(QByteArray& out, QStringView run, bool turkic)
{
    const uint32_t options = turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    // A full folding is at most three code units per unit.
    QVarLengthArray<char16_t, 256> folded(run.size() * 3 + 1);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), int32_t(folded.size()),
                                    reinterpret_cast<const UChar*>(run.utf16()), int32_t(run.size()), options, &error);
    if (U_FAILURE(error) || n < 0) {
        appendUtf8(out, run.utf16(), run.size()); // never seen; the text as it is
        return;
    }
    appendUtf8(out, folded.constData(), n);
}

} // namespace

QByteArray utf8(QStringView text, bool turkic)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end) {
        // ASCII: a byte each, upper case to lower (I to ı for Turkic).
        const char16_t* run = p;
        while (p < end && *p < 0x80 && !(turkic && *p == u'I'))
            ++p;
        if (p > run) {
            const qsizetype start = out.size();
            out.resize(start + (p - run));
            char* o = out.data() + start;
            for (const char16_t* q = run; q < p; ++q) {
                const char16_t c = *q;
                *o++ = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
            }
        }
        // Everything up to the next ASCII character goes to ICU in one call
        // (for Turkic, with the capital I, which folds to the dotless ı).
        run = p;
        while (p < end && (*p >= 0x80 || (turkic && *p == u'I')))
            ++p;
        // Long runs in slices, so the buffer stays small; a slice never ends
        // inside a surrogate pair.
        while (run < p) {
            const char16_t* sliceEnd = std::min(p, run + 4096);
            if (sliceEnd < p && QChar::isHighSurrogate(sliceEnd[-1]))
                --sliceEnd;
            foldRun(out, QStringView(run, sliceEnd - run), turkic);
            run = sliceEnd;
        }
    }
    return out;
}

} // namespace CaseFold
