#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class Updater;

// The update strip of the menu view: the offer of a new version ("Sonra",
// "Güncelle"), the download's progress, or the installation's notice; hidden,
// taking no space, in every other state. It follows the updater's state and
// its "banner dismissed" flag. Self-contained: the menu view places it under
// its header.
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    enum class Row { None, Offer, Download, Install };

    explicit UpdateBanner(Updater& updater, QWidget* parent = nullptr);

    // What it shows now.
    Row row() const { return m_row; }
    QLabel* offerLabel() const { return m_offerText; }
    QPushButton* laterButton() const { return m_later; }
    QPushButton* updateButton() const { return m_update; }
    QProgressBar* progressBar() const { return m_progress; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Updater& m_updater;
    Row m_row = Row::None;
    QWidget* m_offer = nullptr;
    QWidget* m_download = nullptr;
    QWidget* m_install = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_offerText = nullptr;
    QPushButton* m_later = nullptr;
    QPushButton* m_update = nullptr;
    QProgressBar* m_progress = nullptr;
};
