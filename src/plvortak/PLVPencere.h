#pragma once

#include "plvortak/PLVUygulama.h"

#include <QIcon>
#include <QWidget>
#include <functional>

// The guidance shown when an action's target is missing or too old: a small
// floating panel that says so and offers the way out (the download page, or
// opening the installed application so that it updates itself).

// The screen to show, with its target application.
struct PLVEkran {
    enum class Tur { kuruluDegil, eskiSurum };
    Tur tur;
    PLVUygulama uygulama;

    static PLVEkran kuruluDegil(const PLVUygulama& u) { return {Tur::kuruluDegil, u}; }
    static PLVEkran eskiSurum(const PLVUygulama& u) { return {Tur::eskiSurum, u}; }
    bool operator==(const PLVEkran&) const = default;
};

// The description key of an application, by slug; the display name for a
// slug the table lacks.
QString plvAciklamaAnahtari(const PLVUygulama& uygulama);

// The view of one screen, usable in any host. Its buttons run their own work,
// then `kapat`, which dismisses whatever hosts the view.
class PLVEkranView : public QWidget {
    Q_OBJECT
public:
    PLVEkranView(const PLVEkran& ekran, std::function<void()> kapat, QWidget* parent = nullptr);
    const PLVEkran& ekran() const { return m_ekran; }

    // The badge drawn when the application is not located: a rounded
    // gradient tile with the application's symbol (or initial) in white.
    static QPixmap karo(const PLVUygulama& uygulama, qreal olcek = 1.0);

private:
    void indir();
    void acVeGuncelle();
    QWidget* rozet();

    PLVEkran m_ekran;
    std::function<void()> m_kapat;
};

namespace PLVPencere {

// Closes and deletes the current guidance panel, if any, and shows `ekran`
// in a new one, centred on the screen and brought to the front.
void goster(const PLVEkran& ekran);
// Closes the guidance panel, if any, and forgets it.
void kapat();
// The guidance panel while it exists and is visible; otherwise nullptr.
QWidget* mevcut();

// Icons for the symbol names the library uses. A host may supply its own; an
// empty icon from it falls back to the library's icon-theme table.
void setSimgeSaglayici(std::function<QIcon(const QString&)> saglayici);
QIcon simge(const QString& ad);

} // namespace PLVPencere
