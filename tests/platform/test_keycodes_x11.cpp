// Key codes against a real X server's keymap: an X keycode and back, on a US
// layout and on a German one, where the letters Y and Z swap places.
#include "platform/KeyCodes.h"
#include "platform/X11.h"
#include "support/TestMain.h"

#include <QProcess>

class KeyCodesX11Test : public QObject {
    Q_OBJECT

private:
    static void layout(const QString& name)
    {
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {name}), 0);
        KeyCodes::keymapChanged();
    }

private slots:
    void initTestCase() { QVERIFY(X11::connection()); }
    void cleanupTestCase() { QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); }

    void everyKeyComesBackOnAUsLayout()
    {
        layout(QStringLiteral("us"));
        int keys = 0;
        for (uint32_t code = 0; code < 128; ++code) {
            if (!KeyCodes::keysym(code))
                continue;
            const auto x = KeyCodes::xKeycode(code);
            QVERIFY2(x, qPrintable(QString::number(code)));
            // "<" types on two keys of the US keymap; the first one wins.
            if (code == 10)
                continue;
            QCOMPARE(KeyCodes::fromXKeycode(*x), std::optional<uint32_t>(code));
            ++keys;
        }
        QVERIFY(keys > 80);
        QCOMPARE(KeyCodes::fromXKeycode(0), std::nullopt);
    }

    void theKeyOfTheLayoutNotItsPlace_data()
    {
        QTest::addColumn<uint32_t>("evdev");
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint32_t>("code");
        QTest::newRow("us: the key right of T types y") << 21u << "us" << 16u;
        QTest::newRow("de: the key right of T types z") << 21u << "de" << 6u;
        QTest::newRow("de: the key left of X types y") << 44u << "de" << 16u;
        QTest::newRow("de: the digit 2 stays") << 3u << "de" << 19u;
    }

    void theKeyOfTheLayoutNotItsPlace()
    {
        QFETCH(uint32_t, evdev);
        QFETCH(QString, name);
        QFETCH(uint32_t, code);
        layout(name);
        QCOMPARE(KeyCodes::fromXKeycode(evdev + 8), std::optional<uint32_t>(code));
        QCOMPARE(KeyCodes::xKeycode(code), std::optional<uint8_t>(uint8_t(evdev + 8)));
    }

    // No code is grabbed as ö of a German layout (";" is a shifted comma
    // there): the key has no code rather than one that grabs another key.
    void aKeyNoCodeReachesHasNone()
    {
        layout(QStringLiteral("de"));
        QCOMPARE(KeyCodes::fromXKeycode(39 + 8), std::nullopt);
        QVERIFY(KeyCodes::xKeycode(41) != std::optional<uint8_t>(39 + 8));
    }
};

QUILLO_TEST_MAIN(KeyCodesX11Test)
#include "test_keycodes_x11.moc"
