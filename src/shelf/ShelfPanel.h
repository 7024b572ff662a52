#pragma once

#include <QWidget>

class Shelf;
class ShelfView;

// The shelf's floating panel: frameless, above other windows, on every
// desktop, never taking the focus, movable by its background. Created on the
// first show and afterwards only hidden and shown again.
class ShelfPanel : public QWidget {
    Q_OBJECT
public:
    explicit ShelfPanel(Shelf& shelf, QWidget* parent = nullptr);

    // Moves the panel to the top centre of the screen under the pointer and
    // shows it in front without activating it.
    void present();

    ShelfView* view() const { return m_view; }

private:
    ShelfView* m_view = nullptr;
};
