#pragma once

#include <cstddef>
#include <cstdint>

namespace corvatt {

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final inversion. The
// upgrade interface's chunks carry it.
std::uint16_t Crc16Modbus(const std::uint8_t* data, std::size_t size);

}  // namespace corvatt
