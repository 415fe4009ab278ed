/*
 * Builds the 64-byte upgrade reports and streams a firmware image through caller-supplied
 * callbacks. Every packet starts from Packet's header. DataPacket fills it with numbered chunks,
 * each checked by a CRC. StreamImage cuts the image into 48-byte packets, continues the chunk
 * numbering across packets and reports progress.
 */
#include "update/FirmwareImage.h"

#include <algorithm>

#include "device/Crc16.h"

namespace corvatt {

namespace {

constexpr std::uint8_t kReportId = 0x05;
constexpr std::uint8_t kUpgradeCommand = 0x02;
constexpr int kPauseMs = 10;
constexpr int kPausedPackets = 2;

UpgradePacket Packet(std::size_t payload_length) {
    UpgradePacket packet;
    packet.fill(0xFF);
    packet[0] = kReportId;
    packet[1] = kUpgradeCommand;
    packet[2] = static_cast<std::uint8_t>(payload_length & 0xFF);
    packet[3] = static_cast<std::uint8_t>(payload_length >> 8);
    return packet;
}

}  // namespace

UpgradePacket StartPacket() {
    UpgradePacket packet = Packet(2);
    packet[4] = 0x01;
    return packet;
}

UpgradePacket EndPacket() {
    UpgradePacket packet = Packet(6);
    packet[4] = 0x02;
    return packet;
}

UpgradePacket DataPacket(const std::uint8_t* data, std::size_t size, std::uint16_t first_chunk) {
    // Rounded up: 5 bytes give 1 chunk and a payload length of 20, while 48 bytes give 3 chunks
    // and 60, so 4 + 60 fills the packet exactly.
    const std::size_t chunks = (size + kChunkDataSize - 1) / kChunkDataSize;
    UpgradePacket packet = Packet(chunks * kChunkSize);
    for (std::size_t c = 0; c < chunks; ++c) {
        std::uint8_t* chunk = packet.data() + 4 + c * kChunkSize;
        const auto number = static_cast<std::uint16_t>(first_chunk + c);
        chunk[0] = static_cast<std::uint8_t>(number & 0xFF);
        chunk[1] = static_cast<std::uint8_t>(number >> 8);
        const std::size_t offset = c * kChunkDataSize;
        const std::size_t n = std::min(kChunkDataSize, size - offset);
        // Filling before copying pads a short last chunk with 0xFF. The CRC covers the two number
        // bytes and all 16 data bytes, padding included, and is stored low byte first.
        std::fill(chunk + 2, chunk + 2 + kChunkDataSize, std::uint8_t{0xFF});
        std::copy(data + offset, data + offset + n, chunk + 2);
        const std::uint16_t crc = Crc16Modbus(chunk, 2 + kChunkDataSize);
        chunk[18] = static_cast<std::uint8_t>(crc & 0xFF);
        chunk[19] = static_cast<std::uint8_t>(crc >> 8);
    }
    return packet;
}

bool StreamImage(const std::uint8_t* data, std::size_t size, const StreamCallbacks& callbacks) {
    if (size == 0) return true;
    const std::size_t full_packets = size / kPacketDataSize;
    std::uint16_t chunk = 0;
    std::size_t acc = 0;
    std::size_t position = 0;
    for (std::size_t block = 0; block < full_packets; ++block) {
        UpgradePacket packet = DataPacket(data + position, kPacketDataSize, chunk);
        if (!callbacks.exchange(packet.data())) return false;
        if (block < kPausedPackets && callbacks.sleep) callbacks.sleep(kPauseMs);
        chunk = static_cast<std::uint16_t>(chunk + kChunksPerPacket);
        acc += 90;
        position += kPacketDataSize;
        // acc grows by 90 per packet, so the percentage ends at exactly 100 after the last full
        // packet. With 3 full packets it reports 40, 70 and 100.
        if (callbacks.progress) callbacks.progress(static_cast<int>(acc / full_packets + 10));
    }
    // The 1 to 47 leftover bytes go out in one shorter packet with no progress report. An image
    // under 48 bytes sends only this packet, numbered from chunk 0.
    if (position < size) {
        UpgradePacket packet = DataPacket(data + position, size - position, chunk);
        if (!callbacks.exchange(packet.data())) return false;
    }
    return true;
}

}  // namespace corvatt
