#pragma once

#include "clipboard/ClipboardStore.h"
#include "keepawake/KeepAwake.h"
#include "shelf/Shelf.h"
#include "support/FakeDragWatcher.h"
#include "support/FakeHotKeyCenter.h"
#include "support/TestMain.h"
#include "system/Hotkeys.h"
#include "ui/MenuView.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace MenuTest {

inline ClipItem textEntry(const QString& text, bool pinned = false)
{
    ClipItem item;
    item.id = QUuid::createUuid();
    item.kind = ClipItem::Kind::Text;
    item.text = text;
    item.pinned = pinned;
    item.hash = ClipboardStore::hash(QStringLiteral("t:") + text);
    item.date = ClipItem::now();
    return item;
}

// Writes a history file for a store of `folder` to load.
inline void writeHistory(const QString& folder, const QList<ClipItem>& items)
{
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/pano.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ClipItem::encodeList(items));
}

// Records the menu's outward calls, in order, as words: "close", "ayarlar",
// "pano", "yakala:alan", "raf", "toast:<text>|<symbol>", "quit".
struct Recorder {
    QStringList calls;

    void install()
    {
        MenuView::Actions a;
        a.showSettings = [this] { calls << QStringLiteral("ayarlar"); };
        a.showPastePanel = [this] { calls << QStringLiteral("pano"); };
        a.capture = [this](Capture::Kind kind) { calls << QStringLiteral("yakala:") + Capture::kindText(kind); };
        a.showShelf = [this] { calls << QStringLiteral("raf"); };
        a.toast = [this](const QString& message, const QString& symbol) {
            calls << QStringLiteral("toast:%1|%2").arg(message, symbol);
        };
        a.quit = [this] { calls << QStringLiteral("quit"); };
        MenuView::setActions(a);
    }
    std::function<void()> close()
    {
        return [this] { calls << QStringLiteral("close"); };
    }
};

// The services a menu view stands on, each the test's own: a store on a
// fresh folder (with the history given), a shelf on a fake drag watcher,
// hot keys on a fake shortcut service and keep-awake on whatever power
// assertion and running applications the test installed.
struct Services {
    explicit Services(const QList<ClipItem>& history = {})
        : folder(QuilloTest::root() + QStringLiteral("/menuXXXXXX"))
    {
        if (!history.isEmpty())
            writeHistory(folder.path(), history);
        store = std::make_unique<ClipboardStore>(folder.path());
        shelf = std::make_unique<Shelf>(&watcher);
        hotkeys = std::make_unique<Hotkeys>(&center);
        keepAwake = std::make_unique<KeepAwake>();
    }
    ~Services()
    {
        if (keepAwake)
            keepAwake->turnOff();
    }

    std::unique_ptr<MenuView> makeView(Recorder& recorder)
    {
        recorder.install();
        return std::make_unique<MenuView>(recorder.close(), *store, *keepAwake, *shelf, *hotkeys);
    }

    QTemporaryDir folder;
    FakeDragWatcher watcher;
    FakeHotKeyCenter center;
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<Shelf> shelf;
    std::unique_ptr<Hotkeys> hotkeys;
    std::unique_ptr<KeepAwake> keepAwake;
};

} // namespace MenuTest
