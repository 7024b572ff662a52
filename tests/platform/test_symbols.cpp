#include "platform/Symbols.h"
#include "support/TestMain.h"

#include <QDir>

class SymbolsTest : public QObject {
    Q_OBJECT

private slots:
    void everySymbolHasAnIcon()
    {
        // Each row of the table, and each of our own SVGs, draws something
        // with the icon theme the program installs with.
        QStringList symbols = Symbols::known();
        for (const QString& file : QDir(":/icons").entryList({"*.svg"}))
            symbols << file.chopped(4);
        for (const QString& symbol : symbols)
            QVERIFY2(!Symbols::icon(symbol).pixmap(16).isNull(), qPrintable(symbol));
    }

    void unknownSymbolIsEmpty()
    {
        QVERIFY(Symbols::icon("no.such.symbol").isNull());
        QVERIFY(Symbols::themeName("no.such.symbol").isEmpty());
    }
};

QUILLO_TEST_MAIN(SymbolsTest)
#include "test_symbols.moc"
