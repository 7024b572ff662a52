/*
 * Builds a fixed-width column of cards once and then keeps it current: signals of the clipboard
 * store, the keep-awake service and the shelf lead to small refresh methods that read the service
 * again and update existing widgets. Static functions without widget state decide which entries,
 * symbols, texts and applications are shown. Clicks either change a service and leave the view
 * open, or run the close callback first and then an action from a table shared by all views.
 * Shortcut texts have no change signal here, so they are read again whenever the view is shown.
 * The clipboard rows and screenshot tiles paint themselves.
 */
#include "ui/MenuView.h"

#include "clipboard/ClipboardStore.h"
#include "keepawake/KeepAwake.h"
#include "language/Tr.h"
#include "shelf/Shelf.h"
#include "system/Hotkeys.h"
#include "theme/Button.h"
#include "theme/Card.h"
#include "theme/ElidedLabel.h"
#include "theme/IconBadge.h"
#include "theme/Switch.h"
#include "theme/SymbolPixmap.h"
#include "theme/Text.h"
#include "theme/Theme.h"
#include "updater/UpdateBanner.h"
#include "updater/Updater.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kMargin = 18;
constexpr int kColumnSpacing = 12;
// Longest caption a row lays out: far more than a row can show, and a
// history text of megabytes is never measured whole.
constexpr int kCaptionLimit = 300;

// The table is created on first use and shared by every view. The buttons look into it when
// clicked, so it may be filled after a view has been built.
MenuView::Actions& actionTable()
{
    static MenuView::Actions table;
    return table;
}

// Calling an empty std::function throws, so an action nobody has set is skipped here and its
// button simply does nothing more.
void run(const std::function<void()>& action)
{
    if (action)
        action();
}

// A text on one line is cut at a whole character, never between the two
// halves of a surrogate pair.
QString shortened(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    int cut = limit;
    // With a limit of 300 the last unit kept is number 299, counting from 0. If that is the first
    // half of a pair, the cut moves to 299 units and the whole character is dropped. The limit
    // must be at least 1 for this look back.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

// A thin layer of the text colour darkens a light background and lightens a dark one, so one rule
// serves both: 12 % while pressed, 6 % while hovered.
QColor hoverFill(const QPalette& palette, bool down)
{
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(down ? 0.12f : 0.06f);
    return c;
}

// The header's settings button: a symbol, no bezel until hovered.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(const QString& symbol, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the widget when the pointer enters or leaves; without it the fill
        // chosen by underMouse() could stay outdated.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            p.fillPath(path, hoverFill(palette(), isDown()));
        }
        QColor color = palette().color(QPalette::WindowText);
        color.setAlphaF(0.75f);
        const int side = 17;
        const QPixmap symbol = Theme::symbolPixmap(m_symbol, color, side, devicePixelRatioF());
        // Centred by whole-number division: (26 - 17) / 2 puts the symbol 4 px from the left and
        // the top.
        if (!symbol.isNull())
            p.drawPixmap((width() - side) / 2, (height() - side) / 2, symbol);
        if (hasFocus()) {
            QColor ring = Theme::blue();
            ring.setAlphaF(0.55f);
            // A pen 2 px wide covers 1 px on each side of its path. The path is inset by 1 px, so
            // the ring reaches the widget's edge without being clipped.
            p.setPen(QPen(ring, 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
    }

private:
    QString m_symbol;
};

} // namespace

void MenuView::setActions(Actions actions)
{
    // Replaces the table as a whole: an action left empty in the new one is off, even if the old
    // table had it.
    actionTable() = std::move(actions);
}

const MenuView::Actions& MenuView::actions()
{
    // This is a reference to the live table, so a later setActions shows through it. Code that
    // needs one fixed action must copy it.
    return actionTable();
}

// ---------------------------------------------------------------------------
// Pure parts

