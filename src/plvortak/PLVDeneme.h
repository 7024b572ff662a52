#pragma once

#include "plvortak/PLVEylem.h"

#include <QIcon>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

// The developer test mode: URL commands whose host begins with "plv-", which
// let a developer drive and inspect the application from outside. They are
// answered only while the host's test-mode setting is on; otherwise every URL
// is passed on untouched.
//
// Query keys: "dosya" (repeatable, a file path), "cikti" (the output path),
// "eylem" (an action id such as "garbio/pdf"), "neresi" (what to draw).
//
//   plv-calistir   runs the action "eylem" on the files: sends it when the
//                  target is ready, else shows the guidance panel
//   plv-liste      draws the action list for the files into "cikti"
//   plv-ciz-hepsi  draws every window that is visible and wider than 120
//                  points, in creation order, into "cikti" with its
//                  extension replaced by ".<n>.png", and writes an index
//                  beside it (".json": {"pencereler": [{"n", "baslik",
//                  "sinif", "png"}]})
//   plv-ciz        draws the front window ("neresi=panel": the guidance
//                  panel) into "cikti"
//   plv-hakkinda   shows the About box
//   plv-ayarlar    performs the Ctrl+, item of the main menu's first submenu
//   plv-durum      writes which siblings are installed, and their versions:
//                  {"soran", "uygulamalar": {slug: {"kurulu", "surum"}}}
//
// Every listed command answers true, also when it did nothing for lack of an
// argument; any other "plv-" host answers false. Files are written only at
// absolute "cikti" paths (a relative one would land in whatever folder the
// program was started from, so it writes nothing), replacing what is there;
// write errors are not reported. Drawings show a window's own content: the
// title bar and frame belong to the window manager, not to the program.
namespace PLVDeneme {

// What the About box shows.
struct Hakkinda {
    QString baslik; // window title
    QIcon simge;
    QString ad;     // the application's name
    QString surum;  // its version text
};

// What the host application gives the test mode, filled once at launch. An
// empty entry counts as "no" or "none".
struct EvSahibi {
    // Whether the test-mode setting is on; asked at every command.
    std::function<bool()> acik;
    // The host's windows, in the order they were created.
    std::function<QList<QWidget*>()> pencereler;
    // The host's windows on screen, the front one first.
    std::function<QList<QWidget*>()> ondenArkaya;
    // The main menu; its first submenu holds the settings item (Ctrl+,).
    std::function<QMenu*()> anaMenu;
    // The contents of the About box.
    std::function<Hakkinda()> hakkinda;
    // Raises a window of the host and gives it the keyboard.
    std::function<void(QWidget*)> onaGetir;
};
void setEvSahibi(EvSahibi ev);

// The actions a host would offer for a list of files, shown by "plv-liste".
// Empty by default: the list then holds only its heading.
using EylemSaglayici = std::function<QList<PLVEylem>(const QList<QUrl>&)>;
void setEylemler(EylemSaglayici saglayici);
const EylemSaglayici& eylemler();

// Whether the test-mode setting is on.
bool acik();

// Offers a URL to the test mode. `metin` is the URL as it was written: the
// host is matched as written, case-sensitively (QUrl folds it to lower case).
// True when it was a test-mode command and was handled.
bool isle(const QUrl& url, const QString& metin);

// Draws a window's content into a PNG file at its device-pixel ratio. False,
// and no file, when the path is not absolute, the size in pixels is not
// usable (pikselBoyu) or the drawing or the write fails.
bool pencereCiz(QWidget* pencere, const QString& yol);
// The same for a view that is not on screen: a view that was never sized is
// first given its preferred size and laid out.
bool gorunumCiz(QWidget* gorunum, const QString& yol);

// --- Pieces of the above, exposed for tests ---------------------------------

// The size in pixels of `boy` points at `oran` pixels per point, cut toward
// zero; none when a product is not a finite number, when either side is
// below one pixel or above 32767, or when the whole would exceed 2^28 pixels.
std::optional<QSize> pikselBoyu(const QSizeF& boy, qreal oran);

// The host of a URL text as written (after any user info, before any port),
// percent-decoded; empty when the text has no authority.
QString yazilanHost(const QString& metin);

// The path with the extension of its file name replaced: ("/t/a.png", "json")
// gives "/t/a.json", ("/t/a", "json") "/t/a.json". A file name that only
// begins with a dot keeps it.
QString uzantiDegistir(const QString& yol, const QString& uzanti);

} // namespace PLVDeneme
