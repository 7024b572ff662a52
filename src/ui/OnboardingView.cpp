#include "ui/OnboardingView.h"

#include <QVBoxLayout>

OnboardingView::OnboardingView(std::function<void()> done, QWidget* parent)
    : QWidget(parent)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("onboardingView"));
    new QVBoxLayout(this);
}