QList<ClipItem> MenuView::shownEntries(const QList<ClipItem>& items)
{
    // The head of the display order without building all of it: the pinned
    // entries in stored order, then, while room is left, the unpinned ones.
    QList<ClipItem> shown;
    // The room is checked before each append, so the list cannot grow past kShownEntries. If the
    // pinned entries alone fill it, no unpinned one is shown and the second loop stops at its
    // first item.
    for (const ClipItem& item : items) {
        if (shown.size() == kShownEntries)
            return shown;
        if (item.pinned)
            shown.append(item);
    }
    for (const ClipItem& item : items) {
        if (shown.size() == kShownEntries)
            break;
        if (!item.pinned)
            shown.append(item);
    }
    return shown;
}

QString MenuView::entrySymbol(const ClipItem& item)
{
    // Being pinned comes before the kind: a pinned image shows the pin, not the photo.
    if (item.pinned)
        return QStringLiteral("pin.fill");
    switch (item.kind) {
    case ClipItem::Kind::Text: return QStringLiteral("text.alignleft");
    case ClipItem::Kind::Image: return QStringLiteral("photo");
    case ClipItem::Kind::Files: return QStringLiteral("doc.on.doc");
    }
    // Reached only by a value outside the three kinds above, which is then shown as text.
    return QStringLiteral("text.alignleft");
}

QString MenuView::shelfCountText(int files)
{
    // A count of 3 gives the translated form of "3 dosya"; zero gives the word for empty instead
    // of a number.
    return files > 0 ? Tr::f("%d dosya", {qlonglong(files)}) : Tr::text("boş");
}

QString MenuView::shortcutText(const Hotkeys& hotkeys, uint32_t id, bool rightToLeft)
{
    // The binding is looked up on every call and not kept, so a changed shortcut appears the next
    // time refreshShortcuts runs.
    const auto [key, mods] = hotkeys.binding(id);
    const QString text = Hotkeys::describe(key, mods);
    if (!rightToLeft)
        return text;
    // "⇧⌘2" is symbols and a digit: right to left the bidi rules would show
    // it as "2⌘⇧". Marks on both sides keep it in key order.
    const QString mark = QStringLiteral("\u200E");
    return mark + text + mark;
}

QList<RunningApplication> MenuView::runningApps(const QList<RunningApplication>& applications, qint32 ownPid)
{
    // The sort key is worked out once per application and carried along, instead of being built
    // again in every comparison.
    struct Keyed {
        QList<uint> key;
        RunningApplication application;
    };
    QList<Keyed> keyed;
    keyed.reserve(applications.size());
    for (const RunningApplication& application : applications) {
        // This application is left out, so the menu does not offer to stay awake until the very
        // program that keeps it awake has quit.
        if (application.pid == ownPid)
            continue;
        // Canonical composition first, so "é" typed as e + U+0301 sorts as
        // "é"; then whole code points, so characters beyond the BMP do not
        // sort by their surrogate halves.
        keyed.append({application.name.normalized(QString::NormalizationForm_C).toUcs4(), application});
    }
    // Plain code point order, not a language's alphabet: "Zed" (U+005A) comes before "apple"
    // (U+0061), a name comes before its own extensions, and empty names come first. Equal names
    // keep the order they came in, because the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::lexicographical_compare(a.key.cbegin(), a.key.cend(), b.key.cbegin(), b.key.cend());
    });
    QList<RunningApplication> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.append(k.application);
    return out;
}

QList<RunningApplication> MenuView::runningApps()
{
    // Joins the pure overload with the live list and this process's id; the filtering and sorting
    // stay in a function that depends only on its arguments.
    return runningApps(RunningApplications::shared().list(), qint32(QCoreApplication::applicationPid()));
}

// ---------------------------------------------------------------------------
// The view

