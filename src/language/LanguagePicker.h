#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

// The settings control for the interface language: "Sistem dili" and the
// eight languages. A choice is stored at once; the user is then asked whether
// to restart now or later.
class LanguagePicker : public QWidget {
    Q_OBJECT
public:
    explicit LanguagePicker(QWidget* parent = nullptr);

    // The label for a localised "Dil": "Language" alone when that is what it
    // reads, else the text followed by " / Language".
    static QString labelText(const QString& localisedDil);

    QString code() const { return m_code; }
    // Selects a code as the user would (stores it, then asks).
    void choose(const QString& code);

signals:
    // Emitted when the restart question is to be shown; the view shows it.
    void restartQuestionRequested();

private:
    void askToRestart();

    QString m_code;
    QLabel* m_label = nullptr;
    QComboBox* m_combo = nullptr;
};
