/*
 * Builds and shows a floating panel that tells the user that a target application is absent or
 * outdated, and paints its badge and wide buttons. PLVPencere::goster() retires any earlier panel,
 * puts a PLVEkranView into a new top-level widget and gives the view a callback that closes that
 * widget; the buttons do their work and then call it. Texts are fetched from PLVMetin while the
 * view is built, so an open panel keeps its language. g_panel tracks the current panel without
 * owning it. These are widgets, so calls belong on the GUI thread.
 */
#include "plvortak/PLVPencere.h"

#include "plvortak/PLVMetin.h"
#include "plvortak/PLVSistem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// In logical pixels. With the view's margins of 24 on both sides, 420 - 48 = 372 remain for the
// wrapped texts, and the height follows from the wrapping.
constexpr int kGenislik = 420;

std::function<QIcon(const QString&)> g_simgeSaglayici;
// The panel deletes itself when closed. A QPointer turns null at that moment, so goster(), kapat()
// and mevcut() do not touch a destroyed widget.
QPointer<QWidget> g_panel;

// A text read in the library's language direction. A label lays its text out
// by the text's first strong letter, so a filled name in Latin letters would
// turn "Garbio غير مثبّت" left to right; in Arabic a right-to-left mark leads
// the text.
QString yonlu(const QString& yazi)
{
    return PLVMetin::sagdanSola() ? QChar(0x200F) + yazi : yazi;
}

// The label has no parent yet; the layout it is added to gives it one, so the caller must add it.
// In Arabic its text() begins with the mark from yonlu(), which matters when comparing texts.
QLabel* metin(const QString& yazi, int pikselBoyu, bool kalin, bool ikincil)
{
    auto* l = new QLabel(yonlu(yazi));
    QFont font = l->font();
    font.setPixelSize(pikselBoyu);
    font.setBold(kalin);
    l->setFont(font);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    // QLabel otherwise guesses the format, and a name containing tags would be rendered as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    // Secondary text mixes two parts text colour with one part background, so it suits light and
    // dark palettes: black on white gives (0 * 2 + 1) / 3 = 0.33, a dark grey, and white on black
    // gives 0.67.
    if (ikincil) {
        QPalette p = l->palette();
        const QColor yazi = p.color(QPalette::WindowText);
        const QColor zemin = p.color(QPalette::Window);
        p.setColor(QPalette::WindowText, QColor::fromRgbF((yazi.redF() * 2 + zemin.redF()) / 3,
                                                          (yazi.greenF() * 2 + zemin.greenF()) / 3,
                                                          (yazi.blueF() * 2 + zemin.blueF()) / 3));
        l->setPalette(p);
    }
    return l;
}

// A wide button whose symbol and text stand together in its middle, in the
// button's direction (the style puts a right-to-left text against the
// button's edge, away from its symbol).
class BuyukDugme : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The style draws an empty button, then symbol and text are placed as one group, computed left
    // to right and mirrored last. With contents 300 wide, a symbol of 16, a gap of 6 and a text of
    // 100, the symbol starts at (300 - 122) / 2 = 89 and the text at 111. Mirrored, the text
    // starts at 89 and the symbol at 195.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString yazi = option.text;
        const QIcon simge = option.icon;
        // Emptied after the copies are taken, so that the style paints just the button itself;
        // otherwise text and symbol would appear twice.
        option.text.clear();
        option.icon = QIcon();
        p.drawControl(QStyle::CE_PushButton, option);

        const QRect alan = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        // Without a symbol both its size and the gap are zero, which centres the text alone.
        const QSize simgeBoyu = simge.isNull() ? QSize(0, 0) : iconSize();
        const int aralik = simge.isNull() ? 0 : 6;
        const QFontMetrics olcu(font());
        // A button narrower than symbol and gap would give a negative width here.
        const int genislik = qMax(0, alan.width() - simgeBoyu.width() - aralik);
        const QString gorunen = olcu.elidedText(yazi, Qt::ElideRight, genislik);
        // Measured after shortening, because the visible text decides how wide the group is and so
        // where its centre lies.
        const int yaziGenisligi = qMin(olcu.horizontalAdvance(gorunen), genislik);
        const int x = alan.x() + (alan.width() - simgeBoyu.width() - aralik - yaziGenisligi) / 2;
        QRect simgeYeri(x, alan.y() + (alan.height() - simgeBoyu.height()) / 2, simgeBoyu.width(), simgeBoyu.height());
        QRect yaziYeri(x + simgeBoyu.width() + aralik, alan.y(), yaziGenisligi, alan.height());
        // Mirrored in a right-to-left button: the symbol leads on the right.
        simgeYeri = QStyle::visualRect(layoutDirection(), alan, simgeYeri);
        yaziYeri = QStyle::visualRect(layoutDirection(), alan, yaziYeri);
        if (!simge.isNull())
            simge.paint(&p, simgeYeri, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // Forces the button's direction on the text, so an Arabic text that begins with a Latin
        // name still reads right to left. Labels get the same effect from yonlu().
        const int yon = layoutDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        // This text bypasses the style, so the disabled colour has to be chosen by hand.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(yaziYeri, Qt::AlignCenter | Qt::TextSingleLine | yon, gorunen);
    }
};

