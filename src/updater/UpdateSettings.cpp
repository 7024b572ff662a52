/*
 * Builds the settings page for updates and keeps it in step with the Updater. The constructor lays
 * the widgets out once with their texts empty, connects them, and ends in refresh(), which fills
 * them. From then on the updater's stateChanged and lastCheckChanged signals, a show event and a
 * layout direction change lead back to refresh(), so what is displayed is derived from the
 * updater's current values. Clicks go the other way: they call the updater and leave the page
 * alone until its signals return. The note labels are the one part created and deleted later on,
 * when a different release is offered.
 */
#include "updater/UpdateSettings.h"

#include "language/Tr.h"
#include "platform/MainThread.h"
#include "theme/IconBadge.h"
#include "theme/Switch.h"
#include "theme/Text.h"
#include "theme/Theme.h"
#include "updater/UpdateBuild.h"
#include "updater/UpdateViewParts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace UpdateViewParts;

namespace {

// Passed to the status card's Panel as its fill, so it runs at each paint with the palette of that
// moment. A colour computed once in the constructor would stay behind when the palette changes.
QColor textTint(const QPalette& palette)
{
    return tinted(palette.color(QPalette::WindowText), 0.05);
}

// A date as the locale abbreviates it: its long form without the weekday and
// with the month's short name ("1 May 2024", "May 1, 2024", "2024年5月1日").
QString abbreviatedDate(const QLocale& locale, const QDate& date)
{
    // Takes the weekday together with a following Latin or Arabic comma and the spaces around it.
    // The single space put in its place keeps the neighbours apart when the weekday stands in the
    // middle, and trimmed() drops it at either end. For example, "dddd, MMMM d, yyyy" becomes "
    // MMMM d, yyyy", then " MMM d, yyyy", and yields "May 1, 2024".
    static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,\u060C]?\\s*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(weekday, QStringLiteral(" "));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

} // namespace

