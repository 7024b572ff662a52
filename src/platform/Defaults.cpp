/*
 * Keeps typed settings in memory and mirrors them to a JSON file, where each value is an object
 * with a "type" tag and a "value". Loading decodes every entry once, in the constructor. Setting a
 * value runs it through encode and decode, so the memory map holds only the types that decode
 * produces, and the typed reads rely on that. Entries that fail to decode are kept raw in a second
 * map and merged back on each write. A failed write leaves the new values in memory, where reads
 * still find them.
 */
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>
#include <cstdio>

namespace {

Defaults* g_standard = nullptr;
// True only while g_standard is an object that standard() made itself; setStandard deletes no
// other.
bool g_standardOwned = false;

QString configRootOrDefault(const QString& root)
{
    if (!root.isEmpty())
        return root;
    // The generic location has no application name in it, so the domain identifier alone names the
    // folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void warn(const QString& text)
{
    // The text goes in as an argument, not as the format, so a percent sign in a path or key
    // prints as it is.
    std::fprintf(stderr, "quillo: %s\n", qPrintable(text));
}

} // namespace

Defaults::Defaults(const QString& domainId, const QString& configRoot, bool readOnly, QObject* parent)
    : QObject(parent)
    , m_domain(domainId)
    , m_path(configRootOrDefault(configRoot) + '/' + domainId + "/defaults.json")
    , m_readOnly(readOnly)
{
    // Runs in the body because it needs m_path and m_readOnly set, and it may itself turn
    // m_readOnly on.
    load();
}

Defaults& Defaults::standard()
{
    if (!g_standard) {
        g_standard = new Defaults(QStringLiteral(QUILLO_DOMAIN));
        g_standardOwned = true;
    }
    return *g_standard;
}

// Deletes a domain that standard() created, so references taken from it earlier must no longer be
// used. Passing null makes the next standard() call open the program's own domain afresh.
void Defaults::setStandard(Defaults* defaults)
{
    if (g_standardOwned)
        delete g_standard;
    g_standard = defaults;
    g_standardOwned = false;
}

// Wraps the value with its type tag, recursing into lists and maps; one element that cannot be
// encoded fails the whole value. A caller that may pass an unsupported type must give `ok`, as
// that is how a refusal is told.
QJsonValue Defaults::encode(const QVariant& value, bool* ok)
{
    if (ok)
        *ok = true;
    QJsonObject out;
    switch (value.typeId()) {
    case QMetaType::Bool:
        out["type"] = "bool";
        out["value"] = value.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        out["type"] = "int";
        // Text keeps all 64 bits, where a JSON number read as a double is exact only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992.
        out["value"] = QString::number(value.toLongLong());
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong v = value.toULongLong();
        // Whole numbers are read back as signed, so 9223372036854775807 is the largest accepted
        // and one more is refused instead of wrapping to a negative.
        if (v > qulonglong(std::numeric_limits<qlonglong>::max())) {
            if (ok)
                *ok = false;
            return {};
        }
        out["type"] = "int";
        out["value"] = QString::number(v);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        out["type"] = "double";
        out["value"] = value.toDouble();
        break;
    case QMetaType::QString:
        out["type"] = "text";
        out["value"] = value.toString();
        break;
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        out["type"] = "date";
        // The UTC text ends in "Z", which lets decode read back the same instant whatever the time
        // zone is by then.
        out["value"] = d.toUTC().toString(Qt::ISODateWithMs);
        break;
    }
    case QMetaType::QByteArray:
        out["type"] = "data";
        out["value"] = QString::fromLatin1(value.toByteArray().toBase64());
        break;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray items;
        // A QStringList converts to a list of QString variants here, so both list types share one
        // stored form and both come back as a QVariantList.
        for (const QVariant& item : value.toList()) {
            bool itemOk = true;
            items.append(encode(item, &itemOk));
            if (!itemOk) {
                if (ok)
                    *ok = false;
                return {};
            }
        }
        out["type"] = "list";
        out["value"] = items;
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject items;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            bool itemOk = true;
            items[it.key()] = encode(it.value(), &itemOk);
            if (!itemOk) {
                if (ok)
                    *ok = false;
                return {};
            }
        }
        out["type"] = "dictionary";
        out["value"] = items;
        break;
    }
    default:
        if (ok)
            *ok = false;
        return {};
    }
    return out;
}

