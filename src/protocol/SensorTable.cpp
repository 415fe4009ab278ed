#include "protocol/SensorTable.h"

#include <algorithm>
#include <array>
#include <climits>

namespace corvatt {

namespace {

constexpr int kAny = INT_MAX;

// One piece of a piecewise rule: for inputs up to `upto`, (in - from) / divisor * times + plus.
struct Piece {
    int upto;
    int from;
    int divisor;
    int times;
    int plus;
};

// (in - from) / divisor + plus
constexpr Piece Div(int upto, int from, int divisor, int plus) { return {upto, from, divisor, 1, plus}; }
// (in - from) * times + plus
constexpr Piece Mul(int upto, int from, int times, int plus) { return {upto, from, 1, times, plus}; }
// from + whole steps above it
constexpr Piece Cut(int upto, int from, int step) { return {upto, from, step, step, from}; }

// Up to three pieces; the first whose `upto` holds the input applies, the last one always does.
struct Rule {
    std::array<Piece, 3> pieces;
    int count;

    constexpr Rule(Piece a) : pieces{a, a, a}, count(1) {}
    constexpr Rule(Piece a, Piece b) : pieces{a, b, b}, count(2) {}
    constexpr Rule(Piece a, Piece b, Piece c) : pieces{a, b, c}, count(3) {}

