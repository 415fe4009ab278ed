/*
 * Reads a PNG's width and height from its first 24 bytes without decoding the image: the 8-byte
 * signature, then the IHDR chunk, whose data opens with the two big-endian 32-bit dimensions.
 */
#include "app/ImageSize.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "common/text/BoundedFile.h"

namespace corvatt {

bool ReadPngSize(const std::string& path, int& width, int& height) {
    // A regular file only: a FIFO or device in an image's place must not hold the window up.
    std::string bytes;
    if (text::ReadRegularFile(path, bytes) != text::FileRead::kOk) return false;
    std::array<unsigned char, 24> header{};
    if (bytes.size() < header.size()) return false;
    std::memcpy(header.data(), bytes.data(), header.size());
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Bytes 8 to 11 hold the chunk length and are not checked; bytes 12 to 15 must name the chunk
    // IHDR.
    if (std::memcmp(header.data(), kSignature, 8) != 0 || std::memcmp(header.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto be32 = [&header](int at) {
        return static_cast<int>((std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
                                (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]});
    };
    // Example: bytes 00 00 05 14 at offset 16 give a width of 1300.
    width = be32(16);
    height = be32(20);
    // Zero is rejected here, and so is a value with the top bit set, which the int cast makes
    // negative.
    return width > 0 && height > 0;
}

}  // namespace corvatt
