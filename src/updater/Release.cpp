// The manifest: decoding, the signed message, the signature check and the
// release notes.
#include "updater/Updater.h"

#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "updater/UpdateBuild.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <memory>

namespace {

// Lengths of a raw Ed25519 public key and signature. In padded base64 they are 44 and 88
// characters, so other decoded lengths are refused before OpenSSL sees them.
constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

QString missing(const char* key)
{
    return Tr::f("“%@” alanı yok", {QString::fromLatin1(key)});
}

QString wrongType(const char* key)
{
    return Tr::f("“%@” alanının türü yanlış", {QString::fromLatin1(key)});
}

// All or nothing: a single item that is not a string rejects the whole list. An empty array gives
// an empty list, which callers can tell from nullopt.
std::optional<QStringList> stringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

} // namespace

// Stops at the first fault and writes its text to `fault`, which may be null and stays untouched
// on success. Only presence and type are judged here: an empty string passes, and unknown keys are
// ignored.
std::optional<Updater::Release> Updater::Release::decode(const QByteArray& body, QString* fault)
{
    const auto fail = [fault](const QString& why) -> std::optional<Release> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail(Tr::text("yanıt bir JSON nesnesi değil"));
    const QJsonObject object = document.object();

    Release release;
    // Pairs each key with the member it fills. The order decides which fault is reported when
    // several fields are bad.
    const struct {
        const char* key;
        QString* field;
    } required[] = {{"surum", &release.surum}, {"adres", &release.adres}, {"sha256", &release.sha256},
                    {"imza", &release.imza}};
    for (const auto& r : required) {
        const QJsonValue value = object.value(QLatin1String(r.key));
        if (value.isUndefined() || value.isNull())
            return fail(missing(r.key));
        if (!value.isString())
            return fail(wrongType(r.key));
        *r.field = value.toString();
    }

    // Folds an explicit null into absence, so `"tarih": null` leaves the optional field unset
    // instead of failing as a wrong type.
    const auto present = [&object](const char* key) {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isUndefined() || value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
    };
    if (const QJsonValue size = present("boyut"); !size.isUndefined()) {
        // Whole numbers within 64 bits arrive as integers; anything else
        // (a fraction, a number past the range, a text) is the wrong type.
        if (!size.isDouble() || size.toVariant().typeId() != QMetaType::LongLong)
            return fail(wrongType("boyut"));
        // A negative number passes here; Installation::download() raises it to 0 before using it
        // as the body cap.
        release.boyut = size.toInteger();
    }
    if (const QJsonValue date = present("tarih"); !date.isUndefined()) {
        if (!date.isString())
            return fail(wrongType("tarih"));
        release.tarih = date.toString();
    }
    if (const QJsonValue notes = present("notlar"); !notes.isUndefined()) {
        release.notlar = stringList(notes);
        if (!release.notlar)
            return fail(wrongType("notlar"));
    }
    if (const QJsonValue perLanguage = present("notlarDil"); !perLanguage.isUndefined()) {
        if (!perLanguage.isObject())
            return fail(wrongType("notlarDil"));
        QMap<QString, QStringList> notes;
        const QJsonObject languages = perLanguage.toObject();
        for (auto it = languages.begin(); it != languages.end(); ++it) {
            const std::optional<QStringList> list = stringList(it.value());
            if (!list)
                return fail(wrongType("notlarDil"));
            notes.insert(it.key(), *list);
        }
        release.notlarDil = notes;
    }
    return release;
}

// The exact bytes the signature covers: three fields joined by single newlines, with none at the
// end. The texts go in as received, so trimming them or changing the digest's case would make a
// valid signature fail. The size, date and notes are not part of it.
QByteArray Updater::Release::signedMessage() const
{
    return surum.toUtf8() + '\n' + adres.toUtf8() + '\n' + sha256.toUtf8();
}

QStringList Updater::Release::localNotes() const
{
    return localNotes(AppLanguage::current());
}

// With entries for `tr` and `en`, the code `de` gets the `en` notes. Without a `tr` entry, `tr`
// skips `en` and goes straight to `notlar`. A language present with an empty list still wins, so
// no fallback happens then.
QStringList Updater::Release::localNotes(const QString& code) const
{
    const QString language = code.isEmpty() ? QStringLiteral("tr") : code;
    if (notlarDil) {
        if (const auto it = notlarDil->constFind(language); it != notlarDil->cend())
            return *it;
        if (language != QLatin1String("tr")) {
            if (const auto en = notlarDil->constFind(QStringLiteral("en")); en != notlarDil->cend())
                return *en;
        }
    }
    return notlar.value_or(QStringList());
}

// Empty text passes and yields zero bytes, so callers must check the decoded size themselves.
std::optional<QByteArray> Updater::decodeBase64Strictly(const QByteArray& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
            || c == '/';
        // Padding only as the last one or two signs.
        const bool padding = c == '=' && i >= text.size() - 2 && (i == text.size() - 1 || text.at(i + 1) == '=');
        if (!letter && !padding)
            return std::nullopt;
    }
    // For example, `QQ==` decodes to the byte 0x41 and encodes back to itself. `QR==` carries the
    // same eight bits with a stray low bit, so it cannot match and is refused.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Unused low bits must be zero: only the one canonical spelling of the bytes passes.
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return decoded.decoded;
}

bool Updater::verify(const Release& release)
{
    return verify(release, UpdateBuild::publicKey());
}

// Gives false for a malformed key or signature and for an OpenSSL failure as well as for a
// mismatch; the caller cannot tell them apart.
bool Updater::verify(const Release& release, const QString& publicKey)
{
    const std::optional<QByteArray> key = decodeBase64Strictly(publicKey.toLatin1());
    if (!key || key->size() != kKeyBytes)
        return false;
    const std::optional<QByteArray> signature = decodeBase64Strictly(release.imza.toLatin1());
    // toLatin1 maps signs outside Latin-1 to '?', which the check refuses.
    if (!signature || signature->size() != kSignatureBytes)
        return false;

    // The free functions serve as deleters, so each early return below releases what was created.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> evpKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->constData()),
                                    size_t(key->size())),
        &EVP_PKEY_free);
    if (!evpKey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; naming one makes the
    // call fail.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, evpKey.get()) != 1)
        return false;
    const QByteArray message = release.signedMessage();
    // Ed25519 takes the message in one call, not in pieces. Only 1 means a match: errors may come
    // back negative, which a plain truth test would accept.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->constData()),
                            size_t(signature->size()), reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size()))
        == 1;
}
