#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class ElidedLabel;
class QPushButton;
class Switch;

// The screenshot page of the settings window: the shots folder (changed
// through a folder chooser, stored as "kayitKlasoru" only when one is chosen)
// and whether the annotation editor opens after a capture ("duzenleyiciAc").
// Both are read when the page is built.
class CaptureSettings : public QWidget {
    Q_OBJECT
public:
    // Asks the user for a folder, starting in `start`; empty when cancelled.
    // The default is the platform's folder chooser
    // (QFileDialog::getExistingDirectory).
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
    static void setFolderChooser(FolderChooser chooser);

    explicit CaptureSettings(QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    ElidedLabel* folderLabel() const { return m_folderLabel; }
    QPushButton* changeButton() const { return m_change; }
    Switch* editorSwitch() const { return m_editor; }

    // What "Değiştir…" does.
    void chooseFolder();

private:
    QString m_folder;
    ElidedLabel* m_folderLabel = nullptr;
    QPushButton* m_change = nullptr;
    Switch* m_editor = nullptr;
};
