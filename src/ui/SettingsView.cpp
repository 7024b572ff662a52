/*
 * Shows a row of tabs above one scrolling settings page, and keeps only the chosen tab's page
 * alive. The order of tabs() ties picker positions to tabs in both directions. A choice in the
 * picker leads to setTab(), which also writes the position back to the picker, so a change made
 * from code keeps both in agreement.
 */
#include "ui/SettingsView.h"

#include "language/Tr.h"
#include "theme/SegmentedPicker.h"
#include "theme/Theme.h"
#include "ui/CaptureSettings.h"
#include "ui/ClipboardSettings.h"
#include "ui/GeneralSettings.h"
#include "updater/UpdateSettings.h"
#include "updater/Updater.h"

#include <QScrollArea>
#include <QVBoxLayout>

// A tab's place here is its picker index: 2 is Tab::goruntu.
QList<SettingsView::Tab> SettingsView::tabs()
{
    return {Tab::genel, Tab::pano, Tab::goruntu, Tab::guncelleme};
}

// Gives the untranslated key; the picker translates it for display, while tabFromText() compares
// the key itself.
QString SettingsView::tabText(Tab tab)
{
    switch (tab) {
    case Tab::genel: return QStringLiteral("Genel");
    case Tab::pano: return QStringLiteral("Pano");
    case Tab::goruntu: return QStringLiteral("Görüntü");
    case Tab::guncelleme: return QStringLiteral("Güncelleme");
    }
    return {};
}

// The match is exact: "Pano" finds a tab, "pano" gives nullopt.
std::optional<SettingsView::Tab> SettingsView::tabFromText(const QString& text)
{
    for (Tab tab : tabs())
        if (tabText(tab) == text)
            return tab;
    return std::nullopt;
}

SettingsView::SettingsView(Tab tab, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
{
    setObjectName(QStringLiteral("settingsView"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_picker = new SegmentedPicker(this);
    m_picker->setObjectName(QStringLiteral("settingsTabs"));
    m_picker->setTint(Theme::blue());
    for (Tab t : tabs())
        m_picker->addSegment(Tr::text(tabText(t)));
    // Set before the signal is connected, because setTab() would need the page area, which does
    // not exist yet.
    m_picker->setCurrentIndex(int(tabs().indexOf(tab)));
    auto* pickerRow = new QVBoxLayout;
    pickerRow->setContentsMargins(28, 36, 28, 0);
    pickerRow->addWidget(m_picker);
    column->addLayout(pickerRow);

    // A page taller than the window (long translations, messages under the
    // shortcuts) scrolls instead of squeezing its rows.
    m_pageArea = new QWidget;
    m_pageArea->setObjectName(QStringLiteral("settingsPageArea"));
    auto* area = new QVBoxLayout(m_pageArea);
    area->setContentsMargins(28, 28, 28, 28);
    area->setSpacing(0);

    connect(m_picker, &SegmentedPicker::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < tabs().size())
            setTab(tabs().at(index));
    });
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("settingsPageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_pageArea);
    // QScrollArea::setWidget() turns background filling on, so this must come after it.
    m_pageArea->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    m_page = makePage(tab);
    area->addWidget(m_page);
}

void SettingsView::setTab(Tab tab)
{
    if (tab == m_tab && m_page)
        return;
    m_tab = tab;
    // This may emit currentIndexChanged and re-enter setTab(). As m_tab is already updated and the
    // old page still exists, the nested call returns at the check above.
    m_picker->setCurrentIndex(int(tabs().indexOf(tab)));
    // The old page goes at once, with its state, its timers and any recording.
    delete m_page.data();
    m_page = makePage(tab);
    m_pageArea->layout()->addWidget(m_page);
    // A child added to a visible parent stays hidden until shown.
    m_page->show();
}

QWidget* SettingsView::makePage(Tab tab)
{
    QWidget* page = nullptr;
    switch (tab) {
    case Tab::genel: page = new GeneralSettings(m_pageArea); break;
    case Tab::pano: page = new ClipboardSettings(m_pageArea); break;
    case Tab::goruntu: page = new CaptureSettings(m_pageArea); break;
    case Tab::guncelleme: page = makeUpdatePage(m_pageArea); break;
    }
    return page;
}

QWidget* SettingsView::makeUpdatePage(QWidget* parent)
{
    return new UpdateSettings(Updater::shared(), parent);
}