MenuView::MenuView(std::function<void()> close, ClipboardStore& store, KeepAwake& keepAwake, Shelf& shelf,
                   Hotkeys& hotkeys, QWidget* parent)
    : QWidget(parent)
    , m_close(std::move(close))
    , m_store(store)
    , m_keepAwake(keepAwake)
    , m_shelf(shelf)
    , m_hotkeys(hotkeys)
{
    // The services are QObjects and used in place, not copied, so all four must outlive the view:
    // signals, clicks and refreshes reach them for as long as it exists.
    setObjectName(QStringLiteral("menuView"));
    setFixedWidth(kWidth);
    // As tall as the content at that width (wrapped texts included): the
    // popover asks for that height and follows it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kColumnSpacing);

    column->addWidget(buildHeader());
    // The update banner: hidden, taking no space, while no update is offered.
    auto* banner = new UpdateBanner(Updater::shared(), this);
    banner->setObjectName(QStringLiteral("updateBanner"));
    column->addWidget(banner);
    column->addWidget(buildClipboardCard());
    column->addWidget(buildKeepAwakeCard());
    column->addWidget(buildScreenshotCard());
    column->addWidget(buildShelfCard());
    column->addWidget(buildFooter());
    // Like the rows and tiles, every control acts on a click without taking
    // the keyboard focus: the popover keeps its focus between openings, and a
    // ring left on the button last clicked would show again the next time.
    for (QAbstractButton* control : findChildren<QAbstractButton*>())
        control->setFocusPolicy(Qt::TabFocus);

    // Connected only after the cards are built, because the refresh methods use the labels, rows
    // and tiles which the build methods store in members.
    connect(&m_store, &ClipboardStore::itemsChanged, this, &MenuView::refreshEntries);
    connect(&m_store, &ClipboardStore::pausedChanged, this, &MenuView::refreshPause);
    connect(&m_keepAwake, &KeepAwake::modeChanged, this, &MenuView::refreshKeepAwake);
    // A tick changes only the remaining time: the status line, and only
    // while it can be seen (showing the view reads it afresh).
    connect(&m_keepAwake, &KeepAwake::nowChanged, this, [this] {
        if (isVisible())
            refreshStatus();
    });
    connect(&m_shelf, &Shelf::itemsChanged, this, &MenuView::refreshShelf);

    // The signals report later changes only, so the present state of each service is read once
    // here. Without this the rows, counts and captions would stay empty until something changed.
    refreshEntries();
    refreshPause();
    refreshKeepAwake();
    refreshShelf();
    refreshShortcuts();
}

// The returned layout has no parent yet, so the caller must put it into its card. titleKey is the
// untranslated text, marked by the caller and looked up here. With a non-null shortcut pointer,
// the caller gets back an empty label, which refreshShortcuts fills; a null pointer means a header
// without one.
QLayout* MenuView::cardHeader(const QString& symbol, const char* titleKey, const QColor& color, QLabel** shortcut)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new IconBadge(symbol, color, 22, this), 0, Qt::AlignVCenter);
    QLabel* title = Theme::label(Tr::text(titleKey), 13, QFont::DemiBold, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    row->addWidget(title, 0, Qt::AlignVCenter);
    if (shortcut) {
        *shortcut = Theme::label(QString(), 10.5, QFont::Normal, this);
        Theme::setTextColor(*shortcut, Theme::secondary((*shortcut)->palette()));
        row->addWidget(*shortcut, 0, Qt::AlignVCenter);
    }
    // The row keeps its items at their own widths, the shortcut text 8 px
    // after the title: the card's spare width goes after them.
    row->addStretch(1);
    return row;
}

QWidget* MenuView::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("menuHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new IconBadge(QStringLiteral("wrench.and.screwdriver.fill"), Theme::blue(), 28, header));
    // The product name is shown as it is, never translated.
    row->addWidget(Theme::label(QStringLiteral("Quillo"), 15, QFont::Bold, header));
    row->addStretch();
    auto* settings = new SymbolButton(QStringLiteral("gearshape"), header);
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setToolTip(Tr::text("Ayarlar"));
    settings->setAccessibleName(Tr::text("Ayarlar"));
    // The table is read at the click, not while the header is built, so the button follows
    // whatever action is set by then.
    connect(settings, &QAbstractButton::clicked, this, [this] { closeThen(actions().showSettings); });
    row->addWidget(settings);
    return header;
}

