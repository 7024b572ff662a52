// The menu view in the tray popover on a real X display, clicked through
// the X server: the keep-awake menu lists the other programs' regular
// windows only, choosing one keeps the popover open, a history row reaches
// the clipboard other programs read, and the popover follows its content.
#include "MenuFixture.h"

#include "platform/StatusItem.h"
#include "support/FakePowerAssertion.h"
#include "theme/Button.h"
#include "theme/ElidedLabel.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QProcess>
#include <QScreen>
#include <memory>

using namespace MenuTest;
using Kind = KeepAwake::Mode::Kind;

namespace {

// A click through the X server, as a user's.
void clickAt(const QPoint& global)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

void clickOn(QWidget* widget, const QPoint& local)
{
    clickAt(widget->mapToGlobal(local));
}

// One helper process with windows of the given kinds; its pid once ready.
struct Client {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    qint32 pid = 0;

    explicit Client(const QStringList& windows)
    {
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(QUILLO_TEST_DATA "/helper_clients.py")} + windows);
        if (!process->waitForStarted(5000))
            return;
        QTRY_VERIFY_WITH_TIMEOUT(process->canReadLine(), 10000);
        const QList<QByteArray> line = process->readLine().trimmed().split(' ');
        if (line.size() == 2 && line.at(0) == "ready")
            pid = line.at(1).toInt();
    }
    void quit() { process->closeWriteChannel(); }
    ~Client()
    {
        process->closeWriteChannel();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
};

// A copy as another program would offer it.
class TextSnapshot : public Pasteboard::Snapshot {
public:
    explicit TextSnapshot(const QString& text) : m_text(text) {}
    QStringList formats() override { return {QStringLiteral("text/plain")}; }
    QByteArray data(const QString& format) override
    {
        return format == QLatin1String("text/plain") ? m_text.toUtf8() : QByteArray();
    }

private:
    QString m_text;
};

QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    if (!xclip.waitForStarted(2000))
        return {};
    // Our own process owns the clipboard: keep answering while xclip asks.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 5000))
        return QStringLiteral("(xclip did not finish)");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

class MenuViewX11Test : public QObject {
    Q_OBJECT

    ScopedFakePowerAssertion m_power;
    Recorder m_recorder;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<StatusItem> m_item;
    MenuView* m_view = nullptr;

    void openPopover(const QList<ClipItem>& history = {})
    {
        m_services = std::make_unique<Services>(history);
        m_item = std::make_unique<StatusItem>();
        m_item->setSymbol(QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("Quillo"));
        m_recorder.install();
        // Closing records itself and hides the popover, as the delegate's does.
        m_view = new MenuView(
            [this] {
                m_recorder.calls << QStringLiteral("close");
                m_item->closePopover();
            },
            *m_services->store, *m_services->keepAwake, *m_services->shelf, *m_services->hotkeys);
        m_item->setPopoverContent(m_view);
        m_item->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_item->geometry().isValid(), 10000);
        m_item->togglePopover();
        QVERIFY(QTest::qWaitForWindowExposed(m_item->popover()));
    }

