#include "updater/UpdateBanner.h"

#include "language/Tr.h"
#include "platform/MainThread.h"
#include "theme/SymbolPixmap.h"
#include "theme/Text.h"
#include "theme/Theme.h"
#include "updater/UpdateViewParts.h"
#include "updater/Updater.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

using namespace UpdateViewParts;

namespace {

constexpr int kPadding = 10;
constexpr qreal kRadius = 10;
constexpr int kFontSize = 12;
constexpr int kSymbolSize = 16;

} // namespace

UpdateBanner::UpdateBanner(Updater& updater, QWidget* parent)
    : QWidget(parent)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("updateBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // 1. The offer.
    auto* offer = new Panel(Qt::Horizontal, 8, kPadding, kRadius,
                            [](const QPalette&) { return tinted(Theme::turquoise(), 0.12); }, this);
    m_icon = new QLabel(offer);
    m_icon->setPixmap(Theme::symbolPixmap(QStringLiteral("arrow.down.circle.fill"), Theme::turquoise(), kSymbolSize,
                                          devicePixelRatioF()));
    m_offerText = Theme::label({}, kFontSize, QFont::DemiBold, offer);
    // A long translation wraps rather than pushing the buttons out.
    m_offerText->setWordWrap(true);
    m_offerText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_later = button(Tr::text("Sonra"), true, offer);
    m_update = prominentButton(Tr::text("Güncelle"), true, offer);
    offer->box()->addWidget(m_icon, 0, Qt::AlignVCenter);
    offer->box()->addWidget(m_offerText, 1, Qt::AlignVCenter);
    offer->box()->addWidget(m_later, 0, Qt::AlignVCenter);
    offer->box()->addWidget(m_update, 0, Qt::AlignVCenter);
    m_offer = offer;

    // 2. The download.
    const auto blue = [](const QPalette&) { return tinted(Theme::blue(), 0.1); };
    auto* download = new Panel(Qt::Horizontal, 8, kPadding, kRadius, blue, this);
    m_progress = new QProgressBar(download);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    download->box()->addWidget(Theme::label(Tr::text("İndiriliyor…"), kFontSize, QFont::Normal, download), 0,
                               Qt::AlignVCenter);
    download->box()->addWidget(m_progress, 1, Qt::AlignVCenter);
    m_download = download;

    // 3. The installation.
    auto* install = new Panel(Qt::Horizontal, 8, kPadding, kRadius, blue, this);
    QLabel* installing = Theme::label(Tr::text("Kuruluyor; birazdan yeniden açılacak…"), kFontSize, QFont::Normal, install);
    installing->setWordWrap(true);
    install->box()->addWidget(new Spinner(14, install), 0, Qt::AlignVCenter);
    install->box()->addWidget(installing, 1, Qt::AlignVCenter);
    m_install = install;

    for (QWidget* row : {m_offer, m_download, m_install}) {
        // As tall as its text needs at the width it gets: a fixed height
        // would cut an offer that wraps onto a second line.
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(row);
    }

    // Each button's operation starts on its own turn of the loop; the banner
    // changes only as the updater's state does.
    QPointer<Updater> target(&m_updater);
    connect(m_later, &QPushButton::clicked, this, [target] {
        if (target)
            target->setBannerDismissed(true);
    });
    connect(m_update, &QPushButton::clicked, this, [target] {
        MainThread::post([target] {
            if (target)
                target->install();
        });
    });
    connect(&m_updater, &Updater::stateChanged, this, &UpdateBanner::refresh);
    connect(&m_updater, &Updater::bannerDismissedChanged, this, &UpdateBanner::refresh);
    refresh();
}

void UpdateBanner::refresh()
{
    const Updater::State state = m_updater.state();
    switch (state.kind()) {
    case Updater::State::Kind::Available:
        m_row = m_updater.bannerDismissed() ? Row::None : Row::Offer;
        setDirectedText(m_offerText, Tr::f("Yeni sürüm %@ hazır", {state.release().surum}));
        break;
    case Updater::State::Kind::Downloading: {
        m_row = Row::Download;
        const double fraction = std::isfinite(state.fraction()) ? std::clamp(state.fraction(), 0.0, 1.0) : 0.0;
        m_progress->setValue(int(fraction * 1000));
        break;
    }
    case Updater::State::Kind::Installing:
        m_row = Row::Install;
        break;
    default:
        m_row = Row::None;
        break;
    }
    m_offer->setVisible(m_row == Row::Offer);
    m_download->setVisible(m_row == Row::Download);
    m_install->setVisible(m_row == Row::Install);
    // Hidden it takes no space in its host's layout. A banner not yet placed
    // in a host is never shown on its own as a window; it is only marked to
    // show along with the host it is placed in.
    if (m_row == Row::None)
        hide();
    else if (parentWidget())
        show();
    else
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

void UpdateBanner::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refresh();
}