QWidget* MenuView::buildClipboardCard()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("clipboardCard"));
    card->addLayout(cardHeader(QStringLiteral("doc.on.clipboard.fill"), QT_TRANSLATE_NOOP("Quillo", "Pano Geçmişi"), Theme::blue(),
                               &m_clipboardShortcut));
    m_clipboardShortcut->setObjectName(QStringLiteral("clipboardShortcut"));

    // The rows are created once, as many as can be shown, and refreshEntries refills or hides
    // them. No row is deleted when the history changes, so a click handler's own row stays alive
    // while the store reports the change.
    for (int i = 0; i < kShownEntries; ++i) {
        auto* row = new MenuViewParts::EntryRow(card);
        row->setObjectName(QStringLiteral("entryRow%1").arg(i));
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            // A copy: the row is refilled while the entry moves to the top.
            const ClipItem item = row->entry();
            copyEntry(item);
        });
        card->contentLayout()->addWidget(row);
        m_rows.append(row);
    }
    m_emptyHistory = Theme::label(Tr::text("Henüz kopyalanan bir şey yok."), 12, QFont::Normal, card);
    m_emptyHistory->setObjectName(QStringLiteral("emptyHistory"));
    Theme::setTextColor(m_emptyHistory, Theme::secondary(m_emptyHistory->palette()));
    card->addWidget(m_emptyHistory);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    auto* showAll = new Button(Tr::text("Tümünü Göster"), Button::Size::Small, Button::Role::Bordered, card);
    showAll->setObjectName(QStringLiteral("showAllButton"));
    connect(showAll, &QPushButton::clicked, this, [this] { closeThen(actions().showPastePanel); });
    controls->addWidget(showAll);
    controls->addStretch();
    m_pause = new Switch(Tr::text("Duraklat"), card);
    m_pause->setObjectName(QStringLiteral("pauseSwitch"));
    m_pause->setSize(Switch::Size::Mini);
    m_pause->setFont(Theme::font(11.5));
    m_pause->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The switch has already flipped itself when this runs. Reading the store afterwards puts it
    // back if the store kept its old state, a case in which no pausedChanged need arrive.
    connect(m_pause, &QAbstractButton::clicked, this, [this](bool on) {
        m_store.setPaused(on);
        refreshPause();
    });
    controls->addWidget(m_pause);
    card->addLayout(controls);
    return card;
}

QWidget* MenuView::buildKeepAwakeCard()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("keepAwakeCard"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    // The mode's shortcut pointer is null: this card shows no shortcut text.
    top->addLayout(cardHeader(QStringLiteral("cup.and.saucer.fill"), QT_TRANSLATE_NOOP("Quillo", "Uyanık Tut"), Theme::orange(), nullptr));
    top->addStretch();
    m_keepAwakeSwitch = new Switch(card);
    m_keepAwakeSwitch->setObjectName(QStringLiteral("keepAwakeSwitch"));
    m_keepAwakeSwitch->setSize(Switch::Size::Small);
    // The switch has no caption of its own, so a screen reader needs the name given here.
    m_keepAwakeSwitch->setAccessibleName(Tr::text("Uyanık Tut"));
    // Listens to clicked and not to toggled: refreshKeepAwake calls setChecked, and with toggled a
    // timed mode started elsewhere would at once be replaced by the indefinite one.
    connect(m_keepAwakeSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        if (on)
            m_keepAwake.turnOnIndefinitely();
        else
            m_keepAwake.turnOff();
        // A mode that could not be taken leaves the switch where the mode is.
        refreshKeepAwake();
    });
    top->addWidget(m_keepAwakeSwitch, 0, Qt::AlignVCenter);
    card->addLayout(top);

    m_status = new ElidedLabel(QString(), Qt::ElideRight, card);
    m_status->setObjectName(QStringLiteral("keepAwakeStatus"));
    m_status->setFont(Theme::font(11.5));
    card->addWidget(m_status);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(6);
    auto* fifteen = new Button(Tr::text("15 dk"), Button::Size::Small, Button::Role::Bordered, card);
    fifteen->setObjectName(QStringLiteral("fifteenMinutesButton"));
    // turnOn takes minutes: 15 here and 60 for the hour below. Neither button closes the view;
    // modeChanged brings the switch and the status line up to date.
    connect(fifteen, &QPushButton::clicked, this, [this] { m_keepAwake.turnOn(15); });
    auto* hour = new Button(Tr::text("1 saat"), Button::Size::Small, Button::Role::Bordered, card);
    hour->setObjectName(QStringLiteral("oneHourButton"));
    connect(hour, &QPushButton::clicked, this, [this] { m_keepAwake.turnOn(60); });
    auto* conditional = new Button(Tr::text("Koşullu"), Button::Size::Small, Button::Role::Borderless, card);
    conditional->setObjectName(QStringLiteral("conditionalButton"));
    m_conditionalMenu = new QMenu(this);
    m_conditionalMenu->setObjectName(QStringLiteral("conditionalMenu"));
    conditional->setPopupMenu(m_conditionalMenu);
    // The menu object is kept, but its content is made anew each time it is about to open, so it
    // lists the applications running at that moment.
    connect(conditional, &Button::menuAboutToOpen, this, &MenuView::fillConditionalMenu);
    controls->addWidget(fifteen);
    controls->addWidget(hour);
    controls->addWidget(conditional);
    controls->addStretch();
    card->addLayout(controls);
    return card;
}

