// Shape helpers for the art: discs, lines, outlines and a per-pixel painter.
#pragma once

#include <functional>

#include "image.hpp"

// Paints every pixel of the picture for which colourAt gives a colour with alpha > 0 (blended).
void paintEach(Image& image, const std::function<Rgba(int x, int y)>& colourAt);
// A filled ellipse centred at (cx, cy) with radii rx, ry (pixel centres inside are painted).
void fillEllipse(Image& image, double cx, double cy, double rx, double ry, Rgba colour);
// A line of one-pixel width from (x0, y0) to (x1, y1), ends included.
void drawLine(Image& image, int x0, int y0, int x1, int y1, Rgba colour);
// Paints colour on every transparent pixel that touches an opaque one across an edge.
void outline(Image& image, Rgba colour);
// Replaces every pure black pixel (0,0,0) of an opaque picture with a near-black colour.
void removePureBlack(Image& image);
// The picture laid on an opaque background colour.
Image flattened(const Image& image, Rgba background);
