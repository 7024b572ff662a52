/*
 * Defines a light and a dark set of colours and turns either into a complete QPalette. Each
 * appearance fills a Roles value, and build() spreads it over the three colour groups, so both
 * appearances follow the same rules for disabled controls. applyPalette() then installs a palette
 * for the whole application.
 */
#include "theme/Palette.h"

#include "theme/Theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

// A colour left unset is an invalid QColor, so each appearance has to assign every field.
struct Roles {
    QColor window, windowText, base, alternateBase, text, placeholder, button, buttonText;
    QColor light, midlight, mid, dark, shadow;
    QColor toolTipBase, toolTipText, link, linkVisited;
    QColor disabledText, disabledButton;
};

// Active and inactive groups get equal colours, so a window looks the same when it loses the
// focus. In the disabled group the three text roles share disabledText, the button takes
// disabledButton and the highlight turns translucent; the other roles stay as they are.
QPalette build(const Roles& r)
{
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, r.window);
        p.setColor(group, QPalette::WindowText, off ? r.disabledText : r.windowText);
        p.setColor(group, QPalette::Base, r.base);
        p.setColor(group, QPalette::AlternateBase, r.alternateBase);
        p.setColor(group, QPalette::Text, off ? r.disabledText : r.text);
        p.setColor(group, QPalette::PlaceholderText, r.placeholder);
        p.setColor(group, QPalette::Button, off ? r.disabledButton : r.button);
        p.setColor(group, QPalette::ButtonText, off ? r.disabledText : r.buttonText);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Light, r.light);
        p.setColor(group, QPalette::Midlight, r.midlight);
        p.setColor(group, QPalette::Mid, r.mid);
        p.setColor(group, QPalette::Dark, r.dark);
        p.setColor(group, QPalette::Shadow, r.shadow);
        QColor highlight = Theme::blue();
        if (off)
            highlight.setAlphaF(0.45f);
        p.setColor(group, QPalette::Highlight, highlight);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, r.toolTipBase);
        p.setColor(group, QPalette::ToolTipText, r.toolTipText);
        p.setColor(group, QPalette::Link, r.link);
        p.setColor(group, QPalette::LinkVisited, r.linkVisited);
    }
    return p;
}

} // namespace

namespace Theme {

QPalette lightPalette()
{
    Roles r;
    r.window = QColor(236, 236, 236);
    r.windowText = QColor(29, 29, 31);
    r.base = QColor(255, 255, 255);
    r.alternateBase = QColor(244, 244, 245);
    // Copied from windowText, here and for the button and tool tip text, so windowText has to be
    // assigned first.
    r.text = r.windowText;
    r.placeholder = QColor(142, 142, 147);
    r.button = QColor(250, 250, 250);
    r.buttonText = r.windowText;
    r.light = QColor(255, 255, 255);
    r.midlight = QColor(242, 242, 242);
    r.mid = QColor(196, 196, 198);
    r.dark = QColor(160, 160, 164);
    r.shadow = QColor(110, 110, 115);
    r.toolTipBase = QColor(255, 255, 255);
    r.toolTipText = r.windowText;
    r.link = Theme::blue();
    r.linkVisited = QColor(120, 80, 200);
    r.disabledText = QColor(160, 160, 165);
    r.disabledButton = QColor(242, 242, 242);
    return build(r);
}

QPalette darkPalette()
{
    Roles r;
    r.window = QColor(38, 38, 40);
    r.windowText = QColor(242, 242, 247);
    // Darker than the window, so fields look sunken; in the light palette the base is the brighter
    // of the two.
    r.base = QColor(28, 28, 30);
    r.alternateBase = QColor(44, 44, 46);
    r.text = r.windowText;
    r.placeholder = QColor(142, 142, 147);
    r.button = QColor(62, 62, 65);
    r.buttonText = r.windowText;
    r.light = QColor(84, 84, 88);
    r.midlight = QColor(70, 70, 74);
    r.mid = QColor(50, 50, 52);
    r.dark = QColor(24, 24, 26);
    r.shadow = QColor(0, 0, 0);
    r.toolTipBase = QColor(58, 58, 60);
    r.toolTipText = r.windowText;
    // A lighter blue of its own, where the light palette takes Theme::blue(), to stay readable on
    // the dark base.
    r.link = QColor(88, 150, 255);
    r.linkVisited = QColor(170, 130, 250);
    r.disabledText = QColor(110, 110, 115);
    r.disabledButton = QColor(50, 50, 52);
    return build(r);
}

void applyPalette(const QPalette& palette)
{
    // The application takes ownership of the style. If Fusion can't be created, the current style
    // stays and just the palette changes.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Set after the style, because changing the application's style can reset the palette.
    QApplication::setPalette(palette);
}

} // namespace Theme
