/*
 * Registers with WindowManager the functions that build the content of its settings, onboarding
 * and editor windows. Each call creates new widgets, and each editor gets a model of its own. The
 * onboarding and editor views receive the close callback; the settings view ignores it.
 */
#include "app/WindowContent.h"

#include "annotate/EditorModel.h"
#include "annotate/EditorView.h"
#include "plvortak/PLVYapimci.h"
#include "system/WindowManager.h"
#include "ui/OnboardingView.h"
#include "ui/SettingsView.h"

namespace WindowContent {

void install()
{
    WindowManager::setSettingsFactory([](std::function<void()>) {
        return plvYapimciAlti(new SettingsView());
    });
    WindowManager::setOnboardingFactory([](std::function<void()> close) {
        return static_cast<QWidget*>(new OnboardingView(std::move(close)));
    });
    WindowManager::setEditorFactory([](const QImage& image, double scale, std::function<void()> close) {
        return static_cast<QWidget*>(new EditorView(new EditorModel(image, scale), std::move(close)));
    });
}

} // namespace WindowContent
