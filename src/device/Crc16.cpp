/*
 * Computes CRC-16/MODBUS bit by bit, least significant bit first; an empty input returns 0xFFFF.
 */
#include "device/Crc16.h"

namespace corvatt {

std::uint16_t Crc16Modbus(const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

}  // namespace corvatt
