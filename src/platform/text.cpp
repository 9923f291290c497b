// Texts in the kit's 16-pixel Japanese gothic, drawn solid (one colour, no smoothing) on one
// line. Glyphs are rendered once and kept, so a text drawn every frame costs no rendering and no
// allocation, whatever numbers it shows.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framebuffer.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "picture_store.hpp"

namespace {

constexpr int kFontSize = 16;
constexpr char32_t kJapaneseProbe = 0x3042;  // hiragana A
constexpr char32_t kReplacement = 0xFFFD;

struct Glyph {
    // The slot is free when code is 0, so character 0 can never be cached; control characters are
    // skipped before they reach the cache.
    char32_t code = 0;  // 0: a free slot
    int left = 0;       // where the bitmap starts, from the pen
    int advance = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;  // width x height, 1 where the glyph is drawn
};

// The cache uses open addressing over a fixed number of slots, and glyphOf keeps it at most half
// full.
constexpr std::size_t kGlyphSlots = 1024;

TTF_Font* font = nullptr;
std::array<Glyph, kGlyphSlots> glyphs;
std::size_t glyphCount = 0;
// The buffer is reused for every call and grows only when a formatted text does not fit.
std::vector<char> formatted(256);

// The font file fontconfig gives for a pattern, if that font has Japanese characters.
std::string findJapaneseFont(const char* name, int& index)
{
    // Returns a file only when the matched font's character set contains hiragana A. FC_INDEX
    // selects the face within a font collection and defaults to 0.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (pattern == nullptr) return {};
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return {};
    std::string file;
    FcChar8* path = nullptr;
    FcCharSet* characters = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, kJapaneseProbe)) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
    return file;
}

// The font file to use, looked up once per process: fontconfig is started for the look-up
// and shut down right after it.
std::string lookUpFont(int& index)
{
    static int foundIndex = 0;
    // Because found is a function-local static, the look-up runs once even when startText is
    // called again after releaseText.
    static const std::string found = [] {
        if (FcInit() == FcFalse) return std::string();
        std::string file = findJapaneseFont("IPAGothic:lang=ja", foundIndex);
        // The monospace pattern is a fallback used only when the first pattern matches no font
        // with Japanese characters.
        if (file.empty()) file = findJapaneseFont("monospace:lang=ja", foundIndex);
        FcFini();
        return file;
    }();
    index = foundIndex;
    return found;
}

// Decodes one UTF-8 character at text[at] and moves past it; a broken sequence gives U+FFFD.
char32_t nextCharacter(const char* text, std::size_t& at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    // Lead bytes 0x80–0xC1 and 0xF8 and above give -1 or are refused on the next line.
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8) return kReplacement;
    // The mask keeps the lead's payload bits. For the bytes E3 81 82, this gives 0x03, then 0xC1,
    // then 0x3042.
    char32_t code = lead & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        // A non-continuation byte is not consumed, so a terminating NUL stays in place for the
        // caller's loop to see.
        if ((byte(at) & 0xC0) != 0x80) return kReplacement;
        code = (code << 6) | (byte(at++) & 0x3Fu);
    }
    return code;
}

bool isControl(char32_t code) { return code < 0x20 || code == 0x7F; }

void renderGlyph(Glyph& glyph)
{
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // If the metrics fail, advance stays 0 and later characters overlap this one. Only a negative
    // minX moves the bitmap left of the pen.
    if (TTF_GlyphMetrics32(font, glyph.code, &minX, &maxX, &minY, &maxY, &advance) == 0) glyph.advance = advance;
    glyph.left = std::min(minX, 0);
    SDL_Surface* surface = TTF_RenderGlyph32_Solid(font, glyph.code, SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return;
    glyph.width = surface->w;
    glyph.height = surface->h;
    glyph.ink.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    // In a solid render, palette index 0 is the background, so any other index counts as ink.
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            glyph.ink[static_cast<std::size_t>(y * surface->w + x)] = row[x] != 0 ? 1 : 0;
    }
    SDL_FreeSurface(surface);
}

void forgetGlyphs()
{
    // Only the codes are cleared; each slot keeps its ink vector so the capacity can be reused.
    for (Glyph& glyph : glyphs) glyph.code = 0;
    glyphCount = 0;
}

