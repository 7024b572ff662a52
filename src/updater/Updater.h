#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class Installation;
class QNetworkAccessManager;
class QTimer;

// Checks the maker's signed version manifest for a newer release and, when
// the user asks, installs it by replacing the running bundle (see
// platform/Bundle.h) and reopening it.
//
// One shared instance, main thread only. Its observable fields (state, last
// check, banner dismissed, timer) notify only when a write changes them.
//
// The manifest is fetched with QNetworkAccessManager: TLS verification stays
// on, redirects are followed only to addresses that pass allowed() and never
// from https to http (not even to 127.0.0.1), the body is capped at 1 MiB and a silent connection is
// given up after 20 s. Its signature is Ed25519 over the three signed fields
// with the key the program is built with (updater/UpdateBuild.h).
//
// Installing: the archive streams into a fresh private work folder in the
// temporary directory; its SHA-256 must match the signed one and it must not
// grow past the manifest's "boyut"; /usr/bin/unzip unpacks it; the new bundle
// must be a sound "Quillo.app" (Bundle::isSound) with our identifier and
// exactly the offered version. A shell script, started in a session of its
// own, then waits for this process to end, swaps the bundles with a rollback,
// starts the bundle's executable and removes the work folder; meanwhile the
// program quits normally. The macOS steps that check a code signature, strip
// the quarantine mark and register the bundle with Launch Services have no
// counterpart on Linux and are left out: the archive is trusted through its
// signed digest alone.
class Updater : public QObject {
    Q_OBJECT
public:
    // One release as the manifest describes it. Keys are matched exactly;
    // keys not listed are ignored.
    struct Release {
        QString surum;  // dotted version, e.g. 1.4.2 (signed)
        QString adres;  // the archive's address (signed)
        QString sha256; // the archive's digest, 64 hex digits, either case (signed)
        std::optional<qint64> boyut;  // the archive's size: the download stops past it
        std::optional<QString> tarih; // release date; shown nowhere
        std::optional<QStringList> notlar;                  // notes in Turkish
        std::optional<QMap<QString, QStringList>> notlarDil; // notes per language code
        QString imza; // Ed25519 signature of signedMessage(), standard base64

        bool operator==(const Release&) const = default;

        // Decodes a manifest body; on failure, empty with the fault in `fault`
        // (a short localised text). A required key missing, null or of another
        // type, an optional one of another type, or a body that is not one
        // JSON object is a fault; an optional key that is null counts as absent.
        static std::optional<Release> decode(const QByteArray& body, QString* fault = nullptr);

        // "surum", "adres" and "sha256" as decoded, joined by line feeds, UTF-8.
        QByteArray signedMessage() const;

        // The notes in the interface language (`code`, by default the running
        // one): its entry in "notlarDil" (even an empty one), else for any
        // language but Turkish the "en" entry, else "notlar", else none.
        QStringList localNotes() const;
        QStringList localNotes(const QString& code) const;
    };

    // Where the updater stands.
    class State {
    public:
        enum class Kind { Available, Downloading, Failed, Idle, Checking, UpToDate, Installing };

        State() = default; // idle
        static State available(Release release);
        static State downloading(double fraction);
        static State failed(QString message);
        static State idle() { return {}; }
        static State checking() { return State(Kind::Checking); }
        static State upToDate() { return State(Kind::UpToDate); }
        static State installing() { return State(Kind::Installing); }

        Kind kind() const { return m_kind; }
        bool is(Kind kind) const { return m_kind == kind; }
        // The payloads; meaningful only in their own case.
        const Release& release() const { return m_release; }
        double fraction() const { return m_fraction; }
        const QString& message() const { return m_message; }

        // Same case, equal payloads; a fraction that is not a number equals nothing.
        bool operator==(const State& other) const;

    private:
        explicit State(Kind kind)
            : m_kind(kind)
        {
        }
        Kind m_kind = Kind::Idle;
        Release m_release;
        double m_fraction = 0;
        QString m_message;
    };

