#pragma once

#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVEylem.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// Several actions with their status for a set of files, to look at (it has
// no buttons): the heading "Birlikte Çalış" (with the file's name when there
// is exactly one), then one row per action: its symbol (a download symbol in
// orange when the target is missing or outdated), its title and its status.
// 440 points wide, on the window colour; right to left when the library
// speaks Arabic. The status is read when the list is built and whenever it
// is shown again.
class PLVEylemListesi : public QWidget {
    Q_OBJECT
public:
    PLVEylemListesi(const QList<PLVEylem>& eylemler, const QList<QUrl>& dosyalar, QWidget* parent = nullptr);

    // The heading's text for a list of files.
    static QString baslik(const QList<QUrl>& dosyalar);
    // A row's status text: "✓", "%@ kurulu değil" or "%@ güncellenmeli".
    static QString durumMetni(PLVBaglanti::Durum durum, const PLVUygulama& hedef);

    // Reads every row's status again.
    void yenile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Satir {
        PLVEylem eylem;
        QLabel* simge = nullptr;
        QLabel* durum = nullptr;
    };

    QList<Satir> m_satirlar;
};
