#pragma once

#include <QWidget>
#include <functional>

// The first-run window that walks through the permissions.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingView(std::function<void()> done, QWidget* parent = nullptr);

private:
    std::function<void()> m_done;
};