    // Why a check or an installation failed; message() gives its text.
    struct UpdateError {
        enum class Kind {
            Tool,      // a command-line tool ended badly; detail = its file name
            Server,    // no HTTP answer, a status other than 200, or no file
            Signature, // the manifest's signature did not verify
            Checksum,  // the archive's digest or size is not the signed one
            Bundle,    // the unpacked bundle is not the expected one
            Connection, // any failure of the network itself: no connection,
                        // a time-out, an unknown host, a refused certificate
            Described, // any other failure; detail = its localised description
        };
        Kind kind = Kind::Described;
        QString detail;
    };

    // Test seams: how long a silent transfer is waited for, and how the
    // replacement script is started and the program ended.
    struct Timeouts {
        int manifestMs = 20000;
        int archiveMs = 60000;
    };
    using Starter = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;

    static Updater& shared();
    // A separate updater (tests); the program uses shared().
    explicit Updater(QObject* parent = nullptr);
    ~Updater() override;

    State state() const { return m_state; }
    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }
    bool bannerDismissed() const { return m_bannerDismissed; }
    QTimer* timer() const { return m_timer; }

    // The updater's own steps write the state; tests set it directly.
    void setState(const State& state);
    void setBannerDismissed(bool dismissed);

    // With automatic checks on: (re)starts the 6-hour timer and a check 4 s from now.
    void scheduleChecks();
    // Fetches, verifies and compares the manifest; the outcome is the new
    // state. Returns at once; `done` runs when the check is over (at once when
    // it is refused because an installation is under way).
    void check(bool userInitiated, std::function<void()> done = {});
    // Installs the release offered in the `available` state. Returns at once;
    // the outcome is the new state, or the end of the program.
    void install();

    // The setting "guncellemeOtomatik" (on unless it holds the flag off).
    bool autoCheck() const;
    // Stores the flag; on schedules checks afresh, off stops the timer.
    void setAutoCheck(bool on);

    // The running version: the bundle's "version", "0" when it is no text;
    // the build's version outside a bundle.
    static QString currentVersion();
    // The manifest's address: "guncellemeAdresi" when it parses and is
    // allowed, else defaultFeed().
    static QUrl feedURL();
    static QUrl defaultFeed();
    // The product page the user is sent to when this copy cannot replace itself.
    static QUrl downloadPage();
    // https, or http to 127.0.0.1 only; judged on the parsed URL.
    static bool allowed(const QUrl& url);
    // Whether the release's signature verifies under the built-in key (under
    // `publicKey`, 44 base64 digits, in the second form). No key, no release.
    static bool verify(const Release& release);
    static bool verify(const Release& release, const QString& publicKey);
    // Compares dotted versions piece by piece: -1, 0 or 1.
    static int compare(const QString& a, const QString& b);
    // The user-visible text of an error.
    static QString message(const UpdateError& error);
    // Standard base64 with padding, nothing else (no white space, no
    // unpadded or non-canonical endings); empty when the text breaks that.
    static std::optional<QByteArray> decodeBase64Strictly(const QByteArray& text);
    // The replacement script, run as
    //   sh degistir.sh PID NEW_BUNDLE RUNNING_BUNDLE WORK_FOLDER
    static QByteArray replacementScript();

    void setTimeoutsForTesting(Timeouts timeouts) { m_timeouts = timeouts; }
    void setStarterForTesting(Starter starter, std::function<void()> quit);

signals:
    void stateChanged();
    void lastCheckChanged();
    void bannerDismissedChanged();
    void timerChanged();

private:
    friend class Installation;

    void setLastCheck(const std::optional<QDateTime>& date);
    void finishCheck(bool userInitiated, const std::optional<UpdateError>& error, const std::optional<Release>& release);
    void fail(const UpdateError& error);
    bool installing() const;

    State m_state;
    std::optional<QDateTime> m_lastCheck;
    bool m_bannerDismissed = false;
    QTimer* m_timer = nullptr;

    QNetworkAccessManager* m_network = nullptr;
    Timeouts m_timeouts;
    Starter m_starter;
    std::function<void()> m_quit;
    QPointer<Installation> m_installation;
};