private slots:
    void cleanup()
    {
        m_item.reset();
        m_view = nullptr;
        m_services.reset();
        MenuView::setActions({});
        m_recorder = Recorder();
    }

    // Only programs with a regular window are offered, each by its first
    // such window; docks, windows kept off the task bar and this process
    // are not. Choosing one keeps the popover open and the status names it;
    // when that program ends, keep-awake ends with it.
    void conditionalMenuListsRegularPrograms()
    {
        Client normal({"NormalApp:normal"});
        Client skipped({"SkipApp:normal:skip"});
        Client dock({"DockApp:dock"});
        Client dockThenNormal({"Panelim:dock", "Sonraki:normal"});
        Client untyped({"Untyped:none"});
        for (const Client* c : {&normal, &skipped, &dock, &dockThenNormal, &untyped})
            QVERIFY(c->pid > 0);
        auto pids = [] {
            QList<qint32> out;
            for (const RunningApplication& app : MenuView::runningApps())
                out << app.pid;
            return out;
        };
        QTRY_VERIFY_WITH_TIMEOUT(pids().contains(normal.pid) && pids().contains(dockThenNormal.pid)
                                     && pids().contains(untyped.pid),
                                 10000);

        openPopover();
        QWidget* popover = m_item->popover();
        auto* button = m_view->findChild<Button*>(QStringLiteral("conditionalButton"));
        clickOn(button, button->rect().center());
        QMenu* menu = m_view->conditionalMenu();
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList titles;
        for (QAction* action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
        QCOMPARE(titles, (QStringList{"İndirmeler bitene kadar", "—", "NormalApp kapanana kadar",
                                      "Sonraki kapanana kadar", "Untyped kapanana kadar"}));

        clickOn(menu, menu->actionGeometry(menu->actions().at(2)).center());
        QTRY_COMPARE_WITH_TIMEOUT(m_services->keepAwake->mode().kind(), Kind::UntilAppQuits, 5000);
        QCOMPARE(m_services->keepAwake->mode().pid(), normal.pid);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(popover->isVisible());
        auto* status = m_view->findChild<ElidedLabel*>(QStringLiteral("keepAwakeStatus"));
        QCOMPARE(status->text(), QStringLiteral("NormalApp kapanana kadar"));
        QVERIFY(m_recorder.calls.isEmpty());

        normal.quit();
        QTRY_COMPARE_WITH_TIMEOUT(m_services->keepAwake->mode().kind(), Kind::Off, 5000);
        QCOMPARE(status->text(), QStringLiteral("Kapalı"));
    }

    // A program with an installed desktop entry is offered by the entry's
    // name in the user's language, as the desktop's menus name it.
    void programsAreNamedByTheirDesktopEntry()
    {
        const QString folder = QuilloTest::root() + QStringLiteral("/home/.local/share/applications");
        QVERIFY(QDir().mkpath(folder));
        QFile entry(folder + QStringLiteral("/yerelapp.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Local App\nName[tr]=Yerel Uygulama\nExec=true\n");
        entry.close();
        const QByteArray language = qgetenv("LANGUAGE");
        qputenv("LANGUAGE", "tr_TR");
        Client client({"YerelApp:normal"});
        QVERIFY(client.pid > 0);
        auto nameOf = [&] {
            for (const RunningApplication& app : MenuView::runningApps())
                if (app.pid == client.pid)
                    return app.name;
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(nameOf(), QStringLiteral("Yerel Uygulama"), 10000);
        qputenv("LANGUAGE", "de");
        QCOMPARE(nameOf(), QStringLiteral("Local App"));
        qputenv("LANGUAGE", language);
        entry.remove();
    }

    // A click on a text row puts the text on the clipboard that other
    // programs read, closes the popover and confirms.
    void rowTextReachesTheClipboard()
    {
        const QString text = QStringLiteral("Toplantı Perşembe 14.00'te — öğretmenler odası");
        openPopover({textEntry(text)});
        m_recorder.calls.clear();
        auto* row = m_view->findChild<QWidget*>(QStringLiteral("entryRow0"));
        QVERIFY(row->isVisible());
        clickOn(row, row->rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.calls,
                                  (QStringList{"close", "toast:Panoya kopyalandı|checkmark.circle.fill"}), 5000);
        QVERIFY(!m_item->isPopoverShown());
        QCOMPARE(clipboardText(), text);
    }

    // While open, the popover grows and shrinks with its content and keeps
    // its place under the tray icon.
    void popoverFollowsItsContent()
    {
        openPopover();
        QWidget* popover = m_item->popover();
        QCOMPARE(popover->width(), MenuView::kWidth);
        QTRY_VERIFY(popover->isVisible());
        const QRect before = popover->geometry();
        for (const char* text : {"bir", "iki", "üç"}) {
            TextSnapshot copy(QString::fromUtf8(text));
            QVERIFY(m_services->store->capture(copy));
        }
        QTRY_VERIFY_WITH_TIMEOUT(popover->height() > before.height(), 5000);
        QCOMPARE(popover->geometry().topLeft(), before.topLeft());
        QCOMPARE(popover->height(), m_view->hasHeightForWidth() ? m_view->heightForWidth(MenuView::kWidth)
                                                                : m_view->sizeHint().height());
        QCOMPARE(popover->width(), MenuView::kWidth);

        m_services->store->clear(true);
        QTRY_COMPARE_WITH_TIMEOUT(popover->geometry(), before, 5000);
    }

    // Content taller than the screen: the popover is as tall as the screen's
    // free area and its content scrolls, the bottom of it within reach; once
    // the content is short again, so is the popover, without a scroll bar.
    void tallContentScrollsWithinTheScreen()
    {
        StatusItem item;
        item.setSymbol(QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("Quillo"));
        auto* content = new QWidget;
        content->setMinimumSize(MenuView::kWidth, 3000);
        auto* bottom = new QPushButton(QStringLiteral("bottom"), content);
        bottom->setGeometry(10, 2960, 100, 30);
        item.setPopoverContent(content);
        item.show();
        QTRY_VERIFY_WITH_TIMEOUT(item.geometry().isValid(), 10000);
        item.togglePopover();
        QWidget* popover = item.popover();
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        const QRect area = popover->screen()->availableGeometry();
        QCOMPARE(popover->height(), area.height());
        QVERIFY(area.contains(popover->geometry()));
        auto* scroller = popover->findChild<QScrollArea*>();
        QVERIFY(scroller);
        QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
        QCOMPARE(content->width(), MenuView::kWidth);
        scroller->ensureWidgetVisible(bottom);
        QVERIFY(QRect(QPoint(), popover->size()).contains(QRect(bottom->mapTo(popover, QPoint()), bottom->size())));

        content->setMinimumSize(MenuView::kWidth, 200);
        content->setMaximumHeight(200);
        QTRY_COMPARE_WITH_TIMEOUT(popover->size(), QSize(MenuView::kWidth, 200), 5000);
        QTRY_VERIFY(!scroller->verticalScrollBar()->isVisible());
    }
};

QUILLO_TEST_MAIN(MenuViewX11Test)
#include "test_menuview_x11.moc"
