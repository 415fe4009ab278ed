/*
 * Reads a model's XML description into DeviceDescription. Read moves the cursor forward through
 * the `mouse` element's children. It picks up image_file, menu, custom, firmware, mouse_key and
 * mouse_info only in that order, and it changes a field only when that field's element is found.
 * The Found flags tell the caller which elements were found. ReadDefaults then rewinds through
 * EnterModelInfo to collect the model's default settings. ParseColour and ParseButtonRect turn
 * attribute texts into numbers.
 */
#include "catalog/DeviceDescription.h"

#include "common/text/Text.h"
#include "common/xml/XmlDocument.h"

namespace corvatt {

// "10#40#25" gives a=10, b=40, c=25; "10#40" leaves c at 0, and text without '#' fills only a.
void ParseButtonRect(std::string_view rect, int& a, int& b, int& c) {
    a = b = c = 0;
    const auto first = rect.find('#');
    a = text::ToInt(rect.substr(0, first));
    if (first == std::string_view::npos) return;
    const auto rest = rect.substr(first + 1);
    const auto second = rest.find('#');
    b = text::ToInt(rest.substr(0, second));
    if (second == std::string_view::npos) return;
    c = text::ToInt(rest.substr(second + 1));
}

namespace {

int HexPart(const std::string& digits, std::size_t start, std::size_t count) {
    // The mask keeps the result within 0..255.
    return static_cast<int>(text::HexToLong(text::Mid(digits, start, count)) & 0xFF);
}

// Enters `mouse_info` from the start of the document; false when there is none.
bool EnterModelInfo(XmlDocument& xml) {
    // Rewinds, so the result does not depend on where the cursor stopped.
    xml.ResetPos();
    return xml.FindElement("mouse") && xml.EnterElement() && xml.FindElement("mouse_info") && xml.EnterElement();
}

ModelDefaults ReadDefaults(XmlDocument& xml) {
    ModelDefaults defaults;
    // Set before the `mouse_info` check: a file with a `mouse` root but no `mouse_info` counts as
    // read and has no values.
    defaults.read = true;
    if (!EnterModelInfo(xml)) return defaults;
    if (xml.FindElement("dpi_info")) {
        DpiDefaults dpi;
        dpi.default_dpi = xml.GetAttribute("default_dpi");
        dpi.dpi_count = xml.GetAttribute("dpi_count");
        xml.EnterElement();
        // dpi_1 to dpi_6 are searched in order. A missing one is skipped and each stage keeps its
        // number minus one, so the stage numbers can have gaps.
        for (int stage = 0; stage < 6; ++stage) {
            if (!xml.FindElement(text::Format("dpi_%d", stage + 1))) continue;
            dpi.stages.push_back({stage, xml.GetAttribute("value"), ParseColour(xml.GetAttribute("color"))});
        }
        xml.LeaveElement();
        defaults.dpi = std::move(dpi);
    }
    // In file order, each after the previous one.
    struct Setting {
        const char* element;
        const char* attribute;
        std::optional<std::string> ModelDefaults::*field;
    };
    // Member pointers let one loop fill each optional; a found element without the attribute
    // stores an empty string.
    static constexpr Setting kSettings[] = {
        {"report_rate", "default_value", &ModelDefaults::report_rate},
        {"sleep_light", "value", &ModelDefaults::sleep_light},
        {"move_wakeup", "value", &ModelDefaults::move_wakeup},
        {"move_closelight", "value", &ModelDefaults::move_closelight},
        {"lod", "value", &ModelDefaults::lift_off},
        {"button_respondtime", "value", &ModelDefaults::button_respond_time},
    };
    // Each search goes on from the previous match, so an element that comes before an earlier
    // entry of this table in the file is not found.
    for (const Setting& setting : kSettings) {
        if (xml.FindElement(setting.element)) defaults.*setting.field = xml.GetAttribute(setting.attribute);
    }

    // A second pass from the start, so the reset value is found even when report_rate comes before
    // dpi_info.
    if (EnterModelInfo(xml) && xml.FindElement("report_rate")) {
        std::string value = xml.GetAttribute("default_value");
        if (!value.empty()) defaults.rate_reset = std::move(value);
    }
    return defaults;
}

}  // namespace

std::int32_t ParseColour(std::string_view colour_text) {
    // The first character is dropped whatever it is, and only the rest is counted.
    const std::string digits = text::Mid(colour_text, 1);
    int red = 0;
    int green = 0;
    int blue = 0;
    // "#FF8000" gives red 255, green 128 and blue 0, so 255 + 128 * 256 = 33023. Lengths above 6
    // or below 2 give 0.
    switch (text::CharCount(digits)) {
        case 6:
            red = HexPart(digits, 0, 2);
            green = HexPart(digits, 2, 2);
            blue = HexPart(digits, 4, 2);
            break;
        case 5:
            red = HexPart(digits, 0, 2);
            green = HexPart(digits, 2, 2);
            blue = HexPart(digits, 4, 1);
            break;
        case 4:
            red = HexPart(digits, 0, 2);
            green = HexPart(digits, 2, 2);
            break;
        case 3:
            red = HexPart(digits, 0, 2);
            green = HexPart(digits, 2, 1);
            break;
        case 2: red = HexPart(digits, 0, 2); break;
        default: break;
    }
    return red + green * 256 + blue * 65536;
}

bool DeviceDescription::Read(const std::string& path, Found* found) {
    Found seen;
    XmlDocument xml;
    if (!xml.LoadFile(path) || !xml.FindElement("mouse") || !xml.EnterElement()) {
        // On failure only defaults is reset; every other field keeps its earlier value.
        defaults = {};
        if (found) *found = seen;
        return false;
    }

    if (xml.FindElement("image_file")) {
        seen.image = true;
        // The picture stays inside the skin's device folder.
        const std::string image = xml.GetAttribute("mouse_img");
        // A name that is not a plain file name clears the picture rather than keeping the previous
        // one.
        mouse_image = text::IsPlainFileName(image) ? "device/" + image : std::string();
    }
    if (xml.FindElement("menu")) {
        seen.menu = true;
        // Any value other than 1, including a missing attribute, gives 0.
        lighting = text::ToInt(xml.GetAttribute("light")) == 1 ? 1 : 0;
    }
    if (xml.FindElement("custom")) {
        seen.custom = true;
        show_dpi_tips = text::ToInt(xml.GetAttribute("show_dpitips")) == 1;
        show_save_tips = text::ToInt(xml.GetAttribute("show_savetips")) == 1;
        show_lod = text::ToInt(xml.GetAttribute("show_lod")) == 1;
        show_sensor = text::ToInt(xml.GetAttribute("show_sensor")) == 1;
        show_respond_time = text::ToInt(xml.GetAttribute("show_respondtime")) == 1;
    }
    if (xml.FindElement("firmware")) {
        seen.firmware = true;
        firmware_url = xml.GetAttribute("url");
    }
    if (xml.FindElement("mouse_key")) {
        seen.buttons = true;
        // The list is cleared only when mouse_key is present, and is then refilled in file order.
        buttons.clear();
        xml.EnterElement();
        while (xml.FindElement("key")) {
            ButtonDescription button;
            button.name = xml.GetAttribute("name");
            button.key_value = text::ToInt(xml.GetAttribute("key_value"));
            button.direction = text::ToInt(xml.GetAttribute("direction"));
            ParseButtonRect(xml.GetAttribute("rect"), button.line_from_x, button.line_to_x, button.line_y);
            button.func_desc = xml.GetAttribute("func_desc");
            button.dashed = text::ToInt(xml.GetAttribute("dashed")) == 1;
            button.func_type = text::ToInt(xml.GetAttribute("func_type"));
            button.func_value = text::ToInt(xml.GetAttribute("func_value"));
            buttons.push_back(std::move(button));
        }
        xml.LeaveElement();
    }
    if (xml.FindElement("mouse_info") && xml.EnterElement()) {
        if (xml.FindElement("light_info") && xml.EnterElement()) {
            for (int i = 0; i < 6; ++i) {
                if (xml.FindElement(text::Format("light_%d", i + 1))) {
                    // lights is set once any light_N is found; lights the file does not list keep
                    // their earlier values.
                    seen.lights = true;
                    light_enabled[i] = text::ToInt(xml.GetAttribute("enable")) == 1;
                }
            }
            xml.LeaveElement();
        }
        xml.LeaveElement();
    }
    // Replaces any earlier defaults with a fresh pass over the same document.
    defaults = ReadDefaults(xml);
    if (found) *found = seen;
    return true;
}

}  // namespace corvatt
