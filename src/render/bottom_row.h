#pragma once
// The bottom text row, shared in turn by the file-name line, the file-name
// prompts and the one-key questions.
#include <optional>
#include <string>
#include <string_view>

#include "model/editor.h"

constexpr int BottomRow = 30;
constexpr size_t BottomRowWidth = 80;

// Blanks all 80 columns.
void ClearBottomRow(Editor& ed);
// Clears the row and writes `text` from column 1; the text cursor stays
// after it.
void PromptOnBottomRow(Editor& ed, std::string_view text);
// Writes `text` from `column` on, over what is there.
void PrintOnBottomRow(Editor& ed, int column, std::string_view text);
// Puts the text cursor at `column`.
void LocateOnBottomRow(Editor& ed, int column);
// The one-key question: the pointer hidden, the question on the row, one
// key waited for, not echoed. The key in capitals, or nothing when none could
// be read. A question that cannot be shown is still asked.
std::optional<std::string> AskOnBottomRow(Editor& ed, std::string_view question);
