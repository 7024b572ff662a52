/*
 * Builds the settings page for the clipboard history and ties its controls to a ClipboardStore.
 * The pause switch and the store follow each other through signals, the count is rewritten
 * whenever the store's items change, and the limit goes to the stored defaults rather than to the
 * store object. Plain clearing happens at once, while deleting everything first passes through a
 * confirmation box that answers by signal. The page uses the store it is given without owning it,
 * so the store has to outlive the page.
 */
#include "ui/ClipboardSettings.h"

#include "clipboard/ClipboardStore.h"
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "theme/Stepper.h"
#include "theme/Switch.h"
#include "theme/SymbolLabel.h"
#include "theme/Text.h"
#include "theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

ClipboardSettings::ClipboardSettings(QWidget* parent)
    : ClipboardSettings(ClipboardStore::shared(), parent)
{
}

// The pause state, the count and the clearing act on the given store, but the limit is read from
// the static ClipboardStore::limit() and written to the standard defaults whichever store is
// passed.
ClipboardSettings::ClipboardSettings(ClipboardStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("clipboardSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* privacy = new SymbolLabel(QStringLiteral("lock.shield.fill"),
                                    Tr::text("Geçmiş yalnızca bu bilgisayarda tutulur; hiçbir yere gönderilmez."),
                                    12.5, Theme::green(), QFont::Medium, this);
    privacy->setWordWrap(true);
    column->addWidget(privacy);
    column->addWidget(Theme::note(Tr::text("Şifre yöneticilerinden (KeePassXC, 1Password, Bitwarden…) ve “gizli” işaretli kopyalar hiç kaydedilmez."),
                                  11.5, this));

    m_pause = new Switch(Tr::text("Kaydı duraklat"), this);
    m_pause->setObjectName(QStringLiteral("pauseSwitch"));
    m_pause->setChecked(store.paused());
    // These two connections do not form a loop: clicked reports only the user's action, and the
    // setChecked called for pausedChanged emits toggled, not clicked.
    connect(m_pause, &Switch::clicked, &store, &ClipboardStore::setPaused);
    connect(&store, &ClipboardStore::pausedChanged, m_pause, &Switch::setChecked);
    column->addWidget(m_pause);

    m_limit = new Stepper(this);
    m_limit->setObjectName(QStringLiteral("limitStepper"));
    // The range has to come before the value: within the stepper's initial 0 to 99, a stored limit
    // of 500 would be cut to 99. Both are set before valueChanged is connected below, so building
    // the page writes nothing back, even when the stored number is clamped.
    m_limit->setRange(50, 5000);
    m_limit->setSingleStep(50);
    m_limit->setValue(ClipboardStore::limit());
    m_limit->setTitleFormat([](int value) { return Tr::f("En fazla %d öğe tut (sabitlenenler hariç)", {value}); });
    // Every step is stored at once; the store trims to it at its next copy.
    connect(m_limit, &Stepper::valueChanged, this,
            [](int value) { Defaults::standard().set(QStringLiteral("panoSinir"), qlonglong(value)); });
    column->addWidget(m_limit);

    m_count = Theme::label(QString(), 12, QFont::Normal, this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    Theme::setTextColor(m_count, Theme::secondary(m_count->palette()));
    column->addWidget(m_count);
    connect(&store, &ClipboardStore::itemsChanged, this, &ClipboardSettings::showCount);
    // The signal reports only later changes, so the first count is filled in by hand.
    showCount();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    m_clear = new QPushButton(Tr::text("Geçmişi Temizle"), this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    // This button acts without a question; the one that includes pinned items goes through
    // confirmDeleteAll.
    connect(m_clear, &QPushButton::clicked, this, [this] { m_store.clear(false); });
    m_deleteAll = new QPushButton(Tr::text("Sabitlenenler Dahil Hepsini Sil"), this);
    m_deleteAll->setObjectName(QStringLiteral("deleteAllButton"));
    {
        // Changing a copy of the button's own palette leaves its other colours as they were.
        QPalette p = m_deleteAll->palette();
        p.setColor(QPalette::ButtonText, Theme::red());
        m_deleteAll->setPalette(p);
    }
    connect(m_deleteAll, &QPushButton::clicked, this, &ClipboardSettings::confirmDeleteAll);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_deleteAll);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
}

QString ClipboardSettings::confirmText()
{
    return Tr::text("Hepsini Sil");
}

void ClipboardSettings::showCount()
{
    m_count->setText(Tr::f("Şu an %d öğe kayıtlı.", {qlonglong(m_store.items().size())}));
}

void ClipboardSettings::confirmDeleteAll()
{
    // A second press while the question is open brings that box forward instead of stacking
    // another. This relies on m_confirmation reading as null once the closed box has deleted
    // itself.
    if (m_confirmation) {
        m_confirmation->raise();
        return;
    }
    // Window-modal and without a loop of its own: the page stays live.
    auto* box = new QMessageBox(QMessageBox::Warning, window()->windowTitle(),
                                Tr::text("Sabitlenenler dahil tüm pano geçmişi silinsin mi?"), QMessageBox::NoButton,
                                this);
    box->setObjectName(QStringLiteral("deleteAllConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = box->addButton(confirmText(), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDeleteAll"));
    // Qt's own Cancel, in the interface language; without the icon that only
    // one of the two buttons would carry.
    box->addButton(QMessageBox::Cancel)->setIcon(QIcon());
    // Enter pressed by reflex lands on Cancel and deletes nothing.
    box->setDefaultButton(QMessageBox::Cancel);
    QPointer<QPushButton> confirmButton(confirm);
    // The clicked button is compared rather than the result code, since a custom button's result
    // has no standard meaning. Cancel, Escape and closing the box all fail the comparison and
    // leave the history alone. With the page as context, the connection ends when the page is
    // destroyed.
    connect(box, &QMessageBox::finished, this, [this, box, confirmButton] {
        if (confirmButton && box->clickedButton() == confirmButton.data())
            m_store.clear(true);
    });
    m_confirmation = box;
    // This returns at once; the answer arrives later through finished.
    box->open();
}
