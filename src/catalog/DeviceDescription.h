#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvatt {

// One button of a model's description file (`mouse_key` / `key`).
struct ButtonDescription {
    std::string name;     // raw text of `name`: a language text id
    int key_value = 0;    // the button's code
    int direction = 0;    // side of the label on the picture
    int line_from_x = 0;  // `rect` "a#b#c": the leader line runs from (a, c) to (b, c)
    int line_to_x = 0;
    int line_y = 0;
    std::string func_desc;  // raw text of `func_desc`: a language text id
    bool dashed = false;
    int func_type = 0;
    int func_value = 0;
};

// One DPI stage of `dpi_info` (`dpi_1` ... `dpi_6`).
struct StageDefault {
    int stage = 0;            // 0 for `dpi_1`
    std::string value;        // `value` as written
    std::int32_t colour = 0;  // `color` through ParseColour
};

// `mouse_info` / `dpi_info`.
struct DpiDefaults {
    std::string default_dpi;           // `default_dpi` as written
    std::string dpi_count;             // `dpi_count` as written
    std::vector<StageDefault> stages;  // the stages the file lists, in order
};

// The model's default settings (`mouse_info`). Values are the attribute texts as written: an
// element without its attribute gives an empty text, a missing element no value. The cursor only
// moves forward, so the elements after `dpi_info` count only when they follow it.
struct ModelDefaults {
    bool read = false;  // the file was read and has a `mouse` root
    std::optional<DpiDefaults> dpi;
    std::optional<std::string> report_rate;  // `report_rate` / `default_value`
    std::optional<std::string> sleep_light;  // `sleep_light` / `value`
    std::optional<std::string> move_wakeup;
    std::optional<std::string> move_closelight;
    std::optional<std::string> lift_off;  // `lod` / `value`
    std::optional<std::string> button_respond_time;
    // `report_rate` / `default_value` looked up from the start of `mouse_info`, wherever
    // `dpi_info` is: what the report-rate reset restores. Absent when empty.
    std::optional<std::string> rate_reset;
};

// What a model's description file says about it. A setting changes only when its element is
// present, so a description read over another keeps the other's values where it is silent.
struct DeviceDescription {
    std::string model_name;
    std::string model_key;
    std::string mouse_image;  // "device/" + `mouse_img`, empty when the file names none
    int lighting = 1;
    int show_dpi_tips = 1;
    int show_save_tips = 1;
    int show_lod = 1;
    int show_sensor = 1;
    int show_respond_time = 1;
    std::string firmware_url;
    std::array<bool, 6> light_enabled{};
    std::vector<ButtonDescription> buttons;
    // Unlike the rest, always those of the file last read: empty when it could not be read.
    ModelDefaults defaults;

    // What the last Read found, so that the caller applies only those parts.
    struct Found {
        bool image = false;
        bool menu = false;
        bool custom = false;
        bool firmware = false;
        bool buttons = false;
        bool lights = false;
    };

    // Reads "<install>device/<key>.xml" in the file's forward-only order. False when the file
    // cannot be read or has no `mouse` root; then only the defaults change (to none).
    bool Read(const std::string& path, Found* found = nullptr);
};

// "a#b#c" as three decimal numbers; a missing part reads as 0.
void ParseButtonRect(std::string_view rect, int& a, int& b, int& c);

// "#RRGGBB" (and shorter forms) to 0x00BBGGRR: the first character is dropped, the hex digits
// left are read by their number.
std::int32_t ParseColour(std::string_view text);

}  // namespace corvatt