UpdateSettings::UpdateSettings(Updater& updater, QWidget* parent)
    : QWidget(parent)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("updateSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // 1. The status card.
    auto* card = new Panel(Qt::Horizontal, 12, 10, 12, textTint, this);
    card->box()->addWidget(new IconBadge(QStringLiteral("arrow.triangle.2.circlepath"), Theme::turquoise(), 30, card), 0,
                           Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = Theme::label({}, 13, QFont::DemiBold, card);
    texts->addWidget(m_title);
    m_status = Theme::label({}, 11.5, QFont::Normal, card);
    m_status->setWordWrap(true);
    Theme::setTextColor(m_status, Theme::secondary(m_status->palette()));
    texts->addWidget(m_status);
    // The stretch of 1 gives the texts all the spare width, which lets the status wrap while the
    // icon and the button keep their own size.
    card->box()->addLayout(texts, 1);
    m_check = button(Tr::text("Şimdi Denetle"), false, card);
    card->box()->addWidget(m_check, 0, Qt::AlignVCenter);
    column->addWidget(card);

    // 2. The new version, while one is offered.
    auto* block = new Panel(Qt::Vertical, 6, 10, 12, [](const QPalette&) { return tinted(Theme::turquoise(), 0.08); },
                            this);
    m_newVersionTitle = Theme::label({}, 13, QFont::DemiBold, block);
    block->box()->addWidget(m_newVersionTitle);
    // The notes have a container and layout of their own, so refresh() can replace them without
    // disturbing the title above or the button below.
    m_notes = new QWidget(block);
    auto* notes = new QVBoxLayout(m_notes);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(6);
    block->box()->addWidget(m_notes);
    block->box()->addSpacing(4);
    m_install = prominentButton(Tr::text("Şimdi Güncelle"), false, block);
    block->box()->addWidget(m_install, 0, Qt::AlignLeading);
    m_newVersion = block;
    column->addWidget(block);

    // 3. Automatic checks.
    m_autoCheck = new Switch(Tr::text("Güncellemeleri kendiliğinden denetle"), this);
    m_autoCheck->setSize(Switch::Size::Small);
    m_autoCheck->setTint(Theme::blue());
    column->addWidget(m_autoCheck);

    // 4. What the checks do.
    column->addWidget(Theme::note(
        Tr::f("Açılışta ve 6 saatte bir %@'deki imzalı sürüm bilgisine bakılır. Yeni sürüm yalnızca sen “Güncelle” dediğinde indirilir; imzası ve özeti doğrulanmadan kurulmaz.",
              {UpdateBuild::host()}),
        11.5, this));

    // 5. The rest of the page stays empty below.
    column->addStretch(1);

    // The posted calls run on a later turn of the event loop, when the page or the updater may be
    // gone. They therefore hold a QPointer, which turns null with the updater, and not the page's
    // `this`.
    QPointer<Updater> target(&m_updater);
    connect(m_check, &QPushButton::clicked, this, [target] {
        MainThread::post([target] {
            // True marks the check as asked for by the user: a failure is then reported in the
            // status line, where an automatic check would fall back to Idle.
            if (target)
                target->check(true);
        });
    });
    connect(m_install, &QPushButton::clicked, this, [target] {
        MainThread::post([target] {
            if (target)
                target->install();
        });
    });
    connect(m_autoCheck, &Switch::clicked, this, [this](bool on) { m_updater.setAutoCheck(on); });
    connect(&m_updater, &Updater::stateChanged, this, &UpdateSettings::refresh);
    connect(&m_updater, &Updater::lastCheckChanged, this, &UpdateSettings::refresh);
    m_autoCheck->setChecked(m_updater.autoCheck());
    refresh();
}

// Static and fed only by its arguments, so a text can be had for any state without a page or an
// updater. The time of the last check matters in Idle alone; the other states describe themselves.
QString UpdateSettings::statusText(const Updater::State& state, const std::optional<QDateTime>& lastCheck)
{
    using Kind = Updater::State::Kind;
    switch (state.kind()) {
    case Kind::Idle: {
        if (!lastCheck)
            return Tr::text("Henüz denetlenmedi.");
        const QLocale locale = Tr::locale();
        // The updater records the time in UTC. It is converted once, before the split into date
        // and time, so both halves belong to the same local day.
        const QDateTime local = lastCheck->toLocalTime();
        return Tr::text("Son denetim:") + QLatin1Char(' ') + abbreviatedDate(locale, local.date()) + QLatin1Char(' ')
            + locale.toString(local.time(), QLocale::ShortFormat);
    }
    case Kind::Checking:
        return Tr::text("Denetleniyor…");
    case Kind::UpToDate:
        return Tr::text("En güncel sürümü kullanıyorsun.");
    case Kind::Available:
        return Tr::f("Yeni sürüm var: %@", {state.release().surum});
    case Kind::Downloading: {
        // A fraction that is NaN or infinite counts as 0 and the rest is held within 0 to 1.
        // Truncating keeps 100 for a finished download: 0.567 shows 56 and 0.999 shows 99.
        const double fraction = std::isfinite(state.fraction()) ? std::clamp(state.fraction(), 0.0, 1.0) : 0.0;
        return Tr::f("İndiriliyor… %%%d", {qint64(std::trunc(fraction * 100))});
    }
    case Kind::Installing:
        return Tr::text("Kuruluyor…");
    case Kind::Failed:
        return state.message();
    }
    return {};
}

QString UpdateSettings::statusText() const
{
    return statusText(m_updater.state(), m_updater.lastCheck());
}

QStringList UpdateSettings::noteLines() const
{
    QStringList out;
    for (const QLabel* label : m_noteLabels)
        out << directedText(label);
    return out;
}

void UpdateSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The switch starts from the setting each time the page is shown.
    m_autoCheck->setChecked(m_updater.autoCheck());
    refresh();
}

void UpdateSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Without the reset, refresh() would find the same release and return before setting the
        // title and notes again, leaving them with the old direction mark.
        m_shownRelease.reset(); // its lines are set again in the new direction
        refresh();
    }
}

void UpdateSettings::refresh()
{
    const Updater::State state = m_updater.state();
    setDirectedText(m_title, QStringLiteral("Quillo ") + Updater::currentVersion());
    setDirectedText(m_status, statusText());
    // The button stays enabled while downloading; Updater::check() returns there without changing
    // the state.
    m_check->setEnabled(!state.is(Updater::State::Kind::Checking) && !state.is(Updater::State::Kind::Installing));

    const bool offered = state.is(Updater::State::Kind::Available);
    m_newVersion->setVisible(offered);
    // Leaving early when nothing is offered keeps the labels and m_shownRelease as they are in the
    // hidden block, so the same release offered again needs no rebuild.
    if (!offered || m_shownRelease == state.release())
        return;
    m_shownRelease = state.release();
    setDirectedText(m_newVersionTitle, Tr::f("Yeni sürüm: %@", {state.release().surum}));
    // Deleting a label also takes it out of the layout of m_notes. The list must be cleared right
    // after, since noteLines() reads through its pointers.
    qDeleteAll(m_noteLabels);
    m_noteLabels.clear();
    for (const QString& note : state.release().localNotes()) {
        QLabel* line = Theme::label({}, 12, QFont::Normal, m_notes);
        line->setWordWrap(true);
        setDirectedText(line, QStringLiteral("• ") + note);
        m_notes->layout()->addWidget(line);
        m_noteLabels << line;
    }
    // A release without notes hides the container, so it takes no room between the title and the
    // button.
    m_notes->setVisible(!m_noteLabels.isEmpty());
}
