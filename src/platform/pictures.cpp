// Pictures and mask pictures: loaded once through SDL_image into our own pixel store, then
// drawn onto the back buffer at their own size, clipped and masked.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framebuffer.hpp"
#include "jpeg_walk.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "picture_header.hpp"
#include "picture_store.hpp"
#include "png_walk.hpp"
#include "regular_file.hpp"

namespace {

using kitcore::MaskPicture;
using kitcore::Picture;
using kitcore::PictureHeader;
using kitcore::PictureKind;

std::vector<Picture> pictures;     // handle h is pictures[h - 1]
std::vector<MaskPicture> masks;    // handle h is masks[h - 1]
long long pixelsDecoded = 0;       // of every picture decoded since the store was last emptied

// A decoded picture file, or the reason why there is none.
struct Decoded {
    Picture picture;
    PictureHeader header;
    std::string failure;
};

// Copies a decoded surface into our own store; alpha is kept only when the file has it.
bool storeSurface(SDL_Surface* surface, bool hasAlpha, Picture& picture)
{
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return false;
    picture.width = argb->w;
    picture.height = argb->h;
    std::size_t count = static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h);
    picture.rgb.resize(count);
    picture.alpha.resize(hasAlpha ? count : 0);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w);
        for (int x = 0; x < argb->w; ++x) {
            picture.rgb[start + static_cast<std::size_t>(x)] = row[x] & 0xFFFFFFu;
            if (hasAlpha) picture.alpha[start + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(row[x] >> 24);
        }
    }
    SDL_FreeSurface(argb);
    return true;
}

// A bitmap's fourth byte is no alpha channel: BMP pictures are always treated as without alpha.
bool fileHasAlpha(SDL_Surface* surface, PictureKind kind)
{
    if (kind == PictureKind::bmp) return false;
    return surface->format->Amask != 0 || SDL_HasColorKey(surface);
}

// The JPEG decoder fills in the part of a picture that a file cut short lacks and reports no
// error, so a JPEG that does not end with its end-of-image marker is named in the log.
bool lacksJpegEnd(const std::vector<std::uint8_t>& bytes, const PictureHeader& header)
{
    std::size_t size = bytes.size();
    return header.kind == PictureKind::jpeg && (size < 2 || bytes[size - 2] != 0xFF || bytes[size - 1] != 0xD9);
}

// Only the decoder of the kind the signature names ever sees the bytes: nothing else in
// SDL_image gets to guess again.
SDL_Surface* decodeAs(PictureKind kind, const std::vector<std::uint8_t>& bytes)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) return nullptr;
    SDL_Surface* surface = kind == PictureKind::bmp   ? IMG_LoadBMP_RW(source)
                           : kind == PictureKind::png ? IMG_LoadPNG_RW(source)
                                                      : IMG_LoadJPG_RW(source);
    SDL_RWclose(source);
    return surface;
}

// The file's container walked before the decoder sees it: why it is refused, or empty. A PNG
// file's bytes become a copy holding only the chunks that make its pixels.
std::string walkContainer(PictureKind kind, std::vector<std::uint8_t>& bytes)
{
    if (kind == PictureKind::jpeg) return kitcore::jpegWalkProblem(bytes);
    if (kind != PictureKind::png) return {};
    std::vector<std::uint8_t> kept;
    std::string problem = kitcore::keepPngPixelChunks(bytes, kept);
    if (problem.empty()) bytes.swap(kept);
    return problem;
}

