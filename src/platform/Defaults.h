#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// One settings domain: typed values under text keys, kept in a JSON file
// ($XDG_CONFIG_HOME/<domain>/defaults.json) that is written atomically after
// every change and read once when the domain is opened.
//
// Values keep their type: bool, qlonglong (whole numbers), double, QString,
// QDateTime (UTC), QByteArray (data), QVariantList and QVariantMap (whose
// elements are again such values). An absent key is told from a present one.
// A file that cannot be read or decoded is moved aside, with a warning on
// stderr, and the domain starts empty: the damaged copy is never overwritten.
// A single value the domain cannot decode (written by hand, or by a later
// version) is left out of the reads but written back unchanged, until that
// key is set or removed.
class Defaults : public QObject {
    Q_OBJECT
public:
    // Opens the domain `domainId` under `configRoot` (the XDG config folder
    // when empty). A read-only domain never writes its file.
    explicit Defaults(const QString& domainId, const QString& configRoot = {},
                      bool readOnly = false, QObject* parent = nullptr);

    // The program's own domain; created on first use. Tests may install
    // another with setStandard (the caller keeps ownership).
    static Defaults& standard();
    static void setStandard(Defaults* defaults);

    QString domainId() const { return m_domain; }
    QString filePath() const { return m_path; }
    // False when the domain's file existed but could not be read.
    bool wasLoaded() const { return m_loaded; }

    bool contains(const QString& key) const { return m_values.contains(key); }
    QVariant value(const QString& key) const { return m_values.value(key); }
    QStringList keys() const { return m_values.keys(); }

    // Typed reads: empty when absent or of another type.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qlonglong> intValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QDateTime> dateValue(const QString& key) const;
    std::optional<QVariantList> listValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;

    bool boolOr(const QString& key, bool fallback) const { return boolValue(key).value_or(fallback); }

    // Stores a value (see the class comment for the types kept). A value of
    // another type is refused with false.
    bool set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Writes the file now; true when it is on disk.
    bool synchronize();

    // The JSON form of one value and back, exposed for tests.
    static QJsonValue encode(const QVariant& value, bool* ok = nullptr);
    static std::optional<QVariant> decode(const QJsonValue& json);

signals:
    void changed(const QString& key);

private:
    void load();
    bool write();

    QString m_domain;
    QString m_path;
    bool m_readOnly = false;
    bool m_loaded = true;
    bool m_writeWarned = false;
    QVariantMap m_values;
    QJsonObject m_undecoded;
};
