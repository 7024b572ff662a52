#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>
#include <optional>

// What the link library asks of the system it runs on: where the maker's
// applications are installed, their versions, and how to hand them a URL.
// On Linux an application is its desktop entry (see PLVMasaustu.h); an
// application's "location" is the path of that entry. Tests replace the
// active backend with a fake through setEtkin().
class PLVSistem {
public:
    virtual ~PLVSistem() = default;

    // The running application's own identifier; empty when it has none.
    virtual QString kendiKimligi() const = 0;
    // The running application's own version text, when it has one.
    virtual std::optional<QString> kendiSurumu() const = 0;

    // The location of the application with this identifier, when installed.
    // Identifiers compare without regard to case.
    virtual std::optional<QString> konum(const QString& bundleID) const = 0;
    // The version text recorded at a location, unchanged; none when unreadable.
    virtual std::optional<QString> surum(const QString& konum) const = 0;
    // The application's icon at a location (null when it has none).
    virtual QIcon simge(const QString& konum) const = 0;

    // Starts the application at `konum` with the request `url` (exact text),
    // asking it to come forward. False when it could not be started.
    virtual bool ileAc(const QString& url, const QString& konum) = 0;
    // Starts the application at `konum` without a request.
    virtual bool uygulamayiAc(const QString& konum) = 0;
    // Hands `url` to the application registered for its scheme. True only
    // when such an application exists and the hand-over was started.
    virtual bool varsayilanlaAc(const QString& url) = 0;
    // Opens a web page in the default browser; nothing is reported.
    virtual void sayfaAc(const QUrl& sayfa) = 0;

    // The backend in use: the one set by setEtkin(), else the real one.
    static PLVSistem& etkin();
    // Replaces the backend (not owned); nullptr restores the real one.
    static void setEtkin(PLVSistem* sistem);
};