Decoded decodeFile(const char* gamePath)
{
    Decoded result;
    std::vector<std::uint8_t> bytes;
    result.failure = kitcore::readRegularFile(kitcore::resolvePath(gamePath), kitcore::kMaxPictureFileBytes, bytes);
    if (!result.failure.empty()) return result;
    if (bytes.empty()) {
        result.failure = "empty file";
        return result;
    }
    result.header = kitcore::readPictureHeader(bytes);
    result.failure = kitcore::pictureHeaderProblem(result.header, pixelsDecoded);
    if (!result.failure.empty()) return result;
    result.failure = walkContainer(result.header.kind, bytes);
    if (!result.failure.empty()) return result;
    SDL_Surface* surface = decodeAs(result.header.kind, bytes);
    if (surface == nullptr) {
        result.failure = IMG_GetError();
        return result;
    }
    if (lacksJpegEnd(bytes, result.header)) kitcore::logLine("%s: JPEG data cut short, the rest filled in", gamePath);
    if (surface->w != result.header.width || surface->h != result.header.height)
        result.failure = "decoded size differs from its header";
    else if (!storeSurface(surface, fileHasAlpha(surface, result.header.kind), result.picture))
        result.failure = SDL_GetError();
    else
        pixelsDecoded += result.header.width * result.header.height;
    SDL_FreeSurface(surface);
    return result;
}

int failLoad(const char* gamePath, const std::string& reason)
{
    kitcore::logLine("failed to load %s: %s", gamePath, reason.c_str());
    return -1;
}

int addPicture(Picture picture)
{
    pictures.push_back(std::move(picture));
    return static_cast<int>(pictures.size());
}

template <typename T>
std::vector<T> cutPlane(const std::vector<T>& plane, int stride, int left, int top, int width, int height)
{
    std::vector<T> frame;
    if (plane.empty()) return frame;
    frame.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = top; y < top + height; ++y) {
        auto row = plane.begin() + static_cast<std::ptrdiff_t>(y) * stride + left;
        frame.insert(frame.end(), row, row + width);
    }
    return frame;
}

Picture cutFrame(const Picture& sheet, int left, int top, int width, int height)
{
    return Picture{width, height, cutPlane(sheet.rgb, sheet.width, left, top, width, height),
                   cutPlane(sheet.alpha, sheet.width, left, top, width, height)};
}

// The byte that comes first in the file's pixel layout: blue for 24- and 32-bit bitmaps
// (stored blue, green, red), red for every other picture.
MaskPicture maskOf(const Picture& picture, const PictureHeader& header)
{
    bool blueFirst = header.kind == PictureKind::bmp && header.bitsPerPixel >= 24;
    int shift = blueFirst ? 0 : 16;
    MaskPicture mask{picture.width, picture.height, {}};
    mask.bytes.resize(picture.rgb.size());
    for (std::size_t i = 0; i < picture.rgb.size(); ++i)
        mask.bytes[i] = static_cast<std::uint8_t>(picture.rgb[i] >> shift);
    return mask;
}

// Rounded (value / 255) for value in 0..255*255.
std::uint32_t divide255(std::uint32_t value)
{
    value += 128;
    return (value + (value >> 8)) >> 8;
}

std::uint32_t blend(std::uint32_t source, std::uint32_t alpha, std::uint32_t target)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t s = (source >> shift) & 0xFF;
        std::uint32_t t = (target >> shift) & 0xFF;
        result |= divide255(s * alpha + t * (255 - alpha)) << shift;
    }
    return result;
}

// The row loops of drawPicture: count pixels from source onto target; a pixel whose mask byte
// is not 0 (mask may be nullptr: no mask) is left as it is.

void copyRow(const std::uint32_t* source, std::uint32_t* target, const std::uint8_t* mask, int count)
{
    if (mask == nullptr) {
        std::copy(source, source + count, target);
        return;
    }
    for (int i = 0; i < count; ++i)
        if (mask[i] == 0) target[i] = source[i];
}

// Unmasked, eight pixels at a time through local copies, so that the compiler can use wide
// loads and stores.
void copyRowLeavingOutBlack(const std::uint32_t* source, std::uint32_t* target, const std::uint8_t* mask, int count)
{
    int i = 0;
    for (; mask == nullptr && i + 8 <= count; i += 8) {
        std::uint32_t from[8], onto[8];
        std::memcpy(from, source + i, sizeof from);
        std::memcpy(onto, target + i, sizeof onto);
        for (int j = 0; j < 8; ++j) onto[j] = from[j] != 0 ? from[j] : onto[j];
        std::memcpy(target + i, onto, sizeof onto);
    }
    for (; i < count; ++i)
        if (source[i] != 0 && (mask == nullptr || mask[i] == 0)) target[i] = source[i];
}

