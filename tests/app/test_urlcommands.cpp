#include "CommandRecorder.h"
#include "support/TestMain.h"

#include "app/UrlCommands.h"

class UrlCommandsTest : public QObject {
    Q_OBJECT

private:
    CommandRecorder m_recorder;

    QString run(const QString& url)
    {
        m_recorder.calls.clear();
        UrlCommands::handleURL(url);
        return m_recorder.commands().join(QLatin1Char(','));
    }

private slots:
    void init()
    {
        m_recorder = CommandRecorder();
        m_recorder.install();
    }

    void commands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");

        QTest::newRow("pano") << "quillo://pano" << "pano.show";
        QTest::newRow("pano kapat without value") << "quillo://pano?kapat" << "pano.hide";
        QTest::newRow("pano kapat empty value") << "quillo://pano?kapat=" << "pano.hide";
        QTest::newRow("pano kapat any value") << "quillo://pano?kapat=0" << "pano.hide";
        QTest::newRow("pano unrelated key") << "quillo://pano?goster" << "pano.show";
        QTest::newRow("pano kapat as fragment") << "quillo://pano#kapat" << "pano.show";

        QTest::newRow("uyanik dk=15") << "quillo://uyanik?dk=15" << "uyanik.dk:15";
        QTest::newRow("uyanik dk=+15") << "quillo://uyanik?dk=+15" << "uyanik.dk:15";
        QTest::newRow("uyanik dk=-5") << "quillo://uyanik?dk=-5" << "uyanik.dk:-5";
        QTest::newRow("uyanik dk=0") << "quillo://uyanik?dk=0" << "uyanik.dk:0";
        QTest::newRow("uyanik dk=int64 max") << "quillo://uyanik?dk=9223372036854775807"
                                             << "uyanik.dk:9223372036854775807";
        QTest::newRow("uyanik dk=int64 min") << "quillo://uyanik?dk=-9223372036854775808"
                                             << "uyanik.dk:-9223372036854775808";
        QTest::newRow("uyanik dk past int64 max") << "quillo://uyanik?dk=9223372036854775808" << "uyanik.indefinite";
        QTest::newRow("uyanik dk past int64 min") << "quillo://uyanik?dk=-9223372036854775809" << "uyanik.indefinite";
        QTest::newRow("uyanik dk huge") << "quillo://uyanik?dk=99999999999999999999999999" << "uyanik.indefinite";
        QTest::newRow("uyanik dk letters") << "quillo://uyanik?dk=abc" << "uyanik.indefinite";
        QTest::newRow("uyanik dk empty") << "quillo://uyanik?dk=" << "uyanik.indefinite";
        QTest::newRow("uyanik dk without value") << "quillo://uyanik?dk" << "uyanik.indefinite";
        QTest::newRow("uyanik no dk") << "quillo://uyanik" << "uyanik.indefinite";
        QTest::newRow("uyanik dk sign only") << "quillo://uyanik?dk=-" << "uyanik.indefinite";
        QTest::newRow("uyanik dk two signs") << "quillo://uyanik?dk=+-5" << "uyanik.indefinite";
        QTest::newRow("uyanik dk with space") << "quillo://uyanik?dk=%2015" << "uyanik.indefinite";
        QTest::newRow("uyanik dk trailing text") << "quillo://uyanik?dk=15m" << "uyanik.indefinite";
        QTest::newRow("uyanik dk decimal") << "quillo://uyanik?dk=1.5" << "uyanik.indefinite";
        QTest::newRow("uyanik dk hex") << "quillo://uyanik?dk=0x10" << "uyanik.indefinite";
        QTest::newRow("uyanik dk NUL") << "quillo://uyanik?dk=15%00" << "uyanik.indefinite";
        QTest::newRow("uyanik dk non-ASCII digits") << QString::fromUtf8("quillo://uyanik?dk=١٥") << "uyanik.indefinite";
        QTest::newRow("uyanik dk first wins") << "quillo://uyanik?dk=15&dk=30" << "uyanik.dk:15";
        QTest::newRow("uyanik dk first wins, not a number") << "quillo://uyanik?dk=x&dk=30" << "uyanik.indefinite";
        QTest::newRow("uyanik dk and kapat") << "quillo://uyanik?dk=15&kapat" << "uyanik.off";
        QTest::newRow("uyanik kapat and dk") << "quillo://uyanik?kapat=&dk=15" << "uyanik.off";

        QTest::newRow("yakala") << "quillo://yakala" << "yakala:alan";
        QTest::newRow("yakala alan") << "quillo://yakala?tur=alan" << "yakala:alan";
        QTest::newRow("yakala pencere") << "quillo://yakala?tur=pencere" << "yakala:pencere";
        QTest::newRow("yakala tam") << "quillo://yakala?tur=tam" << "yakala:tam";
        QTest::newRow("yakala first tur wins") << "quillo://yakala?tur=tam&tur=pencere" << "yakala:tam";
        QTest::newRow("yakala tur in capitals") << "quillo://yakala?tur=TAM" << "yakala:alan";
        QTest::newRow("yakala tur empty") << "quillo://yakala?tur" << "yakala:alan";
        QTest::newRow("yakala tur path") << "quillo://yakala?tur=..%2F..%2Ftam" << "yakala:alan";

