#pragma once

#include "updater/Updater.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class Switch;

// The update page of the settings window: a status card with the running
// version, a one-line status and "Şimdi Denetle"; while a new version is
// offered, its notes and "Şimdi Güncelle"; the switch for automatic checks;
// and what the checks do. Self-contained and unpadded: the settings window
// shows it as the content of its "Güncelleme" tab, padded like its other pages.
//
// Every text from the manifest (the version, the notes, which nobody signs)
// is shown as plain text, never as markup.
class UpdateSettings : public QWidget {
    Q_OBJECT
public:
    explicit UpdateSettings(Updater& updater, QWidget* parent = nullptr);

    // The status line for a state and the time of the last verified check.
    static QString statusText(const Updater::State& state, const std::optional<QDateTime>& lastCheck);
    QString statusText() const;

    QLabel* statusLabel() const { return m_status; }
    QPushButton* checkButton() const { return m_check; }
    QWidget* newVersionBlock() const { return m_newVersion; }
    QLabel* newVersionTitle() const { return m_newVersionTitle; }
    // The note lines as shown ("• " and the note).
    QStringList noteLines() const;
    QPushButton* installButton() const { return m_install; }
    Switch* autoCheckSwitch() const { return m_autoCheck; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Updater& m_updater;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_check = nullptr;
    QWidget* m_newVersion = nullptr;
    QLabel* m_newVersionTitle = nullptr;
    QWidget* m_notes = nullptr;
    QList<QLabel*> m_noteLabels;
    QPushButton* m_install = nullptr;
    Switch* m_autoCheck = nullptr;
    // What the notes were built from, so they are rebuilt only on a change.
    std::optional<Updater::Release> m_shownRelease;
};
