// Picture files made byte by byte to make a decoder work far more than their size suggests:
// progressive JPEGs of many scans, whose blocks are all zero (so a scan's data is a few bytes of
// end-of-band runs, or none at all when arithmetic-coded), and PNGs carrying many compressed
// text chunks. Also the chunk helpers a test needs to build a PNG of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// One scan of a progressive JPEG: the components it covers (frame positions from 0), the
// coefficients first..last, and the bits: high is the bit sent before (0: first sending), low the
// bit sent down to.
struct JpegScan {
    std::vector<int> components;
    int first = 0;
    int last = 0;
    int high = 0;
    int low = 0;
};

// A sane progression, as an encoder may legally make it, with the most scans it allows: every
// coefficient of every component first sent down to bit 13, then refined one bit a scan.
std::vector<JpegScan> longestProgression(int components);

// A first DC and AC sending, then the whole AC band refined over and over (`refinements` times),
// which the decoder only warns of.
std::vector<JpegScan> repeatedRefinements(int components, int refinements);

// The first DC sending repeated `repeats` times, which the decoder does not even warn of.
std::vector<JpegScan> repeatedDcScans(int components, int repeats);

// A progressive JPEG (SOF2, or SOF10 when arithmetic) of grey or YCbCr components sampled 1x1,
// every block zero, with these scans; arithmetic-coded scans carry no data at all.
Bytes progressiveJpeg(int width, int height, int components, bool arithmetic, const std::vector<JpegScan>& scans);

// A PNG chunk: length, type, data and check sum.
Bytes pngChunk(const std::string& type, const Bytes& data);

// A small greyscale PNG, 16x16, its chunks: IHDR, then `middle`'s chunks, then IDAT and IEND.
Bytes smallPng(const std::vector<Bytes>& middle);

// A zTXt chunk whose text inflates to `inflated` bytes of zeros.
Bytes compressedTextChunk(std::size_t inflated);
