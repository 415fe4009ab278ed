#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace corvatt {

// Packets of the upgrade interface: report id 5, command 2, a little-endian payload length and
// the payload; unused bytes are 0xFF.
inline constexpr std::size_t kUpgradePacketSize = 64;
inline constexpr std::size_t kChunkDataSize = 16;
inline constexpr std::size_t kChunkSize = 20;  // number, 16 data bytes, CRC
inline constexpr std::size_t kChunksPerPacket = 3;
inline constexpr std::size_t kPacketDataSize = kChunkDataSize * kChunksPerPacket;
// The chunk numbers are 16 bits wide: no image can be longer.
inline constexpr std::size_t kMaxImageSize = 65536 * kChunkDataSize;

using UpgradePacket = std::array<std::uint8_t, kUpgradePacketSize>;

UpgradePacket StartPacket();
UpgradePacket EndPacket();
// One to three chunks from size (1 to 48) image bytes, numbered from first_chunk; the last
// chunk is padded with 0xFF.
UpgradePacket DataPacket(const std::uint8_t* data, std::size_t size, std::uint16_t first_chunk);

struct StreamCallbacks {
    std::function<bool(std::uint8_t* packet)> exchange;  // sends one packet; false on failure
    std::function<void(int ms)> sleep;
    std::function<void(int percent)> progress;  // after each full packet; may be empty
};

// Sends the data packets of an image. False when a packet failed (the rest is not sent).
bool StreamImage(const std::uint8_t* data, std::size_t size, const StreamCallbacks& callbacks);

}  // namespace corvatt
