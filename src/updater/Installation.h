#pragma once

#include "updater/Updater.h"

#include <QObject>
#include <QString>

class Fetch;
class QFile;
class QProcess;

// One run of Updater::install(), from the offer to the replacement script.
// Each step waits without blocking the main thread: the download streams,
// the digest and the bundle check run on a worker, unzip runs as a process.
// On any failure the updater's state becomes `failed` with the error's text
// and the installation ends; the work folder stays with what it holds (after
// a failed download, nothing). Deletes itself when it is over.
class Installation : public QObject {
    Q_OBJECT
public:
    Installation(Updater& updater, Updater::Release release);
    ~Installation() override;

    void start();

private:
    void download(const QUrl& url);
    void downloaded(const std::optional<Updater::UpdateError>& error);
    void digested(const QString& digest, const QString& readError);
    void unpack();
    void unpacked(bool ok);
    void checked(bool sound, bool identityMatches);
    void relaunch();
    void fail(const Updater::UpdateError& error);
    void end();

    QString path(const char* name) const;
    QString newBundle() const;

    Updater& m_updater;
    const Updater::Release m_release;
    QString m_target; // the running bundle
    QString m_work;   // the work folder
    QFile* m_partial = nullptr;
    Fetch* m_fetch = nullptr;
    QProcess* m_unzip = nullptr;
};
