#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QScrollArea;
class SegmentedPicker;

// The settings window's content, 560 × 560: a row of page names above the
// chosen page. Only the chosen page exists; choosing another drops it with
// its state, and a page shown again starts afresh (reading what it shows
// anew).
class SettingsView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { genel, pano, goruntu, guncelleme };

    static constexpr int kWidth = 560;
    static constexpr int kHeight = 560;

    // Every tab, in the order the picker shows them.
    static QList<Tab> tabs();
    // A tab's text ("Genel", "Pano", "Görüntü", "Güncelleme"), also its title key.
    static QString tabText(Tab tab);
    // The tab of a text, matched exactly; none for any other text.
    static std::optional<Tab> tabFromText(const QString& text);

    explicit SettingsView(Tab tab = Tab::genel, QWidget* parent = nullptr);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    // The page shown now.
    QWidget* page() const { return m_page; }
    SegmentedPicker* picker() const { return m_picker; }

    // The update page: the updater's own, on the shared Updater.
    static QWidget* makeUpdatePage(QWidget* parent);

private:
    QWidget* makePage(Tab tab);

    Tab m_tab = Tab::genel;
    SegmentedPicker* m_picker = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_pageArea = nullptr;
    QPointer<QWidget> m_page;
};