// Accepts a value only when its tag and its JSON kind agree; an unknown tag or a mismatch falls
// through to nullopt at the end.
std::optional<QVariant> Defaults::decode(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QString type = o.value("type").toString();
    const QJsonValue v = o.value("value");
    if (type == "bool" && v.isBool())
        return QVariant(v.toBool());
    if (type == "int" && v.isString()) {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(n);
    }
    // A whole number written by hand as a JSON number is read as well (and
    // written back in the stored form, as text). A fraction, or a number
    // outside the 64-bit range, is no whole number.
    if (type == "int" && v.isDouble()) {
        // toInteger returns its argument when the number is not whole or does not fit, so two
        // different fallbacks expose that case: 2.5 gives 0 and then 1 and is refused, while 7
        // gives 7 both times.
        const qint64 n = v.toInteger(0);
        if (n != v.toInteger(1))
            return std::nullopt;
        return QVariant(qlonglong(n));
    }
    if (type == "double" && v.isDouble())
        return QVariant(v.toDouble());
    if (type == "text" && v.isString())
        return QVariant(v.toString());
    if (type == "date" && v.isString()) {
        QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!d.isValid())
            return std::nullopt;
        // A hand-written offset is accepted and converted: 12:00 at +02:00 becomes 10:00 UTC. A
        // text with no zone is taken as local time.
        return QVariant(d.toUTC());
    }
    if (type == "data" && v.isString()) {
        auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1());
        if (!decoded)
            return std::nullopt;
        return QVariant(*decoded);
    }
    if (type == "list" && v.isArray()) {
        QVariantList items;
        for (const QJsonValue& item : v.toArray()) {
            auto d = decode(item);
            // One bad element rejects the whole list, so load() keeps the complete raw entry and
            // not a shortened list.
            if (!d)
                return std::nullopt;
            items.append(*d);
        }
        return QVariant(items);
    }
    if (type == "dictionary" && v.isObject()) {
        QVariantMap items;
        const QJsonObject obj = v.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            auto d = decode(it.value());
            if (!d)
                return std::nullopt;
            items.insert(it.key(), *d);
        }
        return QVariant(items);
    }
    return std::nullopt;
}

void Defaults::load()
{
    QFile file(m_path);
    // A missing file is the normal first start: the domain is empty, and wasLoaded() stays true.
    if (!file.exists())
        return;
    QString problem;
    QJsonObject root;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error != QJsonParseError::NoError)
            problem = error.errorString();
        else if (!doc.isObject())
            problem = QStringLiteral("not a JSON object");
        else
            root = doc.object();
    }
    if (problem.isEmpty()) {
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (auto v = decode(it.value())) {
                m_values.insert(it.key(), *v);
            } else {
                // The raw JSON is kept so that write() can put it back; without it, the next
                // change to another key would drop this entry from the file.
                m_undecoded.insert(it.key(), it.value());
                warn(QStringLiteral("settings %1: the value of \"%2\" is unusable; it is ignored but kept in the file")
                         .arg(m_path, it.key()));
            }
        }
        return;
    }
    m_loaded = false;
    // A read-only domain leaves the damaged file where it is, since moving it aside would also
    // change the disk.
    if (m_readOnly) {
        warn(QStringLiteral("settings %1 cannot be read (%2)").arg(m_path, problem));
        return;
    }
    const QString stamp = m_path + ".bad-" + QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
    // A name no earlier damaged copy has (two in the same second stay apart).
    QString aside = stamp;
    // exists() follows links and is false for a dangling one, hence the second test. If the plain
    // stamped name is taken, "-2" is tried next, then "-3".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stamp + '-' + QString::number(n);
    if (QFile::rename(m_path, aside)) {
        warn(QStringLiteral("settings %1 cannot be read (%2); kept as %3, starting with defaults")
                 .arg(m_path, problem, aside));
    } else {
        // The only copy stays where it is, and this session never writes over it.
        m_readOnly = true;
        warn(QStringLiteral("settings %1 cannot be read (%2) nor moved aside; changes will not be saved")
                 .arg(m_path, problem));
    }
}

