/*
 * Prepares and runs the real program for a test. seedSettings() has to come before start() to
 * affect the launch; waitUntilLaunched() then polls the program's stored settings for a key, so it
 * learns of progress without talking to the process.
 */
#include "support/ProgramUnderTest.h"

#include "platform/Defaults.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace QuilloTest {

bool seedSettings(const QVariantMap& more)
{
    QVariantMap values{{QStringLiteral("tanitimGoruldu"), true},
                       {QStringLiteral("sonSurum"), QStringLiteral(QUILLO_VERSION)}};
    // Keys in more replace the two values above, so a test can seed a different "sonSurum".
    values.insert(more);
    QJsonObject json;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bool ok = false;
        // A value that can't be encoded returns before the file is opened, leaving any earlier
        // file as it was.
        json.insert(it.key(), Defaults::encode(it.value(), &ok));
        if (!ok)
            return false;
    }
    const QString folder = root() + QStringLiteral("/home/.config/" QUILLO_DOMAIN);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/defaults.json"));
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
    // write() may only fill a buffer, so flush() is part of success.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool ProgramUnderTest::start(int timeoutMs)
{
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(QUILLO_BINARY), {});
    return m_process.waitForStarted(timeoutMs);
}

bool ProgramUnderTest::waitUntilLaunched(int timeoutMs)
{
    const auto launched = [] { return Defaults(QStringLiteral(QUILLO_DOMAIN)).stringValue("izinDurumu").has_value(); };
    return QTest::qWaitFor(launched, timeoutMs);
}

void ProgramUnderTest::stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

} // namespace QuilloTest
