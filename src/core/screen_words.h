#pragma once
// What the editor shows, in words, for a screen reader: one part for each
// thing that can change on its own, in a fixed order, "" where it is absent.
#include <array>
#include <string>

#include "model/editor.h"

enum class WordsPart { Screen, Alert, Entry, Question, Help, Tool, Colour, Cell, Unsaved, Count };
using ScreenWords = std::array<std::string, size_t(WordsPart::Count)>;

ScreenWords ScreenInWords(const Editor& ed);
// The parts one a line, for the page, which says those that change.
std::string JoinedWords(const ScreenWords& words);
