#include "render/menu_panel.h"

#include <string>

#include "model/coords.h"
#include "render/graphics.h"
#include "render/panel_frame.h"
#include "render/pointer.h"

namespace {

constexpr int AboutColour = 8;

// The column that centres a line on the boundary between columns 40 and 41.
int CentredColumn(size_t length) { return int(RoundHalfEven(41.0 - double(length) / 2.0)); }

void DrawAboutRing(Editor& ed, double inset) {
  double l = 4 + inset, r = 28 - inset, t = 12 + inset, b = 20 - inset;
  Line(ed, l, t + 1, l, b - 1);
  Corner(ed, l + 1, b - 1, Quarter::BottomLeft);
  Line(ed, l + 1, b, r - 1, b);
  Corner(ed, r - 1, b - 1, Quarter::BottomRight);
  Line(ed, r, b - 1, r, t + 1);
  Corner(ed, r - 1, t + 1, Quarter::TopRight);
  Line(ed, r - 1, t, l + 1, t);
  Corner(ed, l + 1, t + 1, Quarter::TopLeft);
}

}  // namespace

void DrawMenuPanel(Editor& ed) {
  EditorState& s = ed.state;
  HidePointer(ed);
  FilledBox(ed, -12.8, 7, -3, 30.3, 0);
  double e = s.MenuOut ? -3 : -11;
  Line(ed, -13, 7, e - 1, 7);
  Corner(ed, e - 1, 8, Quarter::TopRight);
  Line(ed, e, 8, e, 29.3);
  Corner(ed, e - 1, 29.3, Quarter::BottomRight);
  Line(ed, e - 1, 30.3, e - 8, 30.3);
  if (s.MenuOut) {
    Corner(ed, e - 8, 29.3, Quarter::BottomLeft);
    Line(ed, e - 9, 29.3, e - 9, 11);
    Corner(ed, e - 10, 11, Quarter::TopRight);  // runs off the left screen edge
    Line(ed, e - 10, 10, e - 10, 10);
  }
  Fill(ed, -12, 8, 15, 15);
  PopArrow(ed, {e - 0.8, 8.2}, {e - 0.2, 8.5}, {e - 0.8, 8.8});
  if (s.MenuOut) {
    PopArrow(ed, {e - 8.8, 8.5}, {e - 8.2, 8.2}, {e - 8.2, 8.8});
    for (size_t k = 0; k < s.MenuRowTop.size(); ++k) s.MenuRowTop[k] = MenuItems[k].top;
    // White on white: the plots only place the macros' start points.
    Plot(ed, e - 6.35, 8);
    RunStrokeMacro(ed, MenuTitleMacro);
    for (const MenuItem& item : MenuItems) {
      Plot(ed, e - 7, item.top + 0.1);
      std::string strokes(MenuBulletMacro);
      strokes += item.lettering;
      RunStrokeMacro(ed, strokes);
    }
  }
  ed.gfx.CurrentFg = 15;
}

void DrawAboutPanel(Editor& ed) {
  EditorState& s = ed.state;
  HidePointer(ed);
  ed.gfx.CurrentFg = AboutColour;
  DrawAboutRing(ed, 0);
  DrawAboutRing(ed, 0.5);
  Fill(ed, 4.2, 13.5, AboutColour, AboutColour);
  Line(ed, 11, 15, 21, 15, AboutColour, 0xAAAA);
  Line(ed, 11, 15.1, 20.9, 15.1, AboutColour, 0x5555);
  // An odd-length title gains a "v" so that it centres on whole columns.
  std::string separator = " ";
  if ((s.ProductName.size() + 1 + s.VersionText.size()) % 2 != 0) separator = " v";
  std::string title = s.ProductName + separator + s.VersionText;
  PrintAt(ed, 14, 41 - int(title.size() / 2), title);
  std::string credit = "Designed, written by " + s.AuthorCredit;
  PrintAt(ed, 16, CentredColumn(credit.size()), credit);
  std::string contact = "e-mail: " + s.ContactAddress;
  PrintAt(ed, 17, CentredColumn(contact.size()), contact);
  ed.gfx.CurrentFg = 15;
  s.AlertState = 0;
}

void DrawAlertBox(Editor& ed) {
  EditorState& s = ed.state;
  HidePointer(ed);
  TextGridScope grid(ed);
  double h = double(s.StatusMessage.size() / 2);
  FilledBox(ed, 38 - h, 12.2, 43 + h, 15.8, 15);
  for (LogicalPoint p : {LogicalPoint{38 - h, 12.2}, {43 + h, 12.2}, {38 - h, 15.8}, {43 + h, 15.8}})
    Plot(ed, p.x, p.y, 0);
  FilledBox(ed, 39 - h, 12.8, 42 + h, 15.2, 0);
  ed.gfx.CurrentFg = 15;
  PrintAt(ed, 13, int(40 - h), s.StatusMessage);
  PrintAt(ed, 14, 39, "Ok");
  EndLine(ed);
  Line(ed, 41, 14, 38.75, 14);
  LineTo(ed, 38.75, 14.875);
  for (LogicalPoint p : {LogicalPoint{38.75, 14}, {41, 14}, {38.75, 14.875}}) Plot(ed, p.x, p.y, 0);
  s.AlertState = 1;
  s.AlertText = s.StatusMessage;
  s.StatusMessage = "";
}

void DrawMenuHoverOn(Editor& ed, double r) {
  HidePointer(ed);
  Line(ed, MenuItemLeft, r + 1.1, MenuItemRight, r + 1.1, 0);
  LineTo(ed, MenuItemRight, r - 0.2, 0);
  Plot(ed, MenuItemLeft, r + 1.1, 15);
  Plot(ed, MenuItemRight, r + 1.1, 15);
  Plot(ed, MenuItemRight, r - 0.2, 15);
}

void DrawMenuHoverOff(Editor& ed, double r) {
  HidePointer(ed);
  Line(ed, MenuItemLeft, r + 1.1, MenuItemRight, r + 1.1, 15);
  LineTo(ed, MenuItemRight, r - 0.2, 15);
}

void DrawMenuPressed(Editor& ed, double r) {
  HidePointer(ed);
  Line(ed, MenuItemRight, r - 0.2, MenuItemLeft, r - 0.2, 0);
  LineTo(ed, MenuItemLeft, r + 1.1, 0);
  Plot(ed, MenuItemRight, r - 0.2, 15);
  Plot(ed, MenuItemLeft, r - 0.2, 15);
  Plot(ed, MenuItemLeft, r + 1.1, 15);
}

void DrawMenuReleased(Editor& ed, double r) {
  HidePointer(ed);
  Line(ed, MenuItemRight, r - 0.2, MenuItemLeft, r - 0.2, 15);
  LineTo(ed, MenuItemLeft, r + 1.1, 15);
}