        QTest::newRow("raf") << "quillo://raf" << "raf";
        QTest::newRow("raf any scheme") << "http://raf" << "raf";
        QTest::newRow("raf user, port, path, query") << "ftp://kim:gizli@raf:21/a/../b?c=d" << "raf";
        QTest::newRow("raf without scheme") << "//raf" << "raf";
        QTest::newRow("ayarlar") << "quillo://ayarlar" << "ayarlar";
        QTest::newRow("ayarlar with a dot-dot path") << "quillo://ayarlar/%2e%2e/%2e%2e/etc" << "ayarlar";
        QTest::newRow("guncelle") << "quillo://guncelle" << "guncelle";

        QTest::newRow("host in capitals") << "quillo://PANO" << "";
        QTest::newRow("host partly in capitals") << "quillo://Raf" << "";
        QTest::newRow("bare word") << "PANO" << "";
        QTest::newRow("no host") << "quillo://" << "";
        QTest::newRow("empty host, path") << "quillo:///raf" << "";
        QTest::newRow("opaque") << "quillo:raf" << "";
        QTest::newRow("empty text") << "" << "";
        QTest::newRow("unknown host") << "quillo://kahve" << "";
        QTest::newRow("test-mode host") << "quillo://plv-ekran?yol=/tmp/x" << "";
        QTest::newRow("host with a suffix") << "quillo://raf.x" << "";
        QTest::newRow("does not parse: space in host") << "quillo://ra f" << "";
        QTest::newRow("does not parse: port") << "quillo://raf:abc" << "";
        QTest::newRow("does not parse: bracket") << "quillo://[raf" << "";
        QTest::newRow("NUL in host") << "quillo://ra%00f" << "";
        QTest::newRow("dot-dot host") << "quillo://..%2Fraf" << "";
    }

    void commands()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(run(url), expected);
    }

    void testModeIsOfferedFirst()
    {
        // Declined: the command runs after the offer.
        m_recorder.calls.clear();
        UrlCommands::handleURL(QStringLiteral("quillo://raf"));
        QCOMPARE(m_recorder.calls, QStringList({"test", "raf"}));

        // Taken: nothing else happens.
        m_recorder.testModeTakes = true;
        m_recorder.calls.clear();
        UrlCommands::handleURL(QStringLiteral("quillo://raf"));
        QCOMPARE(m_recorder.calls, QStringList({"test"}));

        // A text that does not parse is not offered.
        m_recorder.calls.clear();
        UrlCommands::handleURL(QStringLiteral("quillo://ra f"));
        QVERIFY(m_recorder.calls.isEmpty());
    }

    void testModeGetsTheUrl()
    {
        QUrl seen;
        QString seenText;
        UrlCommands::Commands c;
        c.testMode = [&seen, &seenText](const QUrl& url, const QString& text) {
            seen = url;
            seenText = text;
            return true;
        };
        UrlCommands::setCommands(c);
        UrlCommands::handleURL(QStringLiteral("quillo://plv-durum?yol=/tmp/a.json"));
        QCOMPARE(seen.host(), QStringLiteral("plv-durum"));
        QCOMPARE(seen.query(), QStringLiteral("yol=/tmp/a.json"));
        // The text keeps the host as written, where QUrl folds it.
        UrlCommands::handleURL(QStringLiteral("quillo://plv-DURUM"));
        QCOMPARE(seen.host(), QStringLiteral("plv-durum"));
        QCOMPARE(seenText, QStringLiteral("quillo://plv-DURUM"));
    }

    void emptyEntriesDoNothing()
    {
        UrlCommands::setCommands({});
        for (const char* url : {"quillo://pano", "quillo://pano?kapat", "quillo://uyanik", "quillo://uyanik?dk=5",
                                "quillo://uyanik?kapat", "quillo://yakala", "quillo://raf", "quillo://ayarlar",
                                "quillo://guncelle"})
            UrlCommands::handleURL(QString::fromLatin1(url));
    }

    void hostileInput_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");

        const QString mega(1 << 20, QLatin1Char('a'));
        QTest::newRow("megabyte host") << "quillo://" + mega << "";
        QTest::newRow("megabyte path") << "quillo://raf/" + mega << "raf";
        QTest::newRow("megabyte number") << "quillo://uyanik?dk=" + QString(1 << 20, QLatin1Char('9'))
                                         << "uyanik.indefinite";
        QTest::newRow("megabyte of escapes") << "quillo://ayarlar?" + QStringLiteral("%00%2e%2e%2f").repeated(1 << 16)
                                             << "ayarlar";

        QString items;
        for (int i = 0; i < 20000; ++i)
            items += QStringLiteral("k%1=v&").arg(i);
        QTest::newRow("thousands of items, kapat last") << "quillo://pano?" + items + "kapat" << "pano.hide";
        QTest::newRow("thousands of dk items") << "quillo://uyanik?" + QStringLiteral("dk=7&").repeated(20000)
                                               << "uyanik.dk:7";

        QTest::newRow("not UTF-8") << QString::fromUtf8("quillo://raf?\xff\xfe=\xc3\x28&\xed\xa0\x80") << "raf";
        QTest::newRow("not UTF-8 host") << QString::fromUtf8("quillo://r\xff" "af") << "";
        QTest::newRow("escaped bad UTF-8") << "quillo://yakala?tur=%ff%fe%c3%28" << "yakala:alan";
        QTest::newRow("NUL name and value") << "quillo://pano?%00=%00&kapat%00" << "pano.show";
        QTest::newRow("control characters") << QString::fromLatin1("quillo://raf?\x01\x02\x1b[2J") << "raf";
    }

    void hostileInput()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(run(url), expected);
    }
};

QUILLO_TEST_MAIN(UrlCommandsTest)
#include "test_urlcommands.moc"
