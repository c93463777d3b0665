#pragma once
// The facts of every tool and mode in one table: the letter that chooses it,
// what the palette and the status bar say of it, the panels of the options
// bar it shows, its cursor and the rules that differ from tool to tool. The
// tools palette, the options bar, the cursors, the canvas view and its menu
// all read them here. A new tool is one row.
#include <span>

#include "tools/ToolCursor.h"
#include "tools/ToolId.h"
#include "tools/ToolPanels.h"

namespace lumaro {

// The rules in which tools differ.
enum ToolRule : unsigned {
  // A mode of the tool host (free transform, file queue): never in the palette.
  kModeRule = 1u << 0,
  // The canvas menu opens while its gesture runs (crop frame, text, free transform).
  kMenuWhileBusy = 1u << 1,
  // The options may change while its gesture runs (the text being edited).
  kOptionsWhileBusy = 1u << 2,
  // The wheel does not zoom while its gesture runs (the polygon being drawn).
  kNoWheelWhileBusy = 1u << 3,
  // Alt shows the source cursor (the tools that copy from a source point).
  kSourceCursorUnderAlt = 1u << 4,
  // The canvas menu has no selection commands.
  kNoSelectionMenu = 1u << 5,
  // The arrow keys are the tool's own: they do not move the selection outline.
  kKeepsArrowKeys = 1u << 6,
};

struct ToolDescriptor {
  ToolId id;
  // The letter that chooses it (upper case), 0 for none. Two tools may share
  // a letter: the letter chooses the first of them in the table first, and
  // each further press alternates.
  char letter;
  const char* tooltip;  // UTF-8; empty for the modes
  const char* hint;     // UTF-8; the status-bar hint shown when it is chosen
  unsigned panels;      // ToolPanel bits; the brush panel makes a brush tool
  ToolCursorKind cursor;
  unsigned rules;       // ToolRule bits

  bool Has(ToolRule rule) const { return (rules & rule) != 0; }
};

// Every tool in the palette's order (two columns, row by row), then the modes.
std::span<const ToolDescriptor> ToolDescriptors();
// The row of a number; for a number that is no tool, a row without texts,
// panels, letter or rules and with the arrow cursor.
const ToolDescriptor& DescribeTool(int id);

// The tools that share the stroke machinery: those that show the brush panel.
inline bool IsBrushFamilyTool(int id) { return (DescribeTool(id).panels & kBrushPanel) != 0; }
// The tools that honour the selection mode: those that show its panel.
inline bool IsSelectionModeTool(int id) { return (DescribeTool(id).panels & kSelectionModePanel) != 0; }

}  // namespace lumaro
