// The Ogg pages of a sound file in memory, for tests and the sound fuzz target that change a
// file's bytes and still want its pages taken for whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where each whole page of the file's bytes starts.
std::vector<std::size_t> oggPageStarts(const std::uint8_t* bytes, std::size_t size);

// Gives every whole page the checksum of its bytes as they are now.
void mendOggChecksums(std::uint8_t* bytes, std::size_t size);