// Like the other typed reads, compares the stored type exactly and converts nothing: the text
// "true" is not a bool. An absent key gives an invalid variant, which matches no type.
std::optional<bool> Defaults::boolValue(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<qlonglong> Defaults::intValue(const QString& key) const
{
    const QVariant v = m_values.value(key);
    // This one type is enough, because decode turns every whole number into qlonglong, even one
    // that was set as an int.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return std::nullopt;
}

std::optional<double> Defaults::doubleValue(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    return std::nullopt;
}

std::optional<QString> Defaults::stringValue(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QDateTime> Defaults::dateValue(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return std::nullopt;
}

std::optional<QVariantList> Defaults::listValue(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    return std::nullopt;
}

std::optional<QStringList> Defaults::stringListValue(const QString& key) const
{
    auto list = listValue(key);
    if (!list)
        return std::nullopt;
    QStringList out;
    for (const QVariant& item : *list) {
        // A single element that is not text rejects the list, while an empty list gives an empty
        // result, distinct from an absent key.
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

// Normalises a value to the types the domain keeps.
static std::optional<QVariant> normalised(const QVariant& value)
{
    // The round trip does the conversion: an int 5 becomes the text "5" and then a qlonglong 5,
    // and a float becomes a double. An invalid date encodes without complaint but fails to decode,
    // so it is refused too.
    bool ok = false;
    const QJsonValue json = Defaults::encode(value, &ok);
    if (!ok)
        return std::nullopt;
    return Defaults::decode(json);
}

// True means the value was accepted, not that it reached the disk; synchronize() tells that.
bool Defaults::set(const QString& key, const QVariant& value)
{
    auto v = normalised(value);
    if (!v)
        return false;
    // Compared before the insert and in normalised form, so setting an int 5 over a stored 5 still
    // writes the file but emits nothing.
    const bool differs = !m_values.contains(key) || m_values.value(key) != *v;
    m_values.insert(key, *v);
    // Keeps each key in one map only, so a later remove() cannot bring the old raw entry back.
    m_undecoded.remove(key);
    write();
    if (differs)
        emit changed(key);
    return true;
}

void Defaults::remove(const QString& key)
{
    const bool undecoded = m_undecoded.contains(key);
    m_undecoded.remove(key);
    if (!m_values.remove(key)) {
        // The reads never showed an undecoded entry, so dropping it changes the file but emits no
        // signal.
        if (undecoded)
            write();
        return;
    }
    write();
    emit changed(key);
}

bool Defaults::synchronize()
{
    return write();
}

bool Defaults::write()
{
    if (m_readOnly)
        return false;
    // Starts from the raw entries and lays the typed ones over them. Encoding needs no check here,
    // as each value in m_values came out of decode.
    QJsonObject root = m_undecoded;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        root[it.key()] = encode(it.value());
    const QFileInfo info(m_path);
    QString problem;
    if (!QDir().mkpath(info.absolutePath())) {
        problem = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
    } else {
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) {
            problem = file.errorString();
        } else {
            // Set on the temporary file before any content goes in, so the settings are readable
            // by their owner alone from the start.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
            // commit() also fails if the write above did, and only on success does the new file
            // replace the old one.
            if (!file.commit())
                problem = file.errorString();
        }
    }
    if (problem.isEmpty()) {
        m_writeWarned = false;
        return true;
    }
    // Warns once per run of failures; a successful write resets the flag, so a later failure is
    // reported again.
    if (!m_writeWarned)
        warn(QStringLiteral("settings %1 cannot be written (%2); keeping them in memory")
                 .arg(m_path, problem));
    m_writeWarned = true;
    return false;
}