    int operator()(int in) const {
        const Piece* piece = &pieces[count - 1];
        for (int i = 0; i < count - 1; ++i) {
            if (in <= pieces[i].upto) {
                piece = &pieces[i];
                break;
            }
        }
        return (in - piece->from) / piece->divisor * piece->times + piece->plus;
    }
};

struct SensorRow {
    int code;  // 0: the row of every unknown code
    int highest_dpi;
    int step;
    const char* step_text;
    int slider_highest_dpi;  // the slider's label and the cap of slider and typed values
    const char* highest_text;
    int slider_code;
    bool second;
    Rule encode;       // DPI -> stage code
    Rule decode;       // stage code -> DPI
    Rule to_slider;    // DPI -> slider position
    Rule from_slider;  // slider position -> DPI
    Rule snap;         // typed DPI -> the sensor's step
};

// Rules shared by several rows.
constexpr Rule kEncodeBy100{Div(kAny, 0, 100, 0)};
constexpr Rule kDecodeBy100{Mul(kAny, 0, 100, 0)};
constexpr Rule kEncodeBy50Less1{Div(kAny, 0, 50, -1)};
constexpr Rule kBy50{Mul(kAny, 0, 50, 0)};
constexpr Rule kSnap100{Cut(kAny, 0, 100)};
constexpr Rule kSnap50{Cut(kAny, 0, 50)};

// Sensor 17 runs 50 a step to 10000, 100 a step to 12000 (codes 200-220), then 1000 a step from
// 13000 (code 221). Values between 12000 and 13000 have no code of their own: they take 221, as
// on the slider, rather than a code that the device reads as several thousand DPI higher.
constexpr Rule kEncode17{Div(10000, 0, 50, 0), Div(12000, 10000, 100, 200), Div(kAny, 13000, 1000, 221)};
constexpr Rule kEncode4{Div(4000, 0, 100, 0), Div(kAny, 4000, 500, 39)};
constexpr Rule kEncode5{Div(6400, 0, 50, 0), Div(kAny, 6400, 100, 128)};
constexpr Rule kEncode25{Div(16000, 0, 100, 0), Div(kAny, 16000, 1000, 160)};
constexpr Rule kEncode37{Div(5000, 0, 100, 0), Div(kAny, 5000, 500, 50)};
constexpr Rule kEncode38{Div(5000, 0, 100, -1), Div(kAny, 5000, 500, 50)};
constexpr Rule kDecode4{Mul(39, 0, 100, 0), Mul(kAny, 31, 500, 0)};
constexpr Rule kDecode5{Mul(128, 0, 50, 0), Mul(kAny, 64, 100, 0)};

constexpr SensorRow kSensors[] = {
    {4, 8000, 100, "100", 8000, "8000", 47, false, kEncode4, kDecode4, kEncode4, kDecode4,
     Rule{Cut(4000, 0, 100), Cut(kAny, 4000, 500)}},
    {5, 12000, 50, "50", 12000, "12000", 183, false, kEncode5, kDecode5, kEncode5, kDecode5, kSnap50},
    {16, 4800, 100, "100", 4800, "4800", 48, false, kEncodeBy100, kDecodeBy100, kEncodeBy100, kDecodeBy100, kSnap100},
    {17, 24000, 50, "50", 24000, "24000", 232, false, kEncode17,
     Rule{Mul(199, 0, 50, 0), Mul(220, 100, 100, 0), Mul(kAny, 208, 1000, 0)}, kEncode17,
     Rule{Mul(200, 0, 50, 0), Mul(220, 100, 100, 0), Mul(kAny, 208, 1000, 0)},
     Rule{Cut(10000, 0, 50), Cut(kAny, 0, 100)}},
    {18, 4800, 100, "100", 4800, "4800", 48, false, kEncodeBy100, kDecodeBy100, kEncodeBy100, kDecodeBy100, kSnap100},
    {25, 30000, 100, "100", 30000, "30000", 174, false, kEncode25, Rule{Mul(159, 0, 100, 0), Mul(kAny, 144, 1000, 0)},
     kEncode25, Rule{Mul(159, 0, 100, 0), Mul(kAny, 144, 1000, 0)}, kSnap100},
    {37, 10000, 100, "100", 10000, "10000", 60, false, kEncode37, Rule{Mul(49, 0, 100, 0), Mul(kAny, 40, 500, 0)},
     kEncode37, Rule{Mul(50, 0, 100, 0), Mul(kAny, 40, 500, 0)}, Rule{Cut(5000, 0, 100), Cut(kAny, 5000, 1000)}},
    {38, 10000, 200, "200", 10000, "10000", 59, false, kEncode38, Rule{Mul(49, 0, 100, 0), Mul(kAny, 39, 500, 0)},
     kEncode38, Rule{Mul(49, 0, 100, 100), Mul(kAny, 39, 500, 0)}, kSnap100},
    {53, 16000, 100, "100", 16000, "16000", 160, false, kEncodeBy100, kDecodeBy100, kEncodeBy100, kDecodeBy100,
     kSnap100},
    {149, 26000, 100, "100", 26000, "26000", 520, true, kEncodeBy50Less1, Rule{Mul(kAny, 0, 50, 50)}, kEncodeBy50Less1,
     kBy50, kSnap50},
    // Clamped at 38000, while the slider is labelled and scaled for 32000.
    {150, 38000, 100, "100", 32000, "32000", 640, true, kEncodeBy50Less1, kBy50, kEncodeBy50Less1, kBy50, kSnap50},
    {0, 26000, 50, "50", 26000, "26000", 520, false, kEncodeBy50Less1, Rule{Mul(kAny, 0, 50, 50)},
     Rule{Div(kAny, 0, 50, 0)}, kBy50, kSnap50},
};

const SensorRow& Row(int sensor_code) {
    for (const SensorRow& row : kSensors) {
        if (row.code == sensor_code) return row;
    }
    return kSensors[std::size(kSensors) - 1];
}

}  // namespace

SensorCaps LookupSensor(int sensor_code) {
    const SensorRow& row = Row(sensor_code);
    SensorCaps caps;
    caps.sensor_code = sensor_code;
    caps.highest_dpi = row.highest_dpi;
    caps.dpi_step = row.step;
    caps.step_text = row.step_text;
    caps.highest_text = row.highest_text;
    caps.slider_highest_code = row.slider_code;
    caps.sets_second_value = row.second;
    return caps;
}

int DecodeDpi(int sensor_code, int code) { return Row(sensor_code).decode(code); }

int EncodeDpi(int sensor_code, int dpi) { return Row(sensor_code).encode(dpi); }

int ClampStageValue(const SensorCaps& sensor, int dpi) {
    if (dpi < sensor.dpi_step) return sensor.dpi_step;
    if (dpi > sensor.highest_dpi) return sensor.highest_dpi;
    return dpi;
}

int DpiToSliderPosition(int sensor_code, int dpi) { return Row(sensor_code).to_slider(dpi); }

int SliderPositionToDpi(int sensor_code, int position) {
    const SensorRow& row = Row(sensor_code);
    return std::min(row.from_slider(position), row.slider_highest_dpi);
}

int SnapTypedDpi(int sensor_code, int typed) {
    const SensorRow& row = Row(sensor_code);
    return std::clamp(row.snap(typed), row.step, row.slider_highest_dpi);
}

int HighestRateCode(int capability_byte) {
    switch (capability_byte) {
        case 0x10: return 5;
        case 0x20: return 6;
        case 0x40: return 7;
        default: return 4;
    }
}

int HoldReportRate(int highest_rate_code, int report_rate) {
    // Rate codes from 125 Hz up to 8000 Hz.
    constexpr std::array<int, 7> kRates = {8, 4, 2, 1, 16, 32, 64};
    constexpr int kThousandHertz = 1;
    const int offered = std::clamp(highest_rate_code, 4, static_cast<int>(kRates.size()));
    for (int i = 0; i < static_cast<int>(kRates.size()); ++i) {
        if (kRates[i] == report_rate) return i < offered ? report_rate : kRates[offered - 1];
    }
    return kThousandHertz;
}

}  // namespace corvatt