QPushButton* buyukDugme(const QString& yazi, const QString& ad)
{
    auto* b = new BuyukDugme(yazi);
    b->setObjectName(ad);
    b->setMinimumHeight(32);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

// The values must equal keys of the PLVMetin table exactly, or t() would show the Turkish text in
// each language. A fallback name without a row there passes through t() unchanged.
QString plvAciklamaAnahtari(const PLVUygulama& uygulama)
{
    static const QHash<QString, QString> anahtarlar = {
        {u"pirale"_s, u"Pirale: iki panelli, hızlı dosya yöneticisi."_s},
        {u"quillo"_s, u"Quillo: menü çubuğunda pano geçmişi, ekran görüntüsü ve dosya rafı."_s},
        {u"zunta"_s, u"Zunta: resim ve videolar için hızlı görüntüleyici."_s},
        {u"mossola"_s, u"Mossola: MacBook çentiğini canlı bir panele çevirir."_s},
        {u"garbio"_s, u"Garbio: PDF birleştir, sıkıştır, OCR, imza."_s},
        {u"rusco"_s, u"Rusco: fotoğraf arşivini tarihe göre düzenler, kopyaları ve benzerleri bulur."_s},
        {u"fennio"_s, u"Fennio: diskte yer kaplayanları gösterir, güvenle temizler."_s},
        {u"obrelo"_s, u"Obrelo: ekran kaydı ve video kırpma."_s},
        {u"dorsio"_s, u"Dorsio: başka bir bilgisayara uzaktan bağlan ve yönet."_s},
        {u"tarvo"_s, u"Tarvo: videoyu dönüştürür ve WhatsApp'a sığacak kadar küçültür."_s},
    };
    return anahtarlar.value(uygulama.slug, uygulama.ad);
}

// Builds the view once from its own copy of the screen; nothing updates it later, so another state
// needs a new view. The layout belongs to this widget and makes it the parent of the widgets
// added, which then die with it.
PLVEkranView::PLVEkranView(const PLVEkran& ekran, std::function<void()> kapat, QWidget* parent)
    : QWidget(parent)
    , m_ekran(ekran)
    , m_kapat(std::move(kapat))
{
    const QString ad = m_ekran.uygulama.ad;
    setFixedWidth(kGenislik);
    auto* dikey = new QVBoxLayout(this);
    dikey->setSpacing(14);
    dikey->setContentsMargins(24, 24, 24, 24);
    dikey->addWidget(rozet(), 0, Qt::AlignHCenter);

    // A two-way choice: a further value of Tur would get the update texts.
    const bool eksik = m_ekran.tur == PLVEkran::Tur::kuruluDegil;
    QLabel* baslik = metin(PLVMetin::f(eksik ? u"%@ kurulu değil"_s : u"%@ güncellenmeli"_s, {ad}), 20, true, false);
    baslik->setObjectName(u"baslik"_s);
    dikey->addWidget(baslik);

    if (eksik) {
        QLabel* aciklama = metin(PLVMetin::t(plvAciklamaAnahtari(m_ekran.uygulama)), 13, false, true);
        aciklama->setObjectName(u"aciklama"_s);
        dikey->addWidget(aciklama);
        dikey->addWidget(metin(PLVMetin::t(u"Ücretsizdir; kurduktan sonra bu bağlantı kendiliğinden çalışır."_s),
                               12, false, true));
        QPushButton* indir = buyukDugme(PLVMetin::f(u"%@ sayfasından indir"_s, {ad}), u"indir"_s);
        indir->setIcon(PLVPencere::simge(u"arrow.down.circle.fill"_s));
        indir->setDefault(true);
        connect(indir, &QPushButton::clicked, this, &PLVEkranView::indir);
        dikey->addWidget(indir);
    } else {
        QLabel* aciklama = metin(
            PLVMetin::f(u"Bu bağlantı için %@ uygulamasının yeni sürümü gerekir. Güncelleme ücretsizdir; uygulamayı açınca kendisi önerir."_s,
                        {ad}),
            13, false, true);
        aciklama->setObjectName(u"aciklama"_s);
        dikey->addWidget(aciklama);
        QPushButton* guncelle = buyukDugme(PLVMetin::f(u"%@ uygulamasını aç ve güncelle"_s, {ad}), u"guncelle"_s);
        guncelle->setIcon(PLVPencere::simge(u"arrow.triangle.2.circlepath"_s));
        guncelle->setDefault(true);
        connect(guncelle, &QPushButton::clicked, this, &PLVEkranView::acVeGuncelle);
        dikey->addWidget(guncelle);
        // Shares its object name with the button of the other branch, so one lookup by name finds
        // the download button in both states.
        QPushButton* indir = buyukDugme(PLVMetin::f(u"%@ sayfasından indir"_s, {ad}), u"indir"_s);
        connect(indir, &QPushButton::clicked, this, &PLVEkranView::indir);
        dikey->addWidget(indir);
    }

    auto* satir = new QHBoxLayout;
    // Pushes the close button to the trailing edge: the right in a left-to-right panel, the left
    // in Arabic.
    satir->addStretch(1);
    auto* kapatDugmesi = new QPushButton(PLVMetin::t(u"Kapat"_s));
    kapatDugmesi->setObjectName(u"kapat"_s);
    // A plain QWidget, unlike QDialog, does not close on Escape by itself; the shortcut runs the
    // same path as a click.
    kapatDugmesi->setShortcut(QKeySequence(Qt::Key_Escape));
    // The callback may be empty, and calling an empty std::function throws. Passing this as
    // context drops the connection when the view is destroyed.
    connect(kapatDugmesi, &QPushButton::clicked, this, [this] {
        if (m_kapat)
            m_kapat();
    });
    satir->addWidget(kapatDugmesi);
    dikey->addLayout(satir);
}

// The page is opened first, because the callback may destroy the view in some host. Nothing here
// may use a member after m_kapat() returns.
void PLVEkranView::indir()
{
    PLVSistem::etkin().sayfaAc(m_ekran.uygulama.sayfa());
    if (m_kapat)
        m_kapat();
}

void PLVEkranView::acVeGuncelle()
{
    PLVSistem& sistem = PLVSistem::etkin();
    // Looked up again at the click, since the application can be moved or removed while the panel
    // is open. If it is not found, the panel just closes.
    if (const auto yer = sistem.konum(m_ekran.uygulama.bundleID))
        sistem.uygulamayiAc(*yer);
    if (m_kapat)
        m_kapat();
}

QPixmap PLVEkranView::karo(const PLVUygulama& uygulama, qreal olcek)
{
    constexpr int kKenar = 56;
    // The pixmap has device pixels while the drawing below uses logical ones: at a scale of 2 it
    // is 112 by 112, yet the painter still works in 56 by 56.
    QPixmap pm(QSize(kKenar, kKenar) * olcek);
    pm.setDevicePixelRatio(olcek);
    // A new QPixmap has undefined content, and the corners outside the rounded shape are not
    // painted later.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradyan(0, 0, kKenar, kKenar);
    gradyan.setColorAt(0, QColor::fromRgbF(0.1f, 0.35f, 0.75f));
    gradyan.setColorAt(1, QColor::fromRgbF(0.05f, 0.7f, 0.7f));
    QPainterPath yol;
    yol.addRoundedRect(QRectF(0, 0, kKenar, kKenar), 14, 14);
    p.fillPath(yol, gradyan);

    constexpr int kSimge = 24;
    const QIcon icon = PLVPencere::simge(uygulama.simge);
    // (56 - 24) / 2 = 16, so the symbol covers 16 to 40 in both directions.
    const QRect alan((kKenar - kSimge) / 2, (kKenar - kSimge) / 2, kSimge, kSimge);
    if (!icon.isNull()) {
        // The symbol in white: its shape, filled.
        QPixmap sekil = icon.pixmap(QSize(kSimge, kSimge), olcek);
        {
            // The inner block ends this painter before the pixmap is drawn onto the tile.
            QPainter boya(&sekil);
            // SourceIn keeps the white just where the symbol is opaque, in proportion to its
            // alpha, so soft edges stay soft.
            boya.setCompositionMode(QPainter::CompositionMode_SourceIn);
            boya.fillRect(sekil.rect(), Qt::white);
        }
        p.drawPixmap(alan, sekil);
    } else {
        QFont font;
        font.setPixelSize(kSimge);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(Qt::white);
        // An empty name gives an empty initial and leaves the bare gradient.
        p.drawText(QRectF(0, 0, kKenar, kKenar), Qt::AlignCenter, uygulama.ad.left(1));
    }
    return pm;
}

// Prefers the installed application's own icon and falls back to karo() when no location is found
// or the icon is null. The "tur" property records which of the two was used.
QWidget* PLVEkranView::rozet()
{
    auto* l = new QLabel;
    l->setObjectName(u"rozet"_s);
    const qreal olcek = devicePixelRatioF();
    PLVSistem& sistem = PLVSistem::etkin();
    QIcon icon;
    if (const auto yer = sistem.konum(m_ekran.uygulama.bundleID))
        icon = sistem.simge(*yer);
    if (!icon.isNull()) {
        l->setPixmap(icon.pixmap(QSize(60, 60), olcek));
        l->setFixedSize(60, 60);
        l->setProperty("tur", u"uygulama"_s);
    } else {
        l->setPixmap(karo(m_ekran.uygulama, olcek));
        l->setFixedSize(56, 56);
        l->setProperty("tur", u"karo"_s);
    }
    // Stretches the pixmap to the fixed label size, so an icon without a 60-pixel image still
    // fills the badge.
    l->setScaledContents(true);
    return l;
}

namespace PLVPencere {

void goster(const PLVEkran& ekran)
{
    // Deletion is deferred because the call may come from a handler inside the old panel, whose
    // widgets must live until control is back in the event loop.
    if (g_panel) {
        QWidget* eski = g_panel;
        g_panel = nullptr;
        eski->hide();
        eski->deleteLater();
    }

    auto* panel = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                                           | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    panel->setObjectName(u"plvPanel"_s);
    // The panel has no parent to delete it, so closing it by title bar, button or kapat() has to.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Follows the library's language, which can differ from the application's direction; the child
    // widgets inherit it.
    panel->setLayoutDirection(PLVMetin::dil() == u"ar"_s ? Qt::RightToLeft : Qt::LeftToRight);

    // The callback closes the panel its view sits in, even if g_panel already names a newer one,
    // and does nothing once that panel is gone.
    QPointer<QWidget> zayif(panel);
    auto* view = new PLVEkranView(ekran, [zayif] {
        if (zayif)
            zayif->close();
    });
    auto* duzen = new QVBoxLayout(panel);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSizeConstraint(QLayout::SetFixedSize);
    duzen->addWidget(view);
    // The size must be settled before the panel can be centred.
    panel->adjustSize();

    // Chooses the screen under the mouse pointer. screenAt() returns null between screens; without
    // any screen the position is left to the window system.
    QScreen* ekranim = QGuiApplication::screenAt(QCursor::pos());
    if (!ekranim)
        ekranim = QGuiApplication::primaryScreen();
    if (ekranim) {
        QRect r = panel->frameGeometry();
        // On an available area of 1920 by 1040 at the origin, a 420 by 300 panel lands at 750,
        // 370.
        r.moveCenter(ekranim->availableGeometry().center());
        panel->move(r.topLeft());
    }

    g_panel = panel;
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void kapat()
{
    // Cleared before close(), so mevcut() already returns null while the closing runs.
    if (QWidget* p = g_panel) {
        g_panel = nullptr;
        p->close();
    }
}

QWidget* mevcut()
{
    // A closed panel lives on until the event loop deletes it; the visibility test hides it during
    // that time.
    return g_panel && g_panel->isVisible() ? g_panel.data() : nullptr;
}

void setSimgeSaglayici(std::function<QIcon(const QString&)> saglayici)
{
    g_simgeSaglayici = std::move(saglayici);
}

// Can return a null icon, for an unknown name or one the current theme lacks. karo() then draws
// the initial, and a button shows its text alone.
QIcon simge(const QString& ad)
{
    if (g_simgeSaglayici) {
        const QIcon icon = g_simgeSaglayici(ad);
        if (!icon.isNull())
            return icon;
    }
    // The freedesktop icon-theme names closest to the library's symbols.
    static const QHash<QString, QString> tema = {
        {u"arrow.down.circle.fill"_s, u"download"_s},
        {u"arrow.down.circle"_s, u"download"_s},
        {u"arrow.triangle.2.circlepath"_s, u"view-refresh"_s},
        {u"folder.fill"_s, u"folder"_s},
        {u"folder"_s, u"folder"_s},
        {u"photo.fill"_s, u"image-x-generic"_s},
        {u"photo.stack.fill"_s, u"image-x-generic"_s},
        {u"doc.richtext.fill"_s, u"x-office-document"_s},
        {u"record.circle.fill"_s, u"media-record"_s},
        {u"display.2"_s, u"video-display"_s},
        {u"eye"_s, u"document-open"_s},
        {u"stop.circle"_s, u"media-playback-stop"_s},
        {u"record.circle"_s, u"media-record"_s},
    };
    const QString tema_adi = tema.value(ad);
    return tema_adi.isEmpty() ? QIcon() : QIcon::fromTheme(tema_adi);
}

} // namespace PLVPencere
