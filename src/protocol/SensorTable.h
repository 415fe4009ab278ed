#pragma once

#include <string>

namespace corvatt {

// What a sensor model allows, and what the DPI slider is given for it.
struct SensorCaps {
    int sensor_code = 0;
    int highest_dpi = 26000;  // used for clamping
    int dpi_step = 50;
    std::string step_text = "50";  // slider description texts
    std::string highest_text = "26000";
    int slider_highest_code = 520;
    bool sets_second_value = false;  // codes 149 and 150 set the slider's second value to 2
};

// Every sensor's rules live in one table behind these functions; an unknown sensor code takes
// the table's last row. Divisions truncate toward zero.

// The sensor capability row of a sensor code.
SensorCaps LookupSensor(int sensor_code);

// Stage code read from the device -> DPI.
int DecodeDpi(int sensor_code, int stage_code);
// DPI -> stage code.
int EncodeDpi(int sensor_code, int dpi);
// Below the step: the step; above the highest DPI: the highest.
int ClampStageValue(const SensorCaps& sensor, int dpi);

// Slider position of a DPI value.
int DpiToSliderPosition(int sensor_code, int dpi);
// DPI of a slider position, capped at the highest DPI the slider is labelled with.
int SliderPositionToDpi(int sensor_code, int position);
// A typed DPI value cut down to the sensor's step, then held between the step and the slider's
// highest DPI.
int SnapTypedDpi(int sensor_code, int typed);

// Information block byte 11 -> highest report-rate code: 0x10 -> 5, 0x20 -> 6, 0x40 -> 7, else 4.
int HighestRateCode(int capability_byte);
// A report-rate code the device accepts: the first highest_rate_code rates (125 Hz, 250 Hz,
// 500 Hz, 1000 Hz, then 2000, 4000, 8000 Hz) are offered. A faster rate than offered becomes the
// fastest offered one; a value that is no rate code becomes 1000 Hz (code 1).
int HoldReportRate(int highest_rate_code, int report_rate);

}  // namespace corvatt
