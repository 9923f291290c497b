/*
 * Writes an Image as BMP, PNG or JPEG. BMP is built by hand as 24-bit rows; PNG and JPEG go
 * through libpng and libjpeg. Each returns false when the file can't be opened, and FilePtr closes
 * the file on every return. BMP and JPEG drop alpha; PNG keeps RGBA and hands libpng the pixel
 * memory as it lies, which relies on the 4-byte Rgba.
 */
#include "image_files.hpp"

#include <cstdio>
#include <cstdint>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr openForWriting(const std::string& path) { return {std::fopen(path.c_str(), "wb"), &std::fclose}; }

void putLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count)
{
    // Low byte first: 54 with count 4 becomes 0x36, 0, 0, 0.
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> rgbRows(const Image& image)
{
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(image.width * image.height * 3));
    for (const Rgba& p : image.pixels) rows.insert(rows.end(), {p.r, p.g, p.b});
    return rows;
}

}  // namespace

bool writeBmp(const std::string& path, const Image& image)
{
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
    const auto rowBytes = static_cast<std::uint32_t>((image.width * 3 + 3) / 4 * 4);
    const auto dataBytes = rowBytes * static_cast<std::uint32_t>(image.height);
    std::vector<std::uint8_t> bytes{'B', 'M'};
    // The 14-byte file header (size, reserved, pixel data offset 54), then the 40-byte info
    // header: width, positive height (rows stored bottom up), 1 plane, 24 bits, no compression,
    // data size, resolution in pixels per metre both ways and 0 palette counts.
    putLittleEndian(bytes, 54 + dataBytes, 4);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 54, 4);
    putLittleEndian(bytes, 40, 4);
    putLittleEndian(bytes, static_cast<std::uint32_t>(image.width), 4);
    putLittleEndian(bytes, static_cast<std::uint32_t>(image.height), 4);
    putLittleEndian(bytes, 1, 2);
    putLittleEndian(bytes, 24, 2);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, dataBytes, 4);
    putLittleEndian(bytes, 2835, 4);
    putLittleEndian(bytes, 2835, 4);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 0, 4);
    // Bottom row first, as a positive height requires, with each pixel in blue, green, red order.
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t rowStart = bytes.size();
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            bytes.insert(bytes.end(), {p.b, p.g, p.r});
        }
        bytes.resize(rowStart + rowBytes, 0);
    }
    FilePtr file = openForWriting(path);
    // True only when every byte of the file was handed to fwrite.
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

bool writePng(const std::string& path, const Image& image)
{
    FilePtr file = openForWriting(path);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    // The rows point straight into the image's pixels, width * 4 bytes apart; the const_cast only
    // suits libpng's non-const row type.
    auto* base = reinterpret_cast<png_bytep>(const_cast<Rgba*>(image.pixels.data()));
    for (int y = 0; y < image.height; ++y) rows[static_cast<std::size_t>(y)] = base + y * image.width * 4;
    // libpng jumps back here on an error during writing; the structs are freed and the file closed
    // by FilePtr.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeJpeg(const std::string& path, const Image& image, int quality)
{
    FilePtr file = openForWriting(path);
    if (!file) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error handler ends the process on a fatal error instead of returning
    // here.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Called after in_color_space is set, since libjpeg picks its defaults from it; the quality
    // call then forces baseline tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> rows = rgbRows(image);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline advances by one per write, so this steps through the packed RGB rows width
        // * 3 bytes apart.
        JSAMPROW row = rows.data() + cinfo.next_scanline * static_cast<JDIMENSION>(image.width) * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Write errors on the stream show up through ferror once compression has finished.
    return std::ferror(file.get()) == 0;
}
