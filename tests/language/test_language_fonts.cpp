// The faces the interface languages are drawn in. The program decides its
// language once, at start, before any text is laid out, and Qt keeps the face
// it found for a family and script for the rest of the process: each language
// is therefore checked in a process of its own, this program run again for
// that one row.
#include "language/AppLanguage.h"
#include "platform/Defaults.h"
#include "support/TestMain.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTextLayout>

class LanguageFontsTest : public QObject {
    Q_OBJECT

private slots:
    void eastAsianTextsTakeTheLanguagesOwnFace_data();
    void eastAsianTextsTakeTheLanguagesOwnFace();
};

void LanguageFontsTest::eastAsianTextsTakeTheLanguagesOwnFace_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text"); // a heading of the interface, in bold
    QTest::addColumn<QString>("family");
    QTest::newRow("ja") << "ja" << QString::fromUtf8("ショートカット 画面収録 Quillo") << "Noto Sans CJK JP";
    QTest::newRow("ko") << "ko" << QString::fromUtf8("회의는 목요일 14시 Quillo") << "Noto Sans CJK KR";
    QTest::newRow("zh-Hans") << "zh-Hans" << QString::fromUtf8("快捷键 剪贴板历史 Quillo") << "Noto Sans CJK SC";
    QTest::newRow("tr") << "tr" << QStringLiteral("Kısayollar Quillo") << "";
}

// Another installed face may stand first for the script in the font
// configuration, one without bold or with uneven gaps between Hangul
// syllables: the language's own face draws its characters, in bold where
// bold is asked for, while Latin letters keep the interface's face.
void LanguageFontsTest::eastAsianTextsTakeTheLanguagesOwnFace()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, family);
    if (qEnvironmentVariableIsEmpty("QUILLO_FONTS_ROW")) {
        QProcess row;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLO_FONTS_ROW"), code);
        row.setProcessEnvironment(env);
        row.setProcessChannelMode(QProcess::MergedChannels);
        row.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("eastAsianTextsTakeTheLanguagesOwnFace:") + code});
        QVERIFY(row.waitForFinished(60000));
        const QByteArray output = row.readAll();
        QVERIFY2(row.exitStatus() == QProcess::NormalExit && row.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : LanguageFontsTest::eastAsianTextsTakeTheLanguagesOwnFace(" + code.toUtf8() + ")"),
                 output.constData());
        return;
    }
    const QFont before = QGuiApplication::font();
    const QString latinFace = QFontInfo(before).family();
    AppLanguage::set(code);
    AppLanguage::startInterface();
    QFont font = QGuiApplication::font();
    QCOMPARE(AppLanguage::cjkFamily(code), family);
    font.setBold(true);
    // The face of each character, laid out on its own.
    QStringList faults;
    for (const QString& character : text.split(QString(), Qt::SkipEmptyParts)) {
        if (character.at(0).isSpace())
            continue;
        QTextLayout layout(character, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        const QRawFont face = runs.isEmpty() ? QRawFont() : runs.first().rawFont();
        const bool latin = character.at(0).script() == QChar::Script_Latin || character.at(0).isDigit();
        const QString wanted = latin || family.isEmpty() ? latinFace : family;
        if (runs.size() != 1 || face.familyName() != wanted || face.weight() < QFont::DemiBold)
            faults << QStringLiteral("%1: %2 %3").arg(character, face.familyName(), face.styleName());
    }
    AppLanguage::set(QString());
    AppLanguage::startInterface();
    const QFont after = QGuiApplication::font();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // Back in Turkish, the interface font is the one it was.
    QCOMPARE(QFontInfo(after).family(), latinFace);
    const QStringList afterFamilies = after.families();
    QVERIFY(std::none_of(afterFamilies.begin(), afterFamilies.end(),
                         [](const QString& f) { return AppLanguage::cjkFamilies().contains(f); }));
}

QUILLO_TEST_MAIN(LanguageFontsTest)
#include "test_language_fonts.moc"