// The cached glyph of a character, rendered on first use.
const Glyph& glyphOf(char32_t code)
{
    // Linear probing starts at code % 1024; for example, 0x3042 starts at slot 66.
    std::size_t slot = code % kGlyphSlots;
    while (glyphs[slot].code != 0 && glyphs[slot].code != code) slot = (slot + 1) % kGlyphSlots;
    if (glyphs[slot].code == code) return glyphs[slot];
    // At half full, the whole cache is dropped and the character is rehashed into the empty table.
    // This keeps a free slot available so the probe loop always ends.
    if (glyphCount >= kGlyphSlots / 2) {
        forgetGlyphs();
        slot = code % kGlyphSlots;
    }
    Glyph& glyph = glyphs[slot];
    // The old ink vector is moved back in so renderGlyph can reuse its storage.
    glyph = Glyph{code, 0, 0, 0, 0, std::move(glyph.ink)};
    renderGlyph(glyph);
    ++glyphCount;
    return glyph;
}

void drawGlyph(const Glyph& glyph, long long x, long long y, std::uint32_t color)
{
    const std::uint8_t* mask = kitcore::activeMask();
    // The glyph is clipped to the screen. For example, x = -3 with width 10 draws screen columns 0
    // to 6.
    long long left = std::max(x, 0LL), right = std::min(x + glyph.width, static_cast<long long>(kScreenWidth));
    long long top = std::max(y, 0LL), bottom = std::min(y + glyph.height, static_cast<long long>(kScreenHeight));
    for (long long row = top; row < bottom; ++row) {
        // The pointer is offset by -x so that ink[col] reads bitmap column col - x.
        const std::uint8_t* ink = glyph.ink.data() + (row - y) * glyph.width - x;
        std::uint32_t* target = kitcore::pixels() + row * kScreenWidth;
        const std::uint8_t* maskRow = mask == nullptr ? nullptr : mask + row * kScreenWidth;
        for (long long col = left; col < right; ++col)
            if (ink[col] != 0 && (maskRow == nullptr || maskRow[col] == 0)) target[col] = color;
    }
}

}  // namespace

namespace kitcore {

bool startText()
{
    // Calling this again after a font is open does nothing.
    if (font != nullptr) return true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        logLine("no font: %s", TTF_GetError());
        return false;
    }
    int index = 0;
    std::string file = lookUpFont(index);
    if (file.empty()) {
        logLine("no Japanese font found (looked for IPAGothic, monospace:lang=ja)");
        return false;
    }
    font = TTF_OpenFontIndex(file.c_str(), kFontSize, index);
    if (font == nullptr) {
        logLine("cannot open font %s: %s", file.c_str(), TTF_GetError());
        return false;
    }
    logLine("font: %s", file.c_str());
    return true;
}

void releaseText()
{
    // Cached glyphs come from this font, so they are dropped along with it.
    forgetGlyphs();
    if (font != nullptr) TTF_CloseFont(font);
    font = nullptr;
    if (TTF_WasInit() != 0) TTF_Quit();
}

}  // namespace kitcore

int drawFormattedText(int x, int y, unsigned color, const char* format, ...)
{
    if (font == nullptr) return -1;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // vsnprintf consumes args, so the copy is kept for a second pass. For example, a 300-character
    // result in the 256-byte buffer grows it to 301 and formats again.
    int length = std::vsnprintf(formatted.data(), formatted.size(), format, args);
    if (length >= 0 && static_cast<std::size_t>(length) >= formatted.size()) {
        formatted.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(formatted.data(), formatted.size(), format, again);
    }
    va_end(again);
    va_end(args);
    // Returns -1 when no font is open or formatting fails, and 0 otherwise. y is the top of each
    // glyph's bitmap.
    if (length < 0) return -1;
    // The pen is a long long so that summing many advances from an int start cannot overflow.
    long long pen = x;
    for (std::size_t at = 0; formatted[at] != '\0';) {
        char32_t code = nextCharacter(formatted.data(), at);
        if (isControl(code)) continue;
        const Glyph& glyph = glyphOf(code);
        // Only the low 24 colour bits are used; the top byte is dropped.
        drawGlyph(glyph, pen + glyph.left, y, color & 0xFFFFFFu);
        pen += glyph.advance;
    }
    return 0;
}
