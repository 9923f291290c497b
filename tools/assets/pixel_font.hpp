// Our own 5x7 bitmap capitals, for the words on the screens.
#pragma once

#include <functional>
#include <string>

#include "image.hpp"

// Width in pixels of a text drawn at the given scale (6 columns per letter, the last gap left out).
int textWidth(const std::string& text, int scale);
// Calls cell(x, y) for the top-left corner of every lit cell (scale x scale pixels) of the
// text's glyphs, the text's top-left corner at (x, y).
void forEachTextCell(const std::string& text, int x, int y, int scale, const std::function<void(int, int)>& cell);
// Draws the text in one colour with its top-left corner at (x, y).
void drawText(Image& image, const std::string& text, int x, int y, int scale, Rgba colour);
