// The back buffer, its shapes and the mask screen. Everything is clipped at the window's edges;
// while the mask screen is on, drawing lands only where its byte is 0.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framebuffer.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "picture_store.hpp"

namespace {

constexpr int kPixelCount = kScreenWidth * kScreenHeight;

std::array<std::uint32_t, kPixelCount> backBuffer{};
std::array<std::uint8_t, kPixelCount> maskScreen{};
bool maskOn = false;

// Fills count pixels, eight at a time where it can, so that the compiler writes them as wide
// stores.
void fillPixels(std::uint32_t* pixels, int count, std::uint32_t color)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int j = 0; j < 8; ++j) pixels[i + j] = color;
    for (; i < count; ++i) pixels[i] = color;
}

std::uint64_t eightBytes(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool hasNoZeroByte(std::uint64_t bytes)
{
    return ((bytes - 0x0101010101010101ull) & ~bytes & 0x8080808080808080ull) == 0;
}

// The darkness covers most of the play area through the mask screen every frame, so the row
// is filled run by run: a run of clear mask bytes at once, then the run of set ones skipped,
// the mask looked at eight bytes at a time.
void fillMaskedSpan(std::uint32_t* row, const std::uint8_t* mask, int x0, int x1, std::uint32_t color)
{
    int x = x0;
    while (x < x1) {
        int start = x;
        while (x + 8 <= x1 && eightBytes(mask + x) == 0) x += 8;
        while (x < x1 && mask[x] == 0) ++x;
        fillPixels(row + start, x - start, color);
        while (x + 8 <= x1 && hasNoZeroByte(eightBytes(mask + x))) x += 8;
        while (x < x1 && mask[x] != 0) ++x;
    }
}

// ORs count bytes of source into target.
void orBytes(std::uint8_t* target, const std::uint8_t* source, long long count)
{
    long long i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t merged = eightBytes(target + i) | eightBytes(source + i);
        std::memcpy(target + i, &merged, sizeof merged);
    }
    for (; i < count; ++i) target[i] |= source[i];
}

// Fills x0..x1-1 of row y (already clipped), leaving out the masked pixels.
void fillSpan(int y, int x0, int x1, std::uint32_t color)
{
    std::uint32_t* row = backBuffer.data() + y * kScreenWidth;
    if (maskOn) fillMaskedSpan(row, maskScreen.data() + y * kScreenWidth, x0, x1, color);
    else fillPixels(row + x0, x1 - x0, color);
}

// Fills the pixels x0..x1-1, y0..y1-1 (x0 <= x1, y0 <= y1), clipped.
void fillBox(long long x0, long long y0, long long x1, long long y1, std::uint32_t color)
{
    int left = static_cast<int>(std::max(x0, 0LL));
    int right = static_cast<int>(std::min(x1, static_cast<long long>(kScreenWidth)));
    int top = static_cast<int>(std::max(y0, 0LL));
    int bottom = static_cast<int>(std::min(y1, static_cast<long long>(kScreenHeight)));
    for (int y = top; y < bottom; ++y)
        if (left < right) fillSpan(y, left, right, color);
}

// Fills x from cx-outer to cx+outer on row y, except cx-inner..cx+inner (inner < 0: none).
void fillRing(long long y, long long cx, long long outer, long long inner, std::uint32_t color)
{
    if (inner < 0) {
        fillBox(cx - outer, y, cx + outer + 1, y + 1, color);
        return;
    }
    fillBox(cx - outer, y, cx - inner, y + 1, color);
    fillBox(cx + inner + 1, y, cx + outer + 1, y + 1, color);
}

// The largest w with w*w <= value (value >= 0).
long long integerSqrt(long long value)
{
    long long w = static_cast<long long>(std::sqrt(static_cast<double>(value)));
    while (w * w > value) --w;
    while ((w + 1) * (w + 1) <= value) ++w;
    return w;
}

}  // namespace

namespace kitcore {

std::uint32_t* pixels() { return backBuffer.data(); }

const std::uint8_t* activeMask() { return maskOn ? maskScreen.data() : nullptr; }

}  // namespace kitcore

// The kit always runs in a window and draws only into the back buffer.
int ChangeWindowMode(int) { return 0; }

int setDrawTarget(int) { return 0; }

unsigned colorOf(int red, int green, int blue)
{
    auto channel = [](int value) { return static_cast<unsigned>(std::clamp(value, 0, 255)); };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

// Never called with the mask screen on: it clears everything.
int clearScreen()
{
    backBuffer.fill(0);
    return 0;
}

int drawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled)
{
    long long left = std::min(x1, x2), right = std::max(x1, x2);
    long long top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return 0;
    color &= 0xFFFFFFu;
    if (filled != 0) {
        fillBox(left, top, right, bottom, color);
        return 0;
    }
    fillBox(left, top, right, top + 1, color);
    if (bottom - top > 1) fillBox(left, bottom - 1, right, bottom, color);
    fillBox(left, top + 1, left + 1, bottom - 1, color);
    if (right - left > 1) fillBox(right - 1, top + 1, right, bottom - 1, color);
    return 0;
}

// The disc is every pixel with dx*dx + dy*dy <= r*r; the ring leaves out those of the disc of
// radius r - 1.
int drawCircleAt(int x, int y, int r, unsigned color, int filled)
{
    if (r < 0) return 0;
    color &= 0xFFFFFFu;
    long long radius = r;
    long long first = std::max(static_cast<long long>(y) - radius, 0LL);
    long long last = std::min(static_cast<long long>(y) + radius, static_cast<long long>(kScreenHeight - 1));
    for (long long row = first; row <= last; ++row) {
        long long dy = row - y;
        long long outer = integerSqrt(radius * radius - dy * dy);
        long long inner = -1;
        long long innerRadius = radius - 1;
        if (filled == 0 && dy * dy <= innerRadius * innerRadius && innerRadius >= 0)
            inner = integerSqrt(innerRadius * innerRadius - dy * dy);
        fillRing(row, x, outer, inner, color);
    }
    return 0;
}

int beginMaskScreen()
{
    maskScreen.fill(0);
    maskOn = true;
    return 0;
}

// Every mode combines by OR: it is the only one the game asks for.
int combineMask(int x, int y, int maskHandle, int)
{
    const kitcore::MaskPicture* mask = kitcore::findMask(maskHandle);
    if (mask == nullptr || !maskOn) return -1;
    long long left = std::max(static_cast<long long>(x), 0LL);
    long long right = std::min(static_cast<long long>(x) + mask->width, static_cast<long long>(kScreenWidth));
    long long top = std::max(static_cast<long long>(y), 0LL);
    long long bottom = std::min(static_cast<long long>(y) + mask->height, static_cast<long long>(kScreenHeight));
    for (long long row = top; row < bottom && left < right; ++row)
        orBytes(maskScreen.data() + row * kScreenWidth + left, mask->bytes.data() + (row - y) * mask->width + (left - x),
                right - left);
    return 0;
}

int endMaskScreen()
{
    maskOn = false;
    return 0;
}
