#include "lumo/core/theme.h"

#include <gtest/gtest.h>

#include <memory>

#include "lumo/core/headless_window.h"
#include "lumo/core/widget.h"

namespace lumo {
namespace {

TEST(ColorSpec, ResolvesRolesAndExplicitColours) {
    Theme theme;
    const Color text = theme.palette[kRoleOnSurface];
    EXPECT_EQ(text, (Color{0, 0, 0, 1}));
    for (int role : {20, -1, 1000})
        EXPECT_EQ(ColorSpec::fromRole(static_cast<PaletteRole>(role)).resolve(theme), text) << role;
    EXPECT_EQ(ColorSpec::fromRole(kRolePrimary).resolve(theme), (Color{0.129f, 0.588f, 0.953f, 1}));
    ColorSpec explicitSpec{static_cast<PaletteRole>(1000), {0.2f, 0.3f, 0.4f, 1}, true};
    EXPECT_EQ(explicitSpec.resolve(theme), (Color{0.2f, 0.3f, 0.4f, 1}));
}

TEST(Theme, ModesSwapOnlyTheVariantRoles) {
    Theme theme;
    const uint64_t counter = theme.changeCounter;
    theme.setMode(ThemeMode::Dark);
    EXPECT_EQ(theme.changeCounter, counter + 1);
    EXPECT_EQ(theme.palette[kRoleOnSurface], (Color{0.9f, 0.9f, 0.9f, 1}));
    EXPECT_EQ(theme.palette[kRolePrimary], (Color{0.129f, 0.588f, 0.953f, 1}));
    theme.setMode(static_cast<ThemeMode>(2));  // a mode that is not dark is light
    EXPECT_EQ(theme.mode, static_cast<ThemeMode>(2));
    EXPECT_EQ(theme.palette[kRoleOnSurface], (Color{0.1f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(theme.palette[kRoleBackground], (Color{1, 1, 1, 1}));
    EXPECT_EQ(theme.palette[kRoleShadow].a, 128.0f);
}

TEST(Theme, WidgetsReadTheThemeOfTheirWindow) {
    HeadlessWindow window;
    window.theme().setMode(ThemeMode::Dark);
    auto parent = std::make_shared<Widget>();
    auto child = std::make_shared<Widget>();
    parent->setChild(child);
    EXPECT_EQ(child->theme().mode, ThemeMode::Light) << "outside a window: the default palette";
    window.setRootWidget(parent);
    EXPECT_EQ(&parent->theme(), &window.theme());
    EXPECT_EQ(&child->theme(), &window.theme());
    EXPECT_EQ(child->theme().mode, ThemeMode::Dark);
}

}  // namespace
}  // namespace lumo
