/*
 * Implements the virtual mouse's side of the vendor report protocol and the reception of its
 * firmware upgrades. The constructor fills a table that maps each command to a handler, mostly
 * free functions that read or write the VirtualSettings held in the state. HandleRequest checks a
 * request's checksum and logs it. It then prefills the reply as an echo with status 0 and lets the
 * command's handler change the state and the reply. HandleUpgradePacket is a separate path: a
 * start packet resets reception, data packets append CRC-checked 16-byte chunks in order, and an
 * end packet installs the image's release number. Tests read all of it back through the same state
 * struct.
 */
#include "sim/VirtualMouse.h"

#include <algorithm>

#include "device/Crc16.h"

namespace corvatt {
namespace {

constexpr std::uint8_t kInfoRequest = 0x10;
constexpr std::uint8_t kReceiverVersion = 0x20;
constexpr std::uint8_t kReceiverStatus = 0xC0;

using Report = VirtualMouse::Report;
using Rgb = std::array<std::uint8_t, 3>;

// Factory palette: Factory() uses the first six as stage colours, and RestoreLighting uses all
// seven as lighting colours.
constexpr Rgb kColours[7] = {{0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0x00},
                             {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};

// A read's reply: the command, status 0, the rest filled by the handler.
void ClearReply(const Report& request, Report& reply) {
    reply.fill(0);
    reply[0] = request[0];
}

bool ReadReportRate(VirtualMouseState& s, const Report& request, Report& reply) {
    ClearReply(request, reply);
    reply[4] = s.settings.report_rate;
    return true;
}

bool ReadDpiStages(VirtualMouseState& s, const Report& request, Report& reply) {
    static constexpr int kOffsets[6] = {7, 9, 13, 17, 21, 25};
    ClearReply(request, reply);
    // Byte 4 packs the selected stage into the high four bits and the count into the low four: the
    // factory index 1 and count 4 give 0x14. Each code follows low byte first, so 200 goes out as
    // 0xC8, 0x00.
    reply[4] = static_cast<std::uint8_t>((s.settings.dpi_index << 4) | (s.settings.dpi_count & 0x0F));
    for (int n = 0; n < 6; ++n) {
        reply[kOffsets[n]] = static_cast<std::uint8_t>(s.settings.dpi_codes[n] & 0xFF);
        reply[kOffsets[n] + 1] = static_cast<std::uint8_t>(s.settings.dpi_codes[n] >> 8);
    }
    return true;
}

bool ReadDpiColours(VirtualMouseState& s, const Report& request, Report& reply) {
    ClearReply(request, reply);
    for (int n = 0; n < 6; ++n) {
        // Six colours of three bytes each fill bytes 4 to 21.
        std::copy_n(s.settings.dpi_colours[n].begin(), 3, reply.begin() + 4 + 3 * n);
    }
    return true;
}

bool ReadLighting(VirtualMouseState& s, const Report& request, Report& reply) {
    ClearReply(request, reply);
    reply[4] = s.settings.light_mode;
    // Brightness goes in the high four bits and speed in the low four, so the factory 3 and 3 give
    // 0x33.
    reply[5] = static_cast<std::uint8_t>((s.settings.light_brightness << 4) | (s.settings.light_speed & 0x0F));
    return true;
}

bool ReadSensorOptions(VirtualMouseState& s, const Report& request, Report& reply) {
    ClearReply(request, reply);
    reply[4] = s.settings.liftoff;
    reply[5] = s.settings.sensor_option1;
    reply[6] = s.settings.sensor_option2;
    return true;
}

bool ReadPowerOptions(VirtualMouseState& s, const Report& request, Report& reply) {
    ClearReply(request, reply);
    reply[4] = s.settings.sleep_light;
    reply[5] = s.settings.move_wakeup;
    reply[6] = s.settings.move_closelight;
    reply[7] = s.settings.button_respondtime;
    return true;
}

bool WriteReportRate(VirtualMouseState& s, const Report& request, Report&) {
    s.settings.report_rate = request[4];
    return true;
}

bool WriteDpiStages(VirtualMouseState& s, const Report& request, Report&) {
    // Unpacks byte 4 the same way ReadDpiStages packs it. Each stage code takes two bytes, low
    // byte first, starting at byte 5 with a stride of four.
    s.settings.dpi_index = static_cast<std::uint8_t>(request[4] >> 4);
    s.settings.dpi_count = static_cast<std::uint8_t>(request[4] & 0x0F);
    for (int n = 0; n < 6; ++n) {
        s.settings.dpi_codes[n] = static_cast<std::uint16_t>(request[5 + 4 * n] | (request[6 + 4 * n] << 8));
    }
    return true;
}

bool WriteDpiColours(VirtualMouseState& s, const Report& request, Report&) {
    for (int n = 0; n < 6; ++n) {
        std::copy_n(request.begin() + 4 + 3 * n, 3, s.settings.dpi_colours[n].begin());
    }
    return true;
}

bool WriteLighting(VirtualMouseState& s, const Report& request, Report&) {
    VirtualSettings& v = s.settings;
    v.light_mode = request[4];
    v.light_brightness = static_cast<std::uint8_t>(request[5] >> 4);
    v.light_speed = static_cast<std::uint8_t>(request[5] & 0x0F);
    // Only modes 2 and 3 carry colours; any other mode keeps the stored colours and colour count.
    if (v.light_mode == 2) {
        // The count is capped at seven, but all seven colour slots are copied from byte 7 on,
        // whatever the count.
        v.light_colour_count = std::min<std::uint8_t>(request[6], 7);
        for (int c = 0; c < 7; ++c) std::copy_n(request.begin() + 7 + 3 * c, 3, v.light_colours[c].begin());
    } else if (v.light_mode == 3) {
        // A single colour, taken from byte 6.
        v.light_colour_count = 1;
        std::copy_n(request.begin() + 6, 3, v.light_colours[0].begin());
    }
    return true;
}

bool WriteSensorOptions(VirtualMouseState& s, const Report& request, Report&) {
    s.settings.liftoff = request[4];
    s.settings.sensor_option1 = request[5];
    s.settings.sensor_option2 = request[6];
    return true;
}

bool WritePowerOptions(VirtualMouseState& s, const Report& request, Report&) {
    s.settings.sleep_light = request[4];
    s.settings.move_wakeup = request[5];
    s.settings.move_closelight = request[6];
    s.settings.button_respondtime = request[7];
    return true;
}

bool WriteButtonTable(VirtualMouseState& s, const Report& request, Report&) {
    // The whole 27-byte table is copied from byte 4, so bytes 4 to 30 all land in it.
    std::copy_n(request.begin() + 4, s.settings.button_table.size(), s.settings.button_table.begin());
    return true;
}

// One chunk of a macro download: byte 3 = chunk × 16 + chunks, byte 4 = length.
bool WriteMacroChunk(VirtualMouseState& s, const Report& request, Report&) {
    // Index 2 here is frame byte 3, because the report ID is removed. For example, 0x12 means
    // chunk 1 of 2.
    const int chunk = request[2] >> 4;
    const int chunks = request[2] & 0x0F;
    const int length = request[3];
    // A refused chunk counts an error and drops any download in progress. Later chunks of that
    // download are then refused too, until a new chunk 0 arrives.
    auto refuse = [&s] {
        ++s.macro_errors;
        s.macro_assembly.reset();
        return true;  // acknowledged all the same, as the host only logs
    };
    // A length of at most 27 keeps the data within bytes 4 to 30, ahead of the checksum in byte
    // 31.
    if (chunks == 0 || chunk >= chunks || length == 0 || length > 27) return refuse();
    if (chunk == 0) {
        // A chunk 0 always starts over and discards any unfinished download.
        s.macro_assembly = MacroAssembly{0, chunks, {}};
    } else if (!s.macro_assembly || s.macro_assembly->expected_chunk != chunk ||
               s.macro_assembly->chunk_count != chunks) {
        return refuse();
    }
    // Every chunk but the last is full.
    if (chunk + 1 < chunks && length != 27) return refuse();
    MacroAssembly& assembly = *s.macro_assembly;
    assembly.data.insert(assembly.data.end(), request.begin() + 4, request.begin() + 4 + length);
    assembly.expected_chunk = chunk + 1;
    if (chunk + 1 < chunks) return true;
    // The first byte names the button, and the rest must be whole four-byte events. Two chunks of
    // 27 and 6 bytes give 33: that leaves 32 bytes, or eight events. A total of 34 would be
    // refused.
    if ((assembly.data.size() - 1) % 4 != 0) return refuse();
    // A later complete download for the same button replaces its macro.
    s.macros[assembly.data[0]] = std::vector<std::uint8_t>(assembly.data.begin() + 1, assembly.data.end());
    s.macro_assembly.reset();
    return true;
}

bool ResetLighting(VirtualMouseState& s, const Report&, Report&) {
    ++s.lighting_resets;
    s.settings.RestoreLighting();
    return true;
}

bool FactoryReset(VirtualMouseState& s, const Report& request, Report&) {
    // Only 0xFF in byte 4 resets; any other value is acknowledged and changes nothing.
    if (request[4] != 0xFF) return true;
    ++s.factory_resets;
    // The settings and macros go back to the factory state; the request log and the counters are
    // kept.
    s.settings = VirtualSettings::Factory();
    s.macros.clear();
    s.macro_assembly.reset();
    return true;
}

}  // namespace

VirtualSettings VirtualSettings::Factory() {
    VirtualSettings v;
    v.report_rate = 2;
    v.dpi_count = 4;
    v.dpi_index = 1;
    v.dpi_codes = {8, 16, 32, 64, 100, 200};
    for (int n = 0; n < 6; ++n) v.dpi_colours[n] = kColours[n];
    v.liftoff = 2;
    v.sensor_option1 = 1;
    v.sensor_option2 = 0;
    v.sleep_light = 60;  // ten minutes
    v.move_wakeup = 1;
    v.move_closelight = 0;
    v.button_respondtime = 4;
    static constexpr std::uint8_t kButtons[18] = {0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00,
                                                  0x10, 0x08, 0x00, 0x10, 0x10, 0x00, 0x40, 0x01, 0x00};
    std::copy_n(kButtons, 18, v.button_table.begin());
    // Factory and the 0x0E reset share this, so both give the same lighting.
    v.RestoreLighting();
    return v;
}

void VirtualSettings::RestoreLighting() {
    light_mode = 5;
    light_brightness = 3;
    light_speed = 3;
    light_colour_count = 7;
    for (int c = 0; c < 7; ++c) light_colours[c] = kColours[c];
}

VirtualMouse::VirtualMouse(const VirtualModel& model) {
    m_state.identity = model.identity;
    m_state.release_number = model.release_number;
    m_state.sensor_code = model.sensor_code;
    m_state.rate_capability = model.rate_capability;
    // Model mode 1 makes the device a receiver. Without its mouse, a receiver answers only 0x10
    // and 0x20.
    m_state.is_receiver = model.mode == 1;
    if (m_state.is_receiver) {
        // The charge in both values: the header's display takes B from the information block
        // and the level from byte 2 (A) of the receiver's status report, the device list A.
        m_state.battery_a = 85;
        m_state.battery_b = 85;
    }

    // The lambda captures this, so the reply reflects the state at the time of the request,
    // including the receiver's link.
    m_handlers[kInfoRequest] = [this](VirtualMouseState&, const Report&, Report& reply) {
        reply = InformationBlock();
        return true;
    };
    m_handlers[0x02] = WriteReportRate;
    m_handlers[0x03] = WriteDpiStages;
    m_handlers[0x04] = WriteDpiColours;
    m_handlers[0x05] = WriteLighting;
    m_handlers[0x06] = WriteSensorOptions;
    m_handlers[0x07] = WritePowerOptions;
    m_handlers[0x08] = WriteMacroChunk;
    m_handlers[0x09] = WriteButtonTable;
    m_handlers[0x0E] = ResetLighting;
    m_handlers[0x0F] = FactoryReset;
    // Answers with the command and zeros only.
    m_handlers[0x11] = [](VirtualMouseState&, const Report& request, Report& reply) {
        ClearReply(request, reply);
        return true;
    };
    m_handlers[0x12] = ReadReportRate;
    m_handlers[0x13] = ReadDpiStages;
    m_handlers[0x14] = ReadDpiColours;
    m_handlers[0x15] = ReadLighting;
    m_handlers[0x16] = ReadSensorOptions;
    m_handlers[0x17] = ReadPowerOptions;
    m_handlers[kReceiverVersion] = [](VirtualMouseState& state, const Report&, Report& reply) {
        // A plain mouse keeps the prefilled echo of the request.
        if (!state.is_receiver) {
            return true;  // plain acknowledgement
        }
        reply[4] = state.receiver_version_major;
        reply[5] = state.receiver_version_minor;
        return true;
    };
}

std::optional<VirtualMouse::Report> VirtualMouse::HandleRequest(const std::uint8_t* data, std::size_t len) {
    Report request{};
    // Shorter input leaves the rest of the 64 bytes zero; longer input is cut at 64.
    std::copy_n(data, std::min(len, kReportSize), request.begin());
    unsigned sum = 0;
    // The checksum is the low byte of the sum of bytes 4 to 30. Bytes that sum to 0x1F3 need 0xF3
    // in byte 31.
    for (std::size_t i = 4; i < 31; ++i) {
        sum += request[i];
    }
    if (static_cast<std::uint8_t>(sum & 0xFF) != request[31]) {
        // A request that fails the checksum is counted, but it is not added to requests and gets
        // no reply.
        ++m_state.bad_checksum_count;
        return std::nullopt;
    }
    const std::uint8_t command = request[0];
    // Logged before the receiver check, so requests a receiver ignores still appear in the log.
    m_state.requests.emplace_back(request.begin(), request.end());
    m_state.last_request[command] = m_state.requests.back();

    // Without its mouse a receiver answers only for itself.
    if (m_state.is_receiver && !m_state.mouse_on && command != kInfoRequest && command != kReceiverVersion) {
        return std::nullopt;
    }
    // The reply starts as the request with status 0, which serves as the acknowledgement for write
    // handlers that leave the reply alone.
    Report reply = request;
    reply[1] = 0;
    const auto handler = m_handlers.find(command);
    // A command with no handler, or with an empty one, is acknowledged with the echo. A handler
    // that returns false suppresses the reply.
    if (handler != m_handlers.end() && handler->second && !handler->second(m_state, request, reply)) {
        return std::nullopt;
    }
    return reply;
}

void VirtualMouse::SetHandler(std::uint8_t command, CommandHandler handler) {
    // Adds or replaces the command's handler, which lets tests change a reply or drop it.
    m_handlers[command] = std::move(handler);
}

VirtualMouse::Report VirtualMouse::InformationBlock() const {
    Report block{};
    block[0] = kInfoRequest;
    block[1] = 0;
    // Up to four characters of the identity go to bytes 4 to 7; a shorter identity leaves zeros.
    for (std::size_t i = 0; i < 4 && i < m_state.identity.size(); ++i) {
        block[4 + i] = static_cast<std::uint8_t>(m_state.identity[i]);
    }
    block[10] = m_state.sensor_code;
    block[11] = m_state.rate_capability;
    // A receiver whose mouse is off reports zero battery and 0 in byte 14. A mouse that is not a
    // receiver always reports as linked.
    const bool linked = !m_state.is_receiver || m_state.mouse_on;
    block[12] = linked ? m_state.battery_a : 0;
    block[13] = linked ? m_state.battery_b : 0;
    block[14] = linked ? 1 : 0;
    return block;
}

VirtualMouse::Report VirtualMouse::ReceiverStatus() const {
    Report report{};
    report[0] = kReceiverStatus;
    report[1] = m_state.mouse_on ? 1 : 0;
    report[2] = m_state.mouse_on ? m_state.battery_a : 0;
    report[3] = m_state.mouse_on ? m_state.battery_b : 0;
    return report;
}

bool VirtualMouse::HandleUpgradePacket(const std::uint8_t* data, std::size_t len) {
    VirtualMouseState& s = m_state;
    auto refuse = [&s](std::string why) {
        // Only the first reason is kept; later refusals of the same transfer leave it as it is.
        if (!s.upgrade_broken) s.upgrade_error = std::move(why);
        s.upgrade_broken = true;
        return false;
    };
    // A packet shorter than 64 bytes, or one without the 0x05, 0x02 header, breaks the transfer in
    // progress.
    if (len < 64 || data[0] != 0x05 || data[1] != 0x02) return refuse("not an upgrade packet");
    // The payload length sits in bytes 2 and 3, low byte first.
    const std::size_t length = data[2] | (data[3] << 8);
    const std::uint8_t* payload = data + 4;
    // A start packet resets reception, clearing a broken state too. It never completes an image
    // itself.
    if (length == 2 && payload[0] == 0x01) {
        s.upgrade_receiving = true;
        s.upgrade_broken = false;
        s.upgrade_error.clear();
        s.upgrade_next_chunk = 0;
        s.upgrade_image.clear();
        return false;
    }
    if (!s.upgrade_receiving) return refuse("no start packet");
    if (length == 6 && payload[0] == 0x02) {
        s.upgrade_receiving = false;
        // Excludes the string literal's terminating zero.
        const std::size_t magic = sizeof(kVirtualFirmwareMagic) - 1;
        // The image must hold the magic plus two more bytes for the release number.
        if (!s.upgrade_broken &&
            (s.upgrade_image.size() < magic + 2 ||
             !std::equal(kVirtualFirmwareMagic, kVirtualFirmwareMagic + magic, s.upgrade_image.begin()))) {
            refuse("not a firmware image");
        }
        if (s.upgrade_broken) {
            ++s.upgrades_refused;
            return false;
        }
        // The release number comes from the two bytes after the magic, low byte first: "CVFW"
        // followed by 0x10, 0x02 gives 0x0210.
        s.release_number = static_cast<std::uint16_t>(s.upgrade_image[magic] | (s.upgrade_image[magic + 1] << 8));
        ++s.upgrades_installed;
        return true;
    }
    // A data packet carries one to three 20-byte chunks; a 60-byte payload fills bytes 4 to 63.
    if (length != 20 && length != 40 && length != 60) return refuse("bad packet length");
    for (std::size_t c = 0; c < length / 20; ++c) {
        const std::uint8_t* chunk = payload + c * 20;
        // Each chunk holds a two-byte number (low byte first), 16 data bytes, and a CRC-16/MODBUS
        // over its first 18 bytes, also low byte first.
        const int number = chunk[0] | (chunk[1] << 8);
        // Numbers are compared modulo 65536, so the chunk count may wrap.
        if (number != (s.upgrade_next_chunk & 0xFFFF)) return refuse("chunk out of order");
        if (Crc16Modbus(chunk, 18) != (chunk[18] | (chunk[19] << 8))) return refuse("chunk CRC wrong");
        // Once the transfer is broken, later chunks are still checked but nothing more is
        // appended, and the end packet counts a refusal.
        if (s.upgrade_broken) return false;
        s.upgrade_image.insert(s.upgrade_image.end(), chunk + 2, chunk + 18);
        ++s.upgrade_next_chunk;
    }
    return false;
}

}  // namespace corvatt
