/*
 * Pins the byte layout of every settings report and the DPI arithmetic of each sensor row against
 * fixed expected values, with no device or database involved. The sensor tests run codes and typed
 * values through DecodeDpi, EncodeDpi, SnapTypedDpi and the slider conversions. The button-table,
 * macro and lighting tests build records with the small factory helpers and compare the encoded
 * bytes. The report tests check the shared frame header, in which byte 1 carries the command and
 * byte 3 the part of a multi-part transfer, and then the payload.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/ButtonTable.h"
#include "protocol/KeyUsage.h"
#include "protocol/MacroEncoder.h"
#include "protocol/Reports.h"
#include "protocol/SensorTable.h"

namespace corvatt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies bytes from..to_inclusive; the +1 turns the inclusive end into an iterator end, so
// Slice(r, 0, 4) yields five bytes.
Bytes Slice(const OutputReport& r, std::size_t from, std::size_t to_inclusive) {
    return Bytes(r.data() + from, r.data() + to_inclusive + 1);
}

// Every byte of the report outside [from, to] is 0 except bytes 1, 3 and 4.
void ExpectRestZero(const OutputReport& r, std::size_t from, std::size_t to) {
    // The scan starts at byte 5, so the header bytes 0 to 4 are never checked here and each test
    // checks them with Slice. A range past the end of the report, as in ExpectRestZero(r, 99, 99),
    // demands that every byte from 5 on is zero.
    for (std::size_t i = 5; i < r.size(); ++i) {
        if (i >= from && i <= to) continue;
        EXPECT_EQ(r[i], 0) << "byte " << i;
    }
}

// One row of a per-sensor conversion table; the same row type serves both directions, so in the
// encode table `code` is the expected output.
struct DpiCase {
    int sensor;
    int code;
    int dpi;
};

// Each row sits at a boundary where a sensor's step size changes. On sensor 17, for example, codes
// up to 200 count 50 each (200 gives 10000), codes 201 to 220 add 100 each (220 gives 12000), and
// from 221 each code adds 1000 (221 gives 13000, 232 gives 24000). Sensors 0, 99 and 149 give
// (code + 1) × 50, so 19 gives 1000 and 0 gives 50, while sensor 150 gives code × 50, so 19 gives
// 950.
TEST(SensorTable, DecodeDpiAtTheEdgesOfEveryRange) {
    const DpiCase cases[] = {
        {4, 1, 100},      {4, 39, 3900},    {4, 40, 4500},     {4, 47, 8000},    {5, 128, 6400},   {5, 129, 6500},
        {16, 48, 4800},   {18, 10, 1000},   {53, 160, 16000},  {17, 100, 5000},  {17, 199, 9950},  {17, 200, 10000},
        {17, 210, 11000}, {17, 220, 12000}, {17, 221, 13000},  {17, 232, 24000}, {25, 159, 15900}, {25, 160, 16000},
        {25, 174, 30000}, {37, 49, 4900},   {37, 50, 5000},    {37, 60, 10000},  {38, 49, 4900},   {38, 50, 5500},
        {38, 59, 10000},  {150, 19, 950},   {150, 640, 32000}, {149, 19, 1000},  {0, 19, 1000},    {99, 0, 50},
    };
    for (const DpiCase& c : cases) {
        EXPECT_EQ(DecodeDpi(c.sensor, c.code), c.dpi) << "sensor " << c.sensor << " code " << c.code;
    }
}

// Checks the rounding of DPI values that fall between two codes. On sensor 17, 10001 stays at code
// 200, and every value from 12001 to 13000 lands on 221. On sensor 4, both 4000 and 4500 give code
// 40. On sensor 38, 5000 encodes to 49 even though DecodeDpi(38, 49) is 4900.
TEST(SensorTable, EncodeDpiAtTheEdgesOfEveryRange) {
    const DpiCase cases[] = {
        {4, 1, 100},      {4, 40, 4000},    {4, 40, 4500},    {4, 47, 8000},    {5, 128, 6400},   {5, 129, 6500},
        {5, 184, 12000},  {16, 48, 4800},   {18, 1, 100},     {53, 160, 16000}, {17, 16, 800},    {17, 128, 6400},
        {17, 200, 10000}, {17, 200, 10001}, {17, 201, 10100}, {17, 220, 12000}, {17, 221, 12001}, {17, 221, 12500},
        {17, 221, 12999}, {17, 221, 13000}, {17, 232, 24000}, {25, 160, 16000}, {25, 161, 17000}, {25, 174, 30000},
        {37, 50, 5000},   {37, 51, 5500},   {37, 60, 10000},  {38, 1, 200},     {38, 49, 5000},   {38, 51, 5500},
        {38, 60, 10000},  {150, 15, 800},   {149, 19, 1000},  {0, 519, 26000},  {0, 0, 50},
    };
    for (const DpiCase& c : cases) {
        EXPECT_EQ(EncodeDpi(c.sensor, c.dpi), c.code) << "sensor " << c.sensor << " dpi " << c.dpi;
    }
}

// A sensor code with no row of its own still comes back with its own sensor_code, plus the 26000 /
// 50 / 520 defaults. For sensor 150 the displayed highest text ("32000") differs from highest_dpi
// (38000).
TEST(SensorTable, RowsAndTheUnknownSensor) {
    const SensorCaps s150 = LookupSensor(150);
    EXPECT_EQ(s150.highest_dpi, 38000);
    EXPECT_EQ(s150.highest_text, "32000");
    EXPECT_EQ(s150.slider_highest_code, 640);
    EXPECT_TRUE(s150.sets_second_value);
    const SensorCaps s38 = LookupSensor(38);
    EXPECT_EQ(s38.dpi_step, 200);
    EXPECT_EQ(s38.step_text, "200");
    EXPECT_FALSE(s38.sets_second_value);
    const SensorCaps unknown = LookupSensor(7);
    EXPECT_EQ(unknown.sensor_code, 7);
    EXPECT_EQ(unknown.highest_dpi, 26000);
    EXPECT_EQ(unknown.dpi_step, 50);
    EXPECT_EQ(unknown.highest_text, "26000");
    EXPECT_EQ(unknown.slider_highest_code, 520);

    // Stage values are held to the sensor's range: above the top they give the sensor maximum
    // (16000 on sensor 53), and 0 rises to 100.
    EXPECT_EQ(ClampStageValue(LookupSensor(53), 26000), 16000);
    EXPECT_EQ(ClampStageValue(LookupSensor(53), 0), 100);
    EXPECT_EQ(ClampStageValue(LookupSensor(53), 100), 100);

    // 0x10, 0x20 and 0x40 map to 5, 6 and 7; 0x30, which is not one of those three, gives 4.
    EXPECT_EQ(HighestRateCode(0x10), 5);
    EXPECT_EQ(HighestRateCode(0x20), 6);
    EXPECT_EQ(HighestRateCode(0x40), 7);
    EXPECT_EQ(HighestRateCode(0x30), 4);
}

// The DPI page's slider and typed values.

struct DpiPageCase {
    int sensor;
    int in;
    int out;
};

// A typed value is first cut down to the sensor's step and then held inside its range. So 4730 on
// sensor 4 becomes 4500, the step in force at that height, and 3999 becomes 3900. On sensor 150,
// 40000 falls to 32000, the highest_text value rather than highest_dpi, and -400 on the unknown
// sensor 99 rises to 50.
class SnapTyped : public ::testing::TestWithParam<DpiPageCase> {};
TEST_P(SnapTyped, CutsToStepThenHoldsWithinLimits) {
    EXPECT_EQ(SnapTypedDpi(GetParam().sensor, GetParam().in), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(
    Sensors, SnapTyped,
    ::testing::Values(DpiPageCase{149, 26050, 26000}, DpiPageCase{149, 70, 100}, DpiPageCase{4, 4730, 4500},
                      DpiPageCase{4, 3999, 3900}, DpiPageCase{4, 9000, 8000}, DpiPageCase{17, 10150, 10100},
                      DpiPageCase{17, 990, 950}, DpiPageCase{17, 30, 50}, DpiPageCase{5, 12345, 12000},
                      DpiPageCase{16, 4890, 4800}, DpiPageCase{25, 29999, 29900}, DpiPageCase{37, 7300, 7000},
                      DpiPageCase{37, 4950, 4900}, DpiPageCase{38, 150, 200}, DpiPageCase{53, 16500, 16000},
                      DpiPageCase{150, 40000, 32000}, DpiPageCase{150, 125, 100}, DpiPageCase{99, 10, 50},
                      DpiPageCase{99, -400, 50}));

// Maps a DPI value to its slider position. On sensor 4, 4000 and 4500 share position 40. On sensor
// 99, 800 gives position 16, one more than EncodeDpi gives for the same value on sensors 0 and
// 150.
class ToSlider : public ::testing::TestWithParam<DpiPageCase> {};
TEST_P(ToSlider, PositionOfDpi) { EXPECT_EQ(DpiToSliderPosition(GetParam().sensor, GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(
    Sensors, ToSlider,
    ::testing::Values(DpiPageCase{4, 4000, 40}, DpiPageCase{4, 4500, 40}, DpiPageCase{4, 8000, 47},
                      DpiPageCase{5, 6400, 128}, DpiPageCase{5, 6500, 129}, DpiPageCase{16, 4800, 48},
                      DpiPageCase{18, 800, 8}, DpiPageCase{53, 16000, 160}, DpiPageCase{17, 10000, 200},
                      DpiPageCase{17, 10100, 201}, DpiPageCase{17, 12000, 220}, DpiPageCase{17, 13000, 221},
                      DpiPageCase{17, 24000, 232}, DpiPageCase{25, 16000, 160}, DpiPageCase{25, 30000, 174},
                      DpiPageCase{37, 5000, 50}, DpiPageCase{37, 10000, 60}, DpiPageCase{38, 5000, 49},
                      DpiPageCase{38, 5500, 51}, DpiPageCase{149, 26000, 519}, DpiPageCase{150, 100, 1},
                      DpiPageCase{99, 800, 16}));

// Positions past a sensor's last code stop at its maximum: 60 on sensor 4 gives 8000, and 600 on
// sensor 99 gives 26000.
class FromSlider : public ::testing::TestWithParam<DpiPageCase> {};
TEST_P(FromSlider, DpiOfPositionCappedAtMaximum) {
    EXPECT_EQ(SliderPositionToDpi(GetParam().sensor, GetParam().in), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(
    Sensors, FromSlider,
    ::testing::Values(DpiPageCase{4, 39, 3900}, DpiPageCase{4, 40, 4500}, DpiPageCase{4, 60, 8000},
                      DpiPageCase{5, 128, 6400}, DpiPageCase{5, 129, 6500}, DpiPageCase{5, 200, 12000},
                      DpiPageCase{16, 60, 4800}, DpiPageCase{17, 200, 10000}, DpiPageCase{17, 201, 10100},
                      DpiPageCase{17, 220, 12000}, DpiPageCase{17, 221, 13000}, DpiPageCase{17, 240, 24000},
                      DpiPageCase{25, 159, 15900}, DpiPageCase{25, 160, 16000}, DpiPageCase{25, 200, 30000},
                      DpiPageCase{37, 50, 5000}, DpiPageCase{37, 51, 5500}, DpiPageCase{38, 48, 4900},
                      DpiPageCase{38, 50, 5500}, DpiPageCase{53, 200, 16000}, DpiPageCase{149, 600, 26000},
                      DpiPageCase{150, 640, 32000}, DpiPageCase{99, 600, 26000}));

// What the device is sent reads back as the DPI the slider shows for the same value, for every
// value the page lets a user type on the sensors whose two directions agree.
TEST(SensorTable, DeviceRunsAtTheDpiTheSliderShows) {
    for (int sensor : {4, 5, 16, 17, 18, 25, 37, 53}) {
        const SensorCaps caps = LookupSensor(sensor);
        // Walks every multiple of 50 from the step up to highest_dpi and snaps each one first, so
        // only values the page can produce are compared. Sensors 38, 149 and 150 are not in the
        // list.
        for (int typed = caps.dpi_step; typed <= caps.highest_dpi; typed += 50) {
            const int dpi = SnapTypedDpi(sensor, typed);
            EXPECT_EQ(DecodeDpi(sensor, EncodeDpi(sensor, dpi)),
                      SliderPositionToDpi(sensor, DpiToSliderPosition(sensor, dpi)))
                << "sensor " << sensor << " dpi " << dpi;
        }
    }
}

// Each pair is (input key code, expected usage). Every input with no mapping, including 0 and
// 0xFF, must give 0. Inputs above 255, such as 301, 302 and 666, are accepted as keys too.
TEST(KeyUsage, VirtualKeysToUsages) {
    const std::pair<int, int> cases[] = {
        {0x41, 0x04}, {0x5A, 0x1D}, {0x31, 0x1E}, {0x39, 0x26}, {0x30, 0x27}, {0x0D, 0x28}, {0x1B, 0x29}, {0x08, 0x2A},
        {0x09, 0x2B}, {0x20, 0x2C}, {0xBD, 0x2D}, {0xBB, 0x2E}, {0xDB, 0x2F}, {0xDD, 0x30}, {0xDC, 0x31}, {666, 0x32},
        {0xBA, 0x33}, {0xDE, 0x34}, {0xC0, 0x35}, {0xBC, 0x36}, {0xBE, 0x37}, {0xBF, 0x38}, {0x14, 0x39}, {0x70, 0x3A},
        {0x7B, 0x45}, {0x2C, 0x46}, {0x91, 0x47}, {0x13, 0x48}, {0x2D, 0x49}, {0x24, 0x4A}, {0x21, 0x4B}, {0x2E, 0x4C},
        {0x23, 0x4D}, {0x22, 0x4E}, {0x27, 0x4F}, {0x25, 0x50}, {0x28, 0x51}, {0x26, 0x52}, {0x90, 0x53}, {0x6F, 0x54},
        {0x6A, 0x55}, {0x6D, 0x56}, {0x6B, 0x57}, {0x6C, 0x58}, {0x61, 0x59}, {0x69, 0x61}, {0x60, 0x62}, {0x6E, 0x63},
        {0xE2, 0x64}, {0x5D, 0x65}, {0x7C, 0x68}, {0x87, 0x73}, {0x88, 0x88}, {0x8B, 0x8B}, {0xFE, 0xAF}, {0xA2, 0xE0},
        {0xA0, 0xE1}, {0xA4, 0xE2}, {0x5B, 0xE3}, {0xA3, 0xE4}, {0xA1, 0xE5}, {0xA5, 0xE6}, {0x5C, 0xE7}, {301, 0xEC},
        {302, 0xEB},  {0x8C, 0},    {0x40, 0},    {0x5E, 0},    {0, 0},       {0xFF, 0},
    };
    for (const auto& [vk, usage] : cases) EXPECT_EQ(VirtualKeyToUsage(vk), usage) << "vk " << vk;
}

// ModifierBit accepts both the key-code form and the usage form of a modifier and gives the same
// bit for each, for example 0xA2 and 0xE0 both give 0x01. A value that is not a modifier, such as
// 0x04, 0x5D or 0xA6, comes back unchanged, and 0 gives 0.
TEST(KeyUsage, ModifierBits) {
    const std::pair<int, int> cases[] = {
        {0, 0},       {0xA2, 0x01}, {0xE0, 0x01}, {0xA0, 0x02}, {0xE1, 0x02}, {0xA4, 0x04}, {0xE2, 0x04},
        {0x5B, 0x08}, {0xE3, 0x08}, {0xA3, 0x10}, {0xE4, 0x10}, {0xA1, 0x20}, {0xE5, 0x20}, {0xA5, 0x40},
        {0xE6, 0x40}, {0x5C, 0x80}, {0xE7, 0x80}, {0x04, 0x04}, {0x5D, 0x5D}, {0xA6, 0xA6},
    };
    for (const auto& [code, bit] : cases) EXPECT_EQ(ModifierBit(code), bit) << "code " << code;
}

// With no assignments and no macros, only the first six 3-byte entries (codes 0 to 5) are
// non-zero, and every later byte of the table is 0.
TEST(ButtonTable, DefaultTable) {
    const ButtonTable table = BuildButtonTable({}, {});
    const Bytes head = {0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00,
                        0x10, 0x08, 0x00, 0x10, 0x10, 0x00, 0x40, 0x01, 0x00};
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 18), head);
    for (std::size_t i = 18; i < table.size(); ++i) EXPECT_EQ(table[i], 0) << i;

    const OutputReport report = BuildButtonTableReport(table);
    EXPECT_EQ(report.size(), 33u);
    // The header byte 4 holds 12, even though the 18 bytes of the default head are copied into
    // bytes 5 to 22.
    EXPECT_EQ(Slice(report, 0, 4), (Bytes{0x00, 0x09, 0x00, 0x01, 12}));
    EXPECT_EQ(Slice(report, 5, 22), head);
    ExpectRestZero(report, 5, 22);
}

// Builds a KeyAssignment from positional values; w fills macro_value2 and defaults to 0 because
// most assignment types use a single value.
KeyAssignment Assign(int key_code, int type, int v, int w = 0) {
    KeyAssignment a;
    a.key_code = key_code;
    a.macro_type = type;
    a.macro_value = v;
    a.macro_value2 = w;
    return a;
}

// Builds the MacroData that an assignment of type 4 refers to by macro_id.
MacroData Macro(int id, int play_type, int play_times) {
    MacroData m;
    m.macro_id = id;
    m.play_type = play_type;
    m.play_times = play_times;
    return m;
}

// The macro ids used by the cases are 7 to 11. Id 99 is left out on purpose, so that an assignment
// referring to it finds nothing. For play type 0, byte 1 is 0x23 when there are play times and
// 0x03 when times are 0. Byte 2 keeps only the low byte of the times: 300 & 0xFF = 0x2C. When an
// assignment cannot be resolved (an unknown macro, or type 10), the key's default entry stays,
// which for code 3 is bytes 9 to 11 of the default head.
TEST(ButtonTable, EntriesByAssignment) {
    const std::vector<MacroData> macros = {Macro(7, 0, 3), Macro(8, 2, 1), Macro(9, 1, 1), Macro(10, 0, 0),
                                           Macro(11, 0, 300)};
    struct Case {
        const char* what;
        KeyAssignment assignment;
        Bytes entry;
    };
    const Case cases[] = {
        {"Ctrl+Alt+A", Assign(6, 2, 0x04, 5), {0x70, 0x05, 0x04}},
        {"lone left Shift", Assign(6, 2, 0xE1, 0), {0x70, 0x02, 0x00}},
        {"Ctrl with right Alt usage", Assign(6, 2, 0xE6, 1), {0x70, 0x01, 0x40}},
        {"Ctrl+keypad 3 keeps its usage", Assign(6, 2, 0x5B, 1), {0x70, 0x01, 0x5B}},
        {"macro, play times 3", Assign(3, 4, 7), {0x90, 0x23, 0x03}},
        {"macro, play type 2", Assign(3, 4, 8), {0x90, 0x43, 0x00}},
        {"macro, play type 1", Assign(3, 4, 9), {0x90, 0x13, 0x00}},
        {"macro, play type 0 without times", Assign(3, 4, 10), {0x90, 0x03, 0x00}},
        {"macro, play times low byte", Assign(3, 4, 11), {0x90, 0x23, 0x2C}},
        {"unknown macro keeps the default", Assign(3, 4, 99), {0x10, 0x08, 0x00}},
        {"mouse 1", Assign(7, 1, 1), {0x10, 0x01, 0x00}},
        {"mouse 2", Assign(7, 1, 2), {0x10, 0x04, 0x00}},
        {"mouse 4", Assign(7, 1, 4), {0x30, 0x32, 0x03}},
        {"mouse 8", Assign(7, 1, 8), {0x20, 0xFF, 0x00}},
        {"mouse 10", Assign(7, 1, 10), {0x10, 0x00, 0xF6}},
        {"mouse other", Assign(0, 1, 11), {0x10, 0x00, 0x00}},
        {"multimedia 1", Assign(7, 3, 1), {0x80, 0x83, 0x01}},
        {"multimedia 8", Assign(7, 3, 8), {0x80, 0xE2, 0x00}},
        {"multimedia other", Assign(7, 3, 9), {0x80, 0x00, 0x00}},
        {"DPI 1", Assign(7, 5, 1), {0x40, 0x02, 0x00}},
        {"DPI 3", Assign(7, 5, 3), {0x40, 0x01, 0x00}},
        {"special 1", Assign(5, 6, 1), {0x60, 0x04, 0x00}},
        {"special other keeps bytes 1 and 2", Assign(5, 6, 3), {0x60, 0x01, 0x00}},
        {"two values", Assign(7, 7, 0x105, 0x2A), {0x30, 0x05, 0x2A}},
        {"system 5", Assign(7, 8, 5), {0x80, 0x23, 0x02}},
        {"system Win+Tab", Assign(7, 8, 8), {0x70, 0x08, 0x2B}},
        {"system other", Assign(7, 8, 12), {0x80, 0x00, 0x00}},
        {"disabled", Assign(0, 9, 1), {0x60, 0x00, 0x00}},
        {"unknown type keeps the default", Assign(1, 10, 1), {0x10, 0x02, 0x00}},
    };
    for (const Case& c : cases) {
        const ButtonTable table = BuildButtonTable({c.assignment}, macros);
        // Each key code owns three bytes starting at 3 × key_code, so code 6 occupies bytes 18 to
        // 20.
        const int at = 3 * c.assignment.key_code;
        EXPECT_EQ(Bytes(table.begin() + at, table.begin() + at + 3), c.entry) << c.what;
        // nothing else moved
        ButtonTable rest = table;
        const ButtonTable defaults = DefaultButtonTable();
        // Writes the default bytes back over the one entry under test. After that the whole table
        // must equal the defaults, which catches any write outside the entry.
        std::copy_n(defaults.begin() + at, 3, rest.begin() + at);
        EXPECT_EQ(rest, defaults) << c.what;
    }
}

// Code 20 is accepted and its entry lands at bytes 60 to 62. Codes 21, 200, 100000 and -1 must
// make ApplyAssignment return false and leave every byte as it was.
TEST(ButtonTable, CodesWithoutAPlaceAreSkipped) {
    ButtonTable table = DefaultButtonTable();
    EXPECT_TRUE(ApplyAssignment(table, Assign(20, 9, 1), {}));
    EXPECT_EQ(Bytes(table.begin() + 60, table.begin() + 63), (Bytes{0x60, 0x00, 0x00}));
    for (int code : {21, 200, 100000, -1}) {
        ButtonTable before = table;
        EXPECT_FALSE(ApplyAssignment(table, Assign(code, 9, 1), {})) << code;
        EXPECT_EQ(table, before) << code;
    }
}

MacroRecord Record(int type, int value) {
    MacroRecord r;
    r.type = type;
    r.value = value;
    return r;
}

// Record types as these cases use them: 1 delay, 2 key down, 3 key up, 4 and 5 mouse down and up.
// Each event is 4 bytes: a kind byte whose 0x80 bit marks a release, a 16-bit little-endian pause
// after the event, and a code. A pause of 0 between two events becomes 1, and the last event gets
// 1 unless a trailing delay is given, which is then stored as it is, even when it is 0. Leading
// and consecutive delays are summed, so 30 + 10 + 10 gives 0x32, and 70000 keeps its low 16 bits,
// 0x1170.
TEST(MacroEncoder, Encodings) {
    struct Case {
        const char* what;
        std::vector<MacroRecord> records;
        Bytes events;
    };
    const Case cases[] = {
        {"down A, 50 ms, up A",
         {Record(2, 0x41), Record(1, 50), Record(3, 0x41)},
         {0x30, 0x32, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}},
        {"with a last delay",
         {Record(2, 0x41), Record(1, 50), Record(3, 0x41), Record(1, 20)},
         {0x30, 0x32, 0x00, 0x04, 0xB0, 0x14, 0x00, 0x04}},
        {"a last delay of 0 is stored", {Record(2, 0x41), Record(1, 0)}, {0x30, 0x00, 0x00, 0x04}},
        {"no delay between events gives 1",
         {Record(2, 0x41), Record(1, 0), Record(3, 0x41)},
         {0x30, 0x01, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}},
        {"delays add up, a leading one joins the first pause",
         {Record(1, 30), Record(2, 0x41), Record(1, 10), Record(1, 10), Record(3, 0x41)},
         {0x30, 0x32, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}},
        {"pauses keep their low 16 bits",
         {Record(2, 0x41), Record(1, 70000), Record(3, 0x41)},
         {0x30, 0x70, 0x11, 0x04, 0xB0, 0x01, 0x00, 0x04}},
        {"modifier path",
         {Record(2, 0xA0), Record(2, 0x5B), Record(2, 0x5D), Record(3, 0xA5)},
         {0x20, 0x01, 0x00, 0x02, 0x20, 0x01, 0x00, 0x08, 0x20, 0x01, 0x00, 0x5D, 0xA0, 0x01, 0x00, 0x40}},
        {"right Win takes the key path",
         {Record(2, 0x5C), Record(3, 0x5C)},
         {0x30, 0x01, 0x00, 0xE7, 0xB0, 0x01, 0x00, 0xE7}},
        {"mouse buttons", {Record(4, 1), Record(5, 16)}, {0x10, 0x01, 0x00, 0x01, 0x90, 0x01, 0x00, 0x10}},
        {"unknown types are left out",
         {Record(2, 0x41), Record(9, 3), Record(3, 0x41)},
         {0x30, 0x01, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}},
        {"only delays", {Record(1, 10), Record(1, 20)}, {}},
    };
    for (const Case& c : cases) {
        Bytes events;
        // The return value is the event count, so it must equal the byte count / 4, which is 0 for
        // a list of delays only.
        const int n = EncodeMacroRecords(c.records, events);
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_EQ(n, static_cast<int>(c.events.size() / 4)) << c.what;
    }
}

// Makes n key-down events whose pause is the event index, so every event's bytes differ and a
// misplaced slice shows up.
Bytes Events(int n) {
    Bytes events;
    for (int i = 0; i < n; ++i) {
        events.insert(events.end(), {0x30, static_cast<std::uint8_t>(i), 0x00, 0x04});
    }
    return events;
}

// Byte 3 packs the chunk index in its high nibble and the chunk count in its low nibble, and byte
// 4 is the chunk's length. One chunk carries up to 27 data bytes in bytes 5 to 31. The data starts
// with the button code, so six events take 1 + 24 = 25 bytes and fit in a single chunk.
TEST(MacroEncoder, DownloadReports) {
    // all delays: only the button code
    std::vector<OutputReport> reports = BuildMacroReports(BuildMacroData(3, {}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Slice(reports[0], 0, 5), (Bytes{0x00, 0x08, 0x00, 0x01, 0x01, 0x03}));
    ExpectRestZero(reports[0], 5, 5);

    // six events fit in one report
    reports = BuildMacroReports(BuildMacroData(2, Events(6)));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][3], 0x01);
    EXPECT_EQ(reports[0][4], 25);

    // seven events: 27 bytes, then 2
    const Bytes seven = Events(7);
    reports = BuildMacroReports(BuildMacroData(4, seven));
    ASSERT_EQ(reports.size(), 2u);
    // Seven events make 1 + 28 = 29 bytes: the first chunk takes the button code plus 26 event
    // bytes (27), and the second takes the remaining 2, marked 0x12 (index 1 of 2).
    EXPECT_EQ(Slice(reports[0], 0, 4), (Bytes{0x00, 0x08, 0x00, 0x02, 27}));
    EXPECT_EQ(reports[0][5], 4);
    EXPECT_EQ(Slice(reports[0], 6, 31), Bytes(seven.begin(), seven.begin() + 26));
    EXPECT_EQ(Slice(reports[1], 0, 4), (Bytes{0x00, 0x08, 0x00, 0x12, 2}));
    EXPECT_EQ(Slice(reports[1], 5, 6), Bytes(seven.begin() + 26, seven.end()));
    ExpectRestZero(reports[1], 5, 6);
    for (const OutputReport& r : reports) EXPECT_EQ(r.size(), 33u);
}

TEST(MacroEncoder, LongMacrosAreCutAtAnEventBoundary) {
    // Starts as true so the test shows that BuildMacroData writes false when nothing is cut.
    bool cut = true;
    Bytes data = BuildMacroData(1, Events(101), &cut);
    EXPECT_FALSE(cut);
    EXPECT_EQ(data.size(), 405u);
    std::vector<OutputReport> reports = BuildMacroReports(data);
    ASSERT_EQ(reports.size(), 15u);
    // 101 events make 1 + 404 = 405 bytes, which is exactly 15 chunks of 27. The last chunk is
    // index 14 of 15, so byte 3 is 14 × 16 + 15.
    EXPECT_EQ(reports.back()[3], 14 * 16 + 15);
    EXPECT_EQ(reports.back()[4], 27);

    // Any longer input is cut back to the first 101 whole events, so the 405-byte limit never
    // splits an event, and the cut flag is set.
    for (int n : {102, 255, 400}) {
        data = BuildMacroData(1, Events(n), &cut);
        EXPECT_TRUE(cut) << n;
        EXPECT_EQ(data.size(), 405u) << n;
        EXPECT_EQ(Bytes(data.begin() + 1, data.end()), Events(101)) << n;
        reports = BuildMacroReports(data);
        ASSERT_EQ(reports.size(), 15u) << n;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i][3], i * 16 + 15) << n;
        }
    }
    // data that would need a 16th chunk is not split at all
    EXPECT_TRUE(BuildMacroReports(Bytes(406, 0x30)).empty());
}

// Byte 5 is index × 16 + count (1 and 6 give 0x16). Each stage then takes four bytes: its code
// twice, each as a 16-bit little-endian value. On sensor 17, 800 gives code 16 and 26000 is held
// to code 232.
TEST(Reports, DpiStagesWithTheDefaultsOnSensor17) {
    const OutputReport r = BuildDpiStageReport(LookupSensor(17), 1, 6, {800, 1600, 2400, 3200, 6400, 26000});
    EXPECT_EQ(r.size(), 33u);
    EXPECT_EQ(Slice(r, 0, 5), (Bytes{0x00, 0x03, 0x00, 0x01, 0x25, 0x16}));
    EXPECT_EQ(Slice(r, 6, 29),
              (Bytes{16, 0, 16, 0, 32, 0, 32, 0, 48, 0, 48, 0, 64, 0, 64, 0, 128, 0, 128, 0, 232, 0, 232, 0}));
    ExpectRestZero(r, 5, 29);
}

TEST(Reports, DpiStageClampingAndHighCodes) {
    // 26000 on a 16000 sensor, and a value below the step
    OutputReport r = BuildDpiStageReport(LookupSensor(53), 0, 2, {26000, 0, 100, 100, 100, 100});
    EXPECT_EQ(r[5], 0x02);
    // 26000 is clamped to code 160, the top of sensor 53. The stage value 0 is raised to 100,
    // which is code 1 on this sensor.
    EXPECT_EQ(Slice(r, 6, 13), (Bytes{160, 0, 160, 0, 1, 0, 1, 0}));
    // sensor 38 at 5000 and 5500
    r = BuildDpiStageReport(LookupSensor(38), 5, 6, {5000, 5500, 200, 200, 200, 200});
    EXPECT_EQ(r[5], 0x56);
    EXPECT_EQ(Slice(r, 6, 13), (Bytes{49, 0, 49, 0, 51, 0, 51, 0}));
    // codes above 255 carry their high byte; index and count are cut to 8 bits
    r = BuildDpiStageReport(LookupSensor(150), 0x12, 0x03, {38000, 32000, 100, 100, 100, 100});
    // (0x12 << 4) | 0x03 is 0x123, and only its low byte 0x23 is sent. The stage codes 0x02F7 and
    // 0x027F go out low byte first.
    EXPECT_EQ(r[5], 0x23);
    EXPECT_EQ(Slice(r, 6, 13), (Bytes{0xF7, 0x02, 0xF7, 0x02, 0x7F, 0x02, 0x7F, 0x02}));
}

TEST(Reports, SettingsFrames) {
    // Each colour integer is written as three bytes, low byte first: 255 gives FF 00 00, and
    // 16711680 gives 00 00 FF.
    OutputReport r = BuildDpiColourReport({255, 16711680, 65280, 65535, 16711935, 16776960});
    EXPECT_EQ(r.size(), 65u);
    EXPECT_EQ(Slice(r, 0, 4), (Bytes{0x00, 0x04, 0x00, 0x01, 18}));
    EXPECT_EQ(Slice(r, 5, 22),
              (Bytes{0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF}));
    ExpectRestZero(r, 5, 22);

    r = BuildReportRateReport(64, 7);
    EXPECT_EQ(r.size(), 65u);
    EXPECT_EQ(Slice(r, 0, 5), (Bytes{0x00, 0x02, 0x00, 0x01, 1, 0x40}));
    ExpectRestZero(r, 5, 5);

    r = BuildSensorOptionsReport(2, 53);
    EXPECT_EQ(r.size(), 65u);
    // The first argument is sent as a 16-bit little-endian value (300 gives 44, 1), and byte 7 is
    // 1 for 53 and 12 and 0 for 8.
    EXPECT_EQ(Slice(r, 0, 9), (Bytes{0x00, 0x06, 0x00, 0x01, 5, 2, 0, 1, 0, 0}));
    ExpectRestZero(r, 5, 7);
    r = BuildSensorOptionsReport(1, 12);
    EXPECT_EQ(Slice(r, 5, 7), (Bytes{1, 1, 1}));
    r = BuildSensorOptionsReport(300, 8);
    EXPECT_EQ(Slice(r, 5, 7), (Bytes{44, 1, 0}));

    r = BuildPowerOptionsReport(3, 1, 0, 8);
    EXPECT_EQ(r.size(), 65u);
    EXPECT_EQ(Slice(r, 0, 8), (Bytes{0x00, 0x07, 0x00, 0x01, 4, 3, 1, 0, 8}));
    ExpectRestZero(r, 5, 8);

    r = BuildFactoryResetReport();
    EXPECT_EQ(r.size(), 33u);
    EXPECT_EQ(Slice(r, 0, 5), (Bytes{0x00, 0x0F, 0x00, 0x01, 1, 0xFF}));
    ExpectRestZero(r, 5, 5);

    r = BuildLightingResetReport();
    EXPECT_EQ(r.size(), 33u);
    EXPECT_EQ(Slice(r, 0, 5), (Bytes{0x00, 0x0E, 0x00, 0x01, 0x01, 0x01}));
    ExpectRestZero(r, 5, 5);

    r = BuildReadRequest(0x13);
    EXPECT_EQ(r.size(), 33u);
    EXPECT_EQ(Slice(r, 0, 4), (Bytes{0x00, 0x13, 0x00, 0x00, 0x00}));
    // The 99..99 range lies beyond the report, so every byte from 5 on must be zero.
    ExpectRestZero(r, 99, 99);
}

// Whatever the store holds (an imported profile stores values as read), the reports carry only
// what the device accepts.
TEST(Reports, OutOfRangeValuesAreHeldToWhatTheDeviceAccepts) {
    struct Rate {
        int highest;
        int code;
        std::uint8_t sent;
    };
    // Each row is (highest rate code, stored code, byte sent). Codes the highest code does not
    // allow are replaced: 64 with a highest of 5 sends 16, while 16 with a highest of 4 sends 1.
    // 3, 0 and -2 all send 1.
    const Rate rates[] = {
        {4, 64, 1}, {4, 16, 1}, {5, 16, 16}, {5, 64, 16}, {6, 8, 8}, {7, 64, 64}, {4, 3, 1}, {4, 0, 1}, {7, -2, 1},
    };
    for (const Rate& c : rates) EXPECT_EQ(BuildReportRateReport(c.code, c.highest)[5], c.sent) << c.code;

    struct Response {
        int typed;
        std::uint8_t sent;
    };
    // The response time is held to 4..20: 2 and -1 give 4, while 25 and 300 give 20.
    for (const Response& c : {Response{2, 4}, Response{25, 20}, Response{-1, 4}, Response{300, 20}, Response{8, 8}}) {
        EXPECT_EQ(BuildPowerOptionsReport(1, 1, 1, c.typed)[8], c.sent) << c.typed;
    }

    struct Stages {
        int index;
        int count;
        std::uint8_t byte5;
    };
    // The count is held to 1..6 and the index to 0..count - 1 before the two are packed. So index
    // 9 of 6 sends 0x56, index 3 of 2 sends 0x12, and count 0 becomes 1.
    const Stages stages[] = {{1, 0, 0x01}, {0, 15, 0x06}, {9, 6, 0x56}, {-1, 2, 0x02}, {3, 2, 0x12}};
    for (const Stages& c : stages) {
        EXPECT_EQ(BuildDpiStageReport(LookupSensor(17), c.index, c.count, {800, 800, 800, 800, 800, 800})[5], c.byte5)
            << c.index << "/" << c.count;
    }
    // Stage values far outside the sensor's range and negative ones.
    const OutputReport r = BuildDpiStageReport(LookupSensor(17), 0, 6, {-5, 2000000, 800, 800, 800, 800});
    // -5 goes to code 1 and 2000000 goes to code 232, the highest code the decode table shows for
    // sensor 17.
    EXPECT_EQ(Slice(r, 6, 13), (Bytes{1, 0, 1, 0, 232, 0, 232, 0}));
}

// Sets seven distinct colours so that the order and byte layout of each one shows in the report.
LightRecord Light(int mode, int brightness, int speed) {
    LightRecord light;
    light.mode = mode;
    light.brightness = brightness;
    light.speed = speed;
    const int colours[7] = {255, 65280, 16711680, 16776960, 65535, 16711935, 16777215};
    for (int c = 0; c < 7; ++c) light.SetColorValue(c, colours[c]);
    return light;
}

TEST(Reports, LightingRows) {
    OutputReport r = BuildLightingReport(Light(2, 4, 2));
    EXPECT_EQ(r.size(), 65u);
    EXPECT_EQ(Slice(r, 0, 3), (Bytes{0x00, 0x05, 0x00, 0x01}));
    // Byte 4 is the payload length (0x18 = 24), followed by mode 2, then brightness × 16 + speed
    // (4 and 2 give 0x42), a colour count of 7 and 21 colour bytes, each low byte first.
    EXPECT_EQ(Slice(r, 4, 28), (Bytes{0x18, 0x02, 0x42, 0x07, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF,
                                      0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    ExpectRestZero(r, 5, 28);

    LightRecord steady = Light(3, 4, 2);
    // 33023 is 0x0080FF, so it is sent as FF 80 00. In mode 3 only that first colour is sent, and
    // the length is 5.
    steady.color_value1 = 33023;
    r = BuildLightingReport(steady);
    EXPECT_EQ(Slice(r, 4, 9), (Bytes{0x05, 0x03, 0x42, 0xFF, 0x80, 0x00}));
    ExpectRestZero(r, 5, 9);

    struct Case {
        int mode;
        int brightness;
        int speed;
        Bytes bytes4_6;
    };
    // Out-of-range brightness or speed turns into a nibble of 4 (15 and 17), except for brightness
    // -1, which gives 0. Modes 0, 4 and 5 send length 2 and mode 1 sends length 3. Modes 6 and -1
    // leave bytes 4 to 6 zero, but byte 3 is still 0x01.
    const Case cases[] = {
        {0, 4, 2, {2, 0, 0x42}},  {4, 1, 3, {2, 4, 0x13}}, {5, 15, 15, {2, 5, 0x44}}, {1, 4, 2, {3, 1, 0x42}},
        {5, 17, 2, {2, 5, 0x42}}, {6, 4, 2, {0, 0, 0}},    {-1, 4, 2, {0, 0, 0}},     {0, -1, 9, {2, 0, 0x04}},
    };
    for (const Case& c : cases) {
        r = BuildLightingReport(Light(c.mode, c.brightness, c.speed));
        EXPECT_EQ(Slice(r, 4, 6), c.bytes4_6) << "mode " << c.mode;
        ExpectRestZero(r, 5, 6);
        EXPECT_EQ(r[3], 0x01);
    }
}

}  // namespace
}  // namespace corvatt