void MenuView::fillConditionalMenu()
{
    QMenu* menu = m_conditionalMenu;
    // Clearing also deletes the actions the menu owns, and their connections with them, so entries
    // of an earlier opening do not pile up.
    menu->clear();
    menu->addAction(Tr::text("İndirmeler bitene kadar"), this, [this] { m_keepAwake.turnOnUntilDownloads(); });
    menu->addSeparator();
    for (const RunningApplication& application : runningApps()) {
        // An application without a name still gets a line, titled with a question mark in place of
        // the name.
        const QString name = application.name.isEmpty() ? QStringLiteral("?") : application.name;
        QString title = Tr::f("%@ kapanana kadar", {name});
        // A menu title reads "&" as a mnemonic marker.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The application is captured by value, since the list it comes from is gone once the loop
        // ends, long before the action is chosen.
        menu->addAction(title, this, [this, application] { m_keepAwake.turnOnUntilQuit(application); });
    }
}

QWidget* MenuView::buildScreenshotCard()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("screenshotCard"));
    card->addLayout(cardHeader(QStringLiteral("camera.viewfinder"), QT_TRANSLATE_NOOP("Quillo", "Ekran Görüntüsü"), Theme::turquoise(), nullptr));
    auto* tiles = new QHBoxLayout;
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(8);
    // Each line describes one tile. The slot is the address of the member that receives the tile,
    // so refreshShortcuts can later reach it by name.
    struct Tile {
        const char* symbol;
        const char* title;
        const char* name;
        Capture::Kind kind;
        MenuViewParts::ShotTile** slot;
    };
    const Tile table[] = {
        {"rectangle.dashed", QT_TRANSLATE_NOOP("Quillo", "Alan"), "areaTile", Capture::Kind::Area, &m_areaTile},
        {"macwindow", QT_TRANSLATE_NOOP("Quillo", "Pencere"), "windowTile", Capture::Kind::Window, &m_windowTile},
        {"display", QT_TRANSLATE_NOOP("Quillo", "Tam Ekran"), "fullTile", Capture::Kind::Full, &m_fullTile},
    };
    for (const Tile& t : table) {
        auto* tile = new MenuViewParts::ShotTile(QString::fromLatin1(t.symbol), Tr::text(t.title), card);
        tile->setObjectName(QString::fromLatin1(t.name));
        // Copied out because the table is local to this method, while the click handler lives on
        // with the tile.
        const Capture::Kind kind = t.kind;
        connect(tile, &QAbstractButton::clicked, this, [this, kind] {
            // The inner function looks up the capture action only when it runs, after the close
            // callback. It captures just the kind, so it does not need the view itself.
            closeThen([kind] {
                if (const auto& capture = actions().capture)
                    capture(kind);
            });
        });
        // Equal stretch factors let the three tiles share the card's width evenly.
        tiles->addWidget(tile, 1);
        *t.slot = tile;
    }
    card->addLayout(tiles);
    return card;
}