void blendRow(const std::uint32_t* source, const std::uint8_t* alpha, std::uint32_t* target, const std::uint8_t* mask, int count)
{
    for (int i = 0; i < count; ++i) {
        if (alpha[i] == 0 || (mask != nullptr && mask[i] != 0)) continue;
        target[i] = alpha[i] == 0xFF ? source[i] : blend(source[i], alpha[i], target[i]);
    }
}

}  // namespace

namespace kitcore {

const Picture* findPicture(int handle)
{
    if (handle < 1 || handle > static_cast<int>(pictures.size())) return nullptr;
    return &pictures[static_cast<std::size_t>(handle - 1)];
}

const MaskPicture* findMask(int handle)
{
    if (handle < 1 || handle > static_cast<int>(masks.size())) return nullptr;
    return &masks[static_cast<std::size_t>(handle - 1)];
}

void releaseGraphics()
{
    std::vector<Picture>().swap(pictures);
    std::vector<MaskPicture>().swap(masks);
    pixelsDecoded = 0;
    releaseText();
}

}  // namespace kitcore

int loadPicture(const char* path, int)
{
    kitcore::recordCall("loadPicture", path, 0);
    Decoded decoded = decodeFile(path);
    if (!decoded.failure.empty()) return failLoad(path, decoded.failure);
    return addPicture(std::move(decoded.picture));
}

int loadDividedPicture(const char* path, int count, int across, int down, int width, int height, int* handles, int)
{
    kitcore::recordCall("loadDividedPicture", path, 0);
    if (handles != nullptr) std::fill(handles, handles + std::max(count, 0), -1);
    if (handles == nullptr || count <= 0 || across <= 0 || down <= 0 || width <= 0 || height <= 0 ||
        count > static_cast<long long>(across) * down)
        return failLoad(path, "bad frame layout");
    Decoded decoded = decodeFile(path);
    if (!decoded.failure.empty()) return failLoad(path, decoded.failure);
    const Picture& sheet = decoded.picture;
    if (sheet.width < static_cast<long long>(across) * width || sheet.height < static_cast<long long>(down) * height)
        return failLoad(path, "picture smaller than its frames");
    for (int i = 0; i < count; ++i)
        handles[i] = addPicture(cutFrame(sheet, i % across * width, i / across * height, width, height));
    return 0;
}

int loadMaskPicture(const char* path)
{
    kitcore::recordCall("loadMaskPicture", path, 0);
    Decoded decoded = decodeFile(path);
    if (!decoded.failure.empty()) return failLoad(path, decoded.failure);
    masks.push_back(maskOf(decoded.picture, decoded.header));
    return static_cast<int>(masks.size());
}

// Flag 1 leaves out what is transparent: by alpha for a picture with an alpha channel (blended),
// the pure black pixels for one without. Flag 0 draws every pixel opaque, alpha ignored.
int drawPicture(int x, int y, int handle, int transparent)
{
    const Picture* picture = kitcore::findPicture(handle);
    if (picture == nullptr) return -1;
    long long left = std::max(static_cast<long long>(x), 0LL);
    long long right = std::min(static_cast<long long>(x) + picture->width, static_cast<long long>(kScreenWidth));
    long long top = std::max(static_cast<long long>(y), 0LL);
    long long bottom = std::min(static_cast<long long>(y) + picture->height, static_cast<long long>(kScreenHeight));
    if (left >= right) return 0;
    const int count = static_cast<int>(right - left);
    const std::uint8_t* mask = kitcore::activeMask();
    for (long long row = top; row < bottom; ++row) {
        long long from = (row - y) * picture->width + (left - x);
        const std::uint32_t* source = picture->rgb.data() + from;
        std::uint32_t* target = kitcore::pixels() + row * kScreenWidth + left;
        const std::uint8_t* maskRow = mask == nullptr ? nullptr : mask + row * kScreenWidth + left;
        if (transparent == 0) copyRow(source, target, maskRow, count);
        else if (picture->alpha.empty()) copyRowLeavingOutBlack(source, target, maskRow, count);
        else blendRow(source, picture->alpha.data() + from, target, maskRow, count);
    }
    return 0;
}
