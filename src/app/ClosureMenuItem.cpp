/*
 * Routes QAction's triggered signal into fire(), so menu clicks, shortcuts and direct calls run
 * one closure.
 */
#include "app/ClosureMenuItem.h"

ClosureMenuItem::ClosureMenuItem(const QString& title, std::function<void()> action, QObject* parent)
    : QAction(title, parent)
    , m_run(std::move(action))
{
    connect(this, &QAction::triggered, this, &ClosureMenuItem::fire);
}

void ClosureMenuItem::fire()
{
    if (m_run)
        m_run();
}
