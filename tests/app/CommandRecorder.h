/*
 * Puts lambdas that write down their call into the URL command table, so a test can check which
 * commands ran, in which order and with which values, without any of them taking effect. A test
 * calls install(), hands a URL to the code under test, then reads calls or commands().
 */
#pragma once

#include "app/UrlCommands.h"

#include <QStringList>

// Fills the command table with recorders: each call appends one word
// ("pano.show", "uyanik.dk:15", "yakala:tam", …) to `calls`.
struct CommandRecorder {
    QStringList calls;
    bool keepAwakeOn = false;
    bool testModeTakes = false;
    QHash<int, QString> shortcuts;

    // The lambdas keep a pointer to this recorder, so it must stay alive and in place for as long
    // as the table is used.
    void install()
    {
        UrlCommands::Commands c;
        // The offer is recorded whether or not it is taken; testModeTakes is read at call time, so
        // it can be changed after install().
        c.testMode = [this](const QUrl&, const QString&) {
            calls << QStringLiteral("test");
            return testModeTakes;
        };
        c.showPastePanel = [this] { calls << QStringLiteral("pano.show"); };
        c.hidePastePanel = [this] { calls << QStringLiteral("pano.hide"); };
        c.keepAwakeOff = [this] { calls << QStringLiteral("uyanik.off"); };
        c.keepAwakeIndefinitely = [this] { calls << QStringLiteral("uyanik.indefinite"); };
        c.keepAwakeMinutes = [this](qint64 m) { calls << QStringLiteral("uyanik.dk:%1").arg(m); };
        c.keepAwakeToggle = [this] { calls << QStringLiteral("uyanik.toggle"); };
        // A question, like shortcutText: it answers from a field and leaves no word in calls.
        c.keepAwakeIsOn = [this] { return keepAwakeOn; };
        c.capture = [this](Capture::Kind kind) { calls << QStringLiteral("yakala:") + Capture::kindText(kind); };
        c.toggleShelf = [this] { calls << QStringLiteral("raf"); };
        c.showSettings = [this] { calls << QStringLiteral("ayarlar"); };
        c.checkAndInstallUpdate = [this] { calls << QStringLiteral("guncelle"); };
        c.shortcutText = [this](int id) { return shortcuts.value(id); };
        c.quit = [this] { calls << QStringLiteral("quit"); };
        UrlCommands::setCommands(c);
    }

    // The calls after the test-mode offer.
    QStringList commands() const
    {
        // Filters a copy, so calls still holds the offers.
        QStringList out = calls;
        out.removeAll(QStringLiteral("test"));
        return out;
    }
};
