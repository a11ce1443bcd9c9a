#pragma once
// The main menu, the about panel and the alert box.
#include <string_view>

#include "model/editor.h"

// The menu lettering: the title and the bullet run before every item. All
// draw in the colour the title sets (0).
constexpr std::string_view MenuTitleMacro =
    "C0D9R1U9F2D2H1U1R2D1U2E1D9R1NU9BR2BU1U4E1R4D2E1D1L5U1D5R4U1R1BR2BU5R1D6R1U5E1R2D6R1U5BR2D4U5R1D6R2E1U5R1"
    "D6R1"
    "BR5BU1U1R1D1BU5L1U1R1";
constexpr std::string_view MenuBulletMacro = "BD3BR1F1D1G1U2H1G1D1F1U2BE4BR3";

// What a menu item runs.
enum class MenuAction { Load, Save, New, Revert, Sketch, Quit };

// A main-menu item: its word, the top y of its row, what it runs, and the
// stroke macro that letters the word.
struct MenuItem {
  std::string_view name;
  double top;
  MenuAction action;
  std::string_view lettering;
};

// Items 1-2 and 3-4 stand in pairs, 5 and 6 apart.
constexpr double MenuRow(double m) { return 9 + 2 * m - 0.1; }

constexpr MenuItem MenuItems[6] = {
    {"Load", MenuRow(1), MenuAction::Load,
     "R3L2ND9R1D9L2R4E2D2L1BR3BU1U4E1D6R4E1U4H1ND5L3BR7R3D2L3G1D2F1NU3R2E1U4R1D5R1BR2BU1U3E2R1G2D4R2E1U8L1R2D"
     "9"
     "R1"},
    {"Save", MenuRow(2), MenuAction::Save,
     "BR1R4D2R1U1BL5L1D1NR1F2U1F3R1NH2ND2L1D3L4U2L1D1BR8U2E1D4R2E1U3NL2U2NL3F1D5R1BR4H2U4R1D4F1R1E1U4R1D4G2BR"
     "1"
     "1BU1L1D1L4"
     "NU5H1U3NR4U1E1R4D2R1U1"},
    {"New", MenuRow(4), MenuAction::New,
     "D9R1U9F3D1H2D1F3NU6D3R1U9BR2BD4D4F1R4E1L1BL4U3NR3U2R4D2R1U1BR2ND4U1R1D6R1U1R1NU3R1D1R1U6R1D5"},
    {"Revert", MenuRow(5), MenuAction::Revert,
     "R1D9L1R2U9R3F1ND2L1D3L2F2D3R1U3H1BR3D3U4E1R4ND1F1D1L4H1D5R4E1L1BU1BE4D4F2R1E2U4L1D4G1L1H1U4BF6BU1U4E1R4"
     "D"
     "1R1D1L4H1D5"
     "R4E1L1BE4H1R1D6L1R3L1U5R1U1R2D2R1U1BE3BR1D2L2R5L3D5F1R2E1L1BL2U8"},
    {"Sketch", MenuRow(7), MenuAction::Sketch,
     "BR6BD1D1L1U2L4ND2G1D1F2U1F4U1NH3D2L1U1D2L4H1U1R1D2BR7R1U9L1R2D9U2E4L1G2F3D1L1U1NH1BR3U4E1R4ND1F1D1L4H1D"
     "5"
     "R4U1R1BR8"
     "L1D1L2U9G1D2L2R5L3D5BR12L1D1L4NU5H1U4E1R4F1L1BF5NU9L2R1U9NL1D6E3R1D6R1U5"},
    {"Quit", MenuRow(9.5), MenuAction::Quit,
     "BD1D7F1U9R4ND8F1D7G1D2R1L2U2L2E1U1F1BR5U5R1D6R2E1U5R1D6R1BR3R3L1U6L2R1D5BU7U1R1D1BR6D7F1R2E1L1BL2U8D3L3"
     "R"
     "5"},
};

// The top y of menu item k (0..5).
inline double MenuItemTop(int k) { return MenuItems[k].top; }
// The x range of the items' edges and of the menu's mouse column.
constexpr double MenuItemLeft = -10.5, MenuItemRight = -4.5;

// Draws the left region; when out, sets MenuRowTop and letters the items.
// Full redraw and the menu arrow.
void DrawMenuPanel(Editor& ed);
// Below the popped-in bar: the about panel in grey; sets AlertState to 0.
// Called by DrawMatrixPanel when StatusMessage is empty.
void DrawAboutPanel(Editor& ed);
// ... or the alert box with StatusMessage and its Ok button; sets AlertState
// to 1 and empties the message. Called by DrawMatrixPanel.
void DrawAlertBox(Editor& ed);
// The edge drawings of a menu item with top r (hover on/off, pressed, released).
void DrawMenuHoverOn(Editor& ed, double r);
void DrawMenuHoverOff(Editor& ed, double r);
void DrawMenuPressed(Editor& ed, double r);
void DrawMenuReleased(Editor& ed, double r);
