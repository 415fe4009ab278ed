/*
 * Checks how a firmware image is cut into 64-byte upgrade packets and fed through StreamCallbacks.
 * Each packet has a four-byte header with a little-endian payload length, then up to three 20-byte
 * chunks. Each chunk holds a chunk number, 16 image bytes and a Modbus CRC-16, so a full packet
 * carries 48 image bytes. Recorder stands in for the device: it keeps a copy of each packet and
 * logs packets, sleeps and progress in one ordered list, which lets the tests check both content
 * and pacing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/Crc16.h"
#include "update/FirmwareImage.h"

namespace corvatt {
namespace {

struct Recorded {
    std::vector<UpgradePacket> packets;
    std::vector<std::string> steps;  // "packet", "sleep 10", "progress 55" in order
};

// fail_at is the number of packets already recorded at which exchange returns false; the default
// -1 never matches.
StreamCallbacks Recorder(Recorded& recorded, int fail_at = -1) {
    StreamCallbacks callbacks;
    callbacks.exchange = [&recorded, fail_at](std::uint8_t* packet) {
        if (static_cast<int>(recorded.packets.size()) == fail_at) return false;
        UpgradePacket copy;
        std::memcpy(copy.data(), packet, copy.size());
        recorded.packets.push_back(copy);
        recorded.steps.push_back("packet");
        return true;
    };
    callbacks.sleep = [&recorded](int ms) { recorded.steps.push_back("sleep " + std::to_string(ms)); };
    callbacks.progress = [&recorded](int percent) { recorded.steps.push_back("progress " + std::to_string(percent)); };
    return callbacks;
}

std::vector<std::uint8_t> Image(std::size_t size) {
    std::vector<std::uint8_t> image(size);
    // Byte i holds i mod 256, so each chunk's expected data can be sliced straight out of the
    // image.
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i);
    return image;
}

// Checks one chunk of a packet: number, 16 bytes and the CRC over the 18 before it.
void ExpectChunk(const UpgradePacket& packet, int slot, int number, const std::vector<std::uint8_t>& data) {
    // Chunks start after the 4-byte header at 20-byte strides, so slot 2 spans bytes 44 to 63.
    const std::uint8_t* chunk = packet.data() + 4 + slot * 20;
    EXPECT_EQ(chunk[0] | (chunk[1] << 8), number);
    EXPECT_EQ(std::vector<std::uint8_t>(chunk + 2, chunk + 18), data);
    const std::uint16_t crc = Crc16Modbus(chunk, 18);
    EXPECT_EQ(chunk[18], crc & 0xFF);
    EXPECT_EQ(chunk[19], crc >> 8);
}

TEST(FirmwareImage, CrcIsModbus) {
    const char* check = "123456789";
    // 0x4B37 is the standard check value of CRC-16/MODBUS over these nine digits.
    EXPECT_EQ(Crc16Modbus(reinterpret_cast<const std::uint8_t*>(check), 9), 0x4B37);
}

TEST(FirmwareImage, StartAndEndPackets) {
    // Control packets are all 0xFF except the header and one kind byte: the start packet has
    // length 2 and kind 1, the end packet length 6 and kind 2.
    auto expected = [](std::uint8_t length, std::uint8_t kind) {
        std::vector<std::uint8_t> packet(64, 0xFF);
        packet[0] = 0x05;
        packet[1] = 0x02;
        packet[2] = length;
        packet[3] = 0x00;
        packet[4] = kind;
        return packet;
    };
    const UpgradePacket start = StartPacket();
    const UpgradePacket end = EndPacket();
    EXPECT_EQ(std::vector<std::uint8_t>(start.begin(), start.end()), expected(2, 0x01));
    EXPECT_EQ(std::vector<std::uint8_t>(end.begin(), end.end()), expected(6, 0x02));
}

TEST(FirmwareImage, HundredBytesEndWithAPaddedChunk) {
    const std::vector<std::uint8_t> image = Image(100);
    Recorded recorded;
    ASSERT_TRUE(StreamImage(image.data(), image.size(), Recorder(recorded)));
    ASSERT_EQ(recorded.packets.size(), 3u);
    // 100 bytes make two full packets holding chunks 0 to 5 (96 bytes) and a third holding chunk
    // 6; each full packet is followed by a 10 ms sleep and a progress report, and the partial one
    // by neither.
    EXPECT_EQ(recorded.steps, (std::vector<std::string>{"packet", "sleep 10", "progress 55", "packet", "sleep 10",
                                                        "progress 100", "packet"}));
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(recorded.packets[p][2], 60);
        EXPECT_EQ(recorded.packets[p][3], 0);
        for (int slot = 0; slot < 3; ++slot) {
            const int number = p * 3 + slot;
            ExpectChunk(recorded.packets[p], slot, number,
                        std::vector<std::uint8_t>(image.begin() + number * 16, image.begin() + number * 16 + 16));
        }
    }
    const UpgradePacket& last = recorded.packets[2];
    EXPECT_EQ(last[2], 20);
    // Chunk 6 holds bytes 96 to 99 plus 12 bytes of 0xFF, the packet length is 20, and bytes 24
    // onward stay 0xFF.
    std::vector<std::uint8_t> padded(image.begin() + 96, image.end());
    padded.resize(16, 0xFF);
    ExpectChunk(last, 0, 6, padded);
    for (std::size_t i = 24; i < 64; ++i) EXPECT_EQ(last[i], 0xFF) << i;
}

TEST(FirmwareImage, WholePacketsAndShortTails) {
    struct Case {
        std::size_t size;
        std::vector<int> lengths;   // payload length of each packet
        std::vector<int> progress;  // after the full packets
    };
    // Progress is reported only after packets carrying 48 image bytes, so 5 and 33 bytes report
    // nothing, even though 33 fills three chunks. 220 bytes give four full packets and a 28-byte
    // tail of two chunks (length 40). Sleeps follow at most the first two full packets, hence
    // min(2, size / 48).
    const Case cases[] = {
        {96, {60, 60}, {55, 100}},
        {48, {60}, {100}},
        {5, {20}, {}},
        {33, {60}, {}},
        {220, {60, 60, 60, 60, 40}, {32, 55, 77, 100}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> image = Image(c.size);
        Recorded recorded;
        ASSERT_TRUE(StreamImage(image.data(), image.size(), Recorder(recorded)));
        std::vector<int> lengths;
        for (const auto& packet : recorded.packets) lengths.push_back(packet[2] | (packet[3] << 8));
        std::vector<int> progress;
        int sleeps = 0;
        for (const auto& step : recorded.steps) {
            if (step.rfind("progress ", 0) == 0) progress.push_back(std::stoi(step.substr(9)));
            if (step == "sleep 10") ++sleeps;
        }
        EXPECT_EQ(lengths, c.lengths) << c.size;
        EXPECT_EQ(progress, c.progress) << c.size;
        EXPECT_EQ(sleeps, std::min<int>(2, static_cast<int>(c.size / 48))) << c.size;
    }
}

TEST(FirmwareImage, AFailedPacketStopsTheStream) {
    const std::vector<std::uint8_t> image = Image(480);
    Recorded recorded;
    // The fourth exchange fails; that packet is not recorded, so the count stays at the three that
    // went through.
    EXPECT_FALSE(StreamImage(image.data(), image.size(), Recorder(recorded, 3)));
    EXPECT_EQ(recorded.packets.size(), 3u);
}

}  // namespace
}  // namespace corvatt
