#pragma once

#include "plvortak/PLVEylem.h"

#include <QAction>
#include <QList>
#include <QUrl>
#include <functional>
#include <optional>

// A menu item that runs one cross-application action for the files a
// provider gives. Its look is fixed when it is made, from the action's status
// then: the action's symbol when the target is ready, otherwise a download
// symbol with a tool tip that says whether the target is missing or outdated.
// A click looks at the status again: a ready target gets the request (the
// provider is asked for the files only then); a missing or outdated one gets
// its guidance panel.
class PLVMenuOgesi : public QAction {
    Q_OBJECT
public:
    using DosyaSaglayici = std::function<QList<QUrl>()>;

    PLVMenuOgesi(const PLVEylem& eylem, DosyaSaglayici dosyalar = {}, QObject* parent = nullptr);
    // An item without an action: clicking it does nothing.
    explicit PLVMenuOgesi(const QString& baslik, QObject* parent = nullptr);

    const std::optional<PLVEylem>& eylem() const { return m_eylem; }
    // The symbol name the item shows.
    QString simgeAdi() const { return m_simgeAdi; }

    // What a click does (the item's triggered signal calls it).
    void tikla();

private:
    std::optional<PLVEylem> m_eylem;
    DosyaSaglayici m_dosyalar;
    QString m_simgeAdi;
};
