#pragma once

// What the registry's windows show: the settings view above the maker's
// credit line, the onboarding view and the annotation editor. Registered with
// WindowManager once at launch (and by tests that open those windows).
namespace WindowContent {

void install();

} // namespace WindowContent
