#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class ClipboardStore;
class QLabel;

class QPushButton;
class Stepper;
class Switch;

// The clipboard page of the settings window: what the history keeps and
// skips, pausing, the history size ("panoSinir", written at every step and
// applied by the store at its next copy), the number of entries, and clearing
// (the unpinned entries at once; everything after a confirmation).
class ClipboardSettings : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardSettings(QWidget* parent = nullptr);
    ClipboardSettings(ClipboardStore& store, QWidget* parent = nullptr);

    Switch* pauseSwitch() const { return m_pause; }
    Stepper* limitStepper() const { return m_limit; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* deleteAllButton() const { return m_deleteAll; }
    // The delete-all confirmation while it is open.
    QMessageBox* confirmation() const { return m_confirmation; }
    // The confirmation's "Hepsini Sil" button.
    static QString confirmText();

private:
    void showCount();
    void confirmDeleteAll();

    ClipboardStore& m_store;
    Switch* m_pause = nullptr;
    Stepper* m_limit = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