QWidget* MenuView::buildShelfCard()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("shelfCard"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(cardHeader(QStringLiteral("tray.full.fill"), QT_TRANSLATE_NOOP("Quillo", "Dosya Rafı"), Theme::green(), &m_shelfShortcut));
    m_shelfShortcut->setObjectName(QStringLiteral("shelfShortcut"));
    top->addStretch();
    m_shelfCount = Theme::label(QString(), 11.5, QFont::Normal, card);
    m_shelfCount->setObjectName(QStringLiteral("shelfCount"));
    Theme::setTextColor(m_shelfCount, Theme::secondary(m_shelfCount->palette()));
    top->addWidget(m_shelfCount, 0, Qt::AlignVCenter);
    card->addLayout(top);

    // Created without a caption, because the text depends on the shelf; refreshShelf sets it.
    m_shelfButton = new Button(QString(), Button::Size::Small, Button::Role::Bordered, card);
    m_shelfButton->setObjectName(QStringLiteral("shelfButton"));
    connect(m_shelfButton, &QPushButton::clicked, this, [this] { closeThen(actions().showShelf); });
    card->addWidget(m_shelfButton);
    return card;
}

QWidget* MenuView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    auto* quit = new Button(Tr::text("Çık"), Button::Size::Small, Button::Role::Bordered, footer);
    quit->setObjectName(QStringLiteral("quitButton"));
    // Quitting does not close the popover first: the application ends.
    connect(quit, &QPushButton::clicked, this, [] { run(actions().quit); });
    row->addWidget(quit);
    return footer;
}

// ---------------------------------------------------------------------------
// Keeping up with the services

void MenuView::refreshEntries()
{
    // The list is at most as long as m_rows, as both are bounded by kShownEntries. With two
    // entries, rows 0 and 1 are filled and shown and the rest hidden; with none, only the
    // empty-history text remains.
    const QList<ClipItem> shown = shownEntries(m_store.items());
    for (int i = 0; i < m_rows.size(); ++i) {
        MenuViewParts::EntryRow* row = m_rows.at(i);
        if (i < shown.size()) {
            row->setEntry(shown.at(i));
            row->show();
        } else {
            // A hidden row gives up its place in the layout, so the card shrinks. It keeps its old
            // entry, which cannot be clicked until the row is filled and shown again.
            row->hide();
        }
    }
    m_emptyHistory->setVisible(shown.isEmpty());
}

void MenuView::refreshPause()
{
    m_pause->setChecked(m_store.paused());
}

void MenuView::refreshKeepAwake()
{
    m_keepAwakeSwitch->setChecked(m_keepAwake.isOn());
    refreshStatus();
}

void MenuView::refreshStatus()
{
    const bool on = m_keepAwake.isOn();
    const QColor color = on ? Theme::green() : Theme::secondary(palette());
    // Every tick of a visible view comes through here. The comparison leaves the colour alone
    // while it is right, so usually only the text changes.
    if (m_status->palette().color(QPalette::WindowText) != color)
        Theme::setTextColor(m_status, color);
    m_status->setText(m_keepAwake.statusText());
}

void MenuView::refreshShelf()
{
    const int files = int(m_shelf.items().size());
    m_shelfCount->setText(shelfCountText(files));
    m_shelfButton->setText(files > 0 ? Tr::text("Rafı Aç") : Tr::text("Rafı Göster"));
    // The two captions differ in length, so the layout is told to ask for the button's size again.
    m_shelfButton->updateGeometry();
}

void MenuView::refreshShortcuts()
{
    // The direction decides whether the texts need direction marks, so changeEvent calls this
    // again when it changes.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_clipboardShortcut->setText(shortcutText(m_hotkeys, Hotkeys::kPastePanel, rtl));
    m_areaTile->setShortcut(shortcutText(m_hotkeys, Hotkeys::kAreaCapture, rtl));
    m_windowTile->setShortcut(shortcutText(m_hotkeys, Hotkeys::kWindowCapture, rtl));
    m_fullTile->setShortcut(shortcutText(m_hotkeys, Hotkeys::kFullCapture, rtl));
    m_shelfShortcut->setText(shortcutText(m_hotkeys, Hotkeys::kShelf, rtl));
}

