#pragma once

#include <QAction>
#include <functional>

// A menu item that runs the action it was made with. The action is fixed at
// creation; the item starts without a shortcut.
class ClosureMenuItem : public QAction {
    Q_OBJECT
public:
    ClosureMenuItem(const QString& title, std::function<void()> action, QObject* parent = nullptr);

    // Runs the stored action (also what triggering the item does).
    void fire();

private:
    const std::function<void()> m_run;
};