void MenuView::showEvent(QShowEvent* event)
{
    // Catches up on what is not followed while hidden: shortcuts, which have no signal here, and
    // the remaining time, whose ticks are ignored. The entries, pause, mode and shelf need
    // nothing, as their signals are handled in a hidden view too.
    refreshShortcuts();
    refreshStatus();
    QWidget::showEvent(event);
}

void MenuView::changeEvent(QEvent* event)
{
    // The shortcut texts hold marks that depend on the direction, and the status colour is derived
    // from the palette; both would be outdated after such a change.
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshShortcuts();
    else if (event->type() == QEvent::PaletteChange)
        refreshStatus();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Actions

void MenuView::closeThen(const std::function<void()>& action)
{
    // The action is copied first: closing may run code that fills the table anew.
    const std::function<void()> then = action;
    // Closing comes first, so the action starts after the close callback has returned. From then
    // on only the local copy is used, no member of the view.
    run(m_close);
    run(then);
}

void MenuView::copyEntry(const ClipItem& item)
{
    // The copy is made before closing and its result kept, because the message depends on it. The
    // view closes in either case, and any failure is reported as a missing image file.
    const bool copied = m_store.copyToPasteboard(item);
    run(m_close);
    // Looked up after closing, so a table filled anew by the close callback is the one used.
    // Without a toast action the copy is silent.
    if (const auto& toast = actions().toast) {
        if (copied)
            toast(Tr::text("Panoya kopyalandı"), QStringLiteral("checkmark.circle.fill"));
        else
            toast(Tr::text("Resim dosyası bulunamadı; hiçbir şey kopyalanmadı."),
                  QStringLiteral("exclamationmark.triangle.fill"));
    }
}

// ---------------------------------------------------------------------------
// Rows and tiles

namespace MenuViewParts {

namespace {
constexpr int kIconBox = 16;
constexpr int kIconSize = 13;
constexpr int kRowGap = 8;
} // namespace

EntryRow::EntryRow(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFont(Theme::font(12.5));
    // The row stretches with the card's width, but its height is held at the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EntryRow::setEntry(const ClipItem& item)
{
    // The whole entry is kept for copying; only the caption made from it below is shortened.
    m_item = item;
    m_symbol = MenuView::entrySymbol(item);
    const QString caption = shortened(item.title(), kCaptionLimit);
    setText(caption);
    setAccessibleName(caption);
    update();
}

QSize EntryRow::sizeHint() const
{
    // The height fits the taller of icon box and text line plus 4 px: a font 15 px high gives 16 +
    // 4 = 20, one of 19 px gives 23.
    return QSize(200, qMax(kIconBox, fontMetrics().height()) + 4);
}

QSize EntryRow::minimumSizeHint() const
{
    // At 48 px the row can become far narrower than its caption, which paintEvent then elides, so
    // a long text does not force the view wider.
    return QSize(kIconBox * 3, sizeHint().height());
}

void EntryRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(path, hoverFill(palette(), isDown()));
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The box is given for left to right and mirrored when needed: in a row 300 px wide it starts
    // at 0, or at 284 from right to left.
    const QRect iconBox = QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, kIconBox, height()));
    const QColor iconColor = m_item.pinned ? Theme::orange() : Theme::secondary(palette());
    const QPixmap icon = Theme::symbolPixmap(m_symbol, iconColor, kIconSize, devicePixelRatioF());
    if (!icon.isNull())
        p.drawPixmap(iconBox.left() + (kIconBox - kIconSize) / 2, (height() - kIconSize) / 2, icon);

    // The text gets what the icon box leaves. From left to right the box ends at pixel 15, as
    // QRect::right() is the last pixel inside, so the text starts at 15 + 1 + 8 = 24.
    QRect textRect = rect();
    if (rtl)
        textRect.setRight(iconBox.left() - kRowGap);
    else
        textRect.setLeft(iconBox.right() + 1 + kRowGap);
    p.setPen(palette().color(QPalette::WindowText));
    // A caption is the user's own text: it runs in its own direction (a web
    // address stays one left-to-right run under an Arabic interface), while
    // the row keeps the interface's side.
    const bool captionRtl = text().isRightToLeft();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
    p.setLayoutDirection(captionRtl ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute keeps the side chosen here. Without it Qt would swap left and right under a
    // right-to-left painter, and an Arabic caption in a left-to-right interface would jump to the
    // far end of the row.
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
               shown);
    p.setLayoutDirection(layoutDirection());

    if (hasFocus()) {
        QColor ring = Theme::blue();
        ring.setAlphaF(0.55f);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

namespace {
constexpr int kTileInset = 8;
constexpr int kTileSpacing = 4;
constexpr int kTileSymbol = 17;
constexpr qreal kTileRadius = 10;

// sizeHint and paintEvent both take their fonts from these two functions, so the height asked for
// matches the lines that are drawn.
QFont tileTitleFont() { return Theme::font(11.5, QFont::Medium); }
QFont tileShortcutFont() { return Theme::font(9.5); }
} // namespace

ShotTile::ShotTile(const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShotTile::setShortcut(const QString& text)
{
    // An unchanged text, such as at most openings of the view, costs no repaint.
    if (m_shortcut == text)
        return;
    m_shortcut = text;
    // The tooltip holds the full text, as the painted line may be elided in a narrow tile. A
    // repaint is enough after it, because the size hint does not depend on the shortcut.
    setToolTip(text);
    update();
}

QSize ShotTile::sizeHint() const
{
    const QFontMetrics title(tileTitleFont());
    const QFontMetrics shortcut(tileShortcutFont());
    // The fixed parts add up to 8 + 17 + 4 + 4 + 8 = 41 px. With a title line of 15 px and a
    // shortcut line of 12 px the tile is 68 px high. paintEvent steps through the same sum, so a
    // change here must be made there too.
    const int height = kTileInset + kTileSymbol + kTileSpacing + title.height() + kTileSpacing + shortcut.height()
        + kTileInset;
    // A title 70 px wide asks for 82 px: 4 px on each side for the inset used when painting, and 4
    // px to spare.
    return QSize(qMax(60, title.horizontalAdvance(text()) + 12), height);
}

QSize ShotTile::minimumSizeHint() const
{
    return QSize(40, sizeHint().height());
}

void ShotTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::turquoise();
    // Pressed is tested before hovered, since the pointer is normally over a tile that is being
    // pressed.
    fill.setAlphaF(isDown() ? 0.24f : underMouse() ? 0.18f : 0.12f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    p.fillPath(path, fill);

    // This local name hides the button's text() method, so the title is read through this->text()
    // further down.
    const QColor text = palette().color(QPalette::WindowText);
    int y = kTileInset;
    const QPixmap symbol = Theme::symbolPixmap(m_symbol, text, kTileSymbol, devicePixelRatioF());
    if (!symbol.isNull())
        p.drawPixmap((width() - kTileSymbol) / 2, y, symbol);
    // Moves on even when there was no symbol to draw, so the title keeps its place. With the
    // numbers above, the title starts at 8 + 17 + 4 = 29 and the shortcut at 29 + 15 + 4 = 48.
    y += kTileSymbol + kTileSpacing;

    const QRect inner = rect().adjusted(4, 0, -4, 0);
    const QFont titleFont = tileTitleFont();
    const QFontMetrics titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(text);
    p.drawText(QRect(inner.left(), y, inner.width(), titleMetrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
               titleMetrics.elidedText(this->text(), Qt::ElideRight, inner.width()));
    y += titleMetrics.height() + kTileSpacing;

    const QFont shortcutFont = tileShortcutFont();
    const QFontMetrics shortcutMetrics(shortcutFont);
    p.setFont(shortcutFont);
    p.setPen(Theme::secondary(palette()));
    // No shortcut: the line stays, empty, so that all tiles are as tall.
    p.drawText(QRect(inner.left(), y, inner.width(), shortcutMetrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
               shortcutMetrics.elidedText(m_shortcut, Qt::ElideRight, inner.width()));

    if (hasFocus()) {
        QColor ring = Theme::blue();
        ring.setAlphaF(0.6f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 px with a radius smaller by the same 1 px, so the ring runs parallel to the
        // tile's rounded corners. It is painted last, on top of the fill.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kTileRadius - 1, kTileRadius - 1);
    }
}

} // namespace MenuViewParts
