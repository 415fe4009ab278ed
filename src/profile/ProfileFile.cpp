#include "profile/ProfileFile.h"

#include <array>
#include <vector>

#include "common/text/BoundedFile.h"
#include "common/text/Text.h"
#include "common/xml/XmlDocument.h"
#include "store/ConfigStore.h"
#include "store/SettingsKeys.h"

namespace corvatt {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr char kRoot[] = "profile";
constexpr char kInfo[] = "profileinfo";
constexpr char kName[] = "name";
constexpr char kKeyItems[] = "keyitems";
constexpr char kLightItems[] = "Lightitems";
constexpr char kLightMode[] = "lightmode";
constexpr char kItem[] = "item";
constexpr char kDpiSection[] = "Mouse_DPI";
constexpr char kMouseSection[] = "Mouse";
constexpr char kValue[] = "value";
constexpr char kColour[] = "color";
constexpr int kFileDpiStages = 6;

// `Mouse_DPI` attributes, each the settings key of the same name.
constexpr std::array<const char*, 3> kDpiAttributes = {keys::kDpiFlag, keys::kDpiIndex, keys::kDpiCount};
// `Mouse` children in file order, each the settings key of the same name.
constexpr std::array<const char*, 9> kMouseKeys = {
    keys::kButtonRespondTime, keys::kReportRate, keys::kSensorFlag, keys::kLiftOffHeight,  keys::kScrollFlag,
    keys::kESportsFlag,       keys::kSleepLight, keys::kMoveWakeup, keys::kMoveCloseLight,
};

// An integer attribute and the record field it holds.
template <class Record>
struct IntField {
    const char* name;
    int32_t Record::*field;
};

// Light row fields after `light_mode`, in file order.
constexpr std::array<IntField<LightRecord>, 12> kLightFields = {{
    {"brightness", &LightRecord::brightness},
    {"speed", &LightRecord::speed},
    {"direction", &LightRecord::direction},
    {"colorful", &LightRecord::colorful},
    {"colorindex", &LightRecord::colorindex},
    {"color_value1", &LightRecord::color_value1},
    {"color_value2", &LightRecord::color_value2},
    {"color_value3", &LightRecord::color_value3},
    {"color_value4", &LightRecord::color_value4},
    {"color_value5", &LightRecord::color_value5},
    {"color_value6", &LightRecord::color_value6},
    {"color_value7", &LightRecord::color_value7},
}};

// Key item fields, in file order (`macro_desc` follows as text).
constexpr std::array<IntField<KeyAssignment>, 5> kKeyFields = {{
    {"key_code", &KeyAssignment::key_code},
    {"macro_type", &KeyAssignment::macro_type},
    {"macro_value", &KeyAssignment::macro_value},
    {"macro_value2", &KeyAssignment::macro_value2},
    {"macro_value3", &KeyAssignment::macro_value3},
}};
constexpr char kMacroDesc[] = "macro_desc";

std::string Stored(ConfigStore& store, int profile, const std::string& key) {
    std::string value;
    store.GetConfigValue(profile, key, value);
    return value;
}

std::string DpiElement(int stage) { return text::Format("DPI%d", stage + 1); }

void WriteKeys(XmlDocument& doc, ConfigStore& store, int profile) {
    doc.AddElement(kKeyItems);
    doc.EnterElement();
    std::vector<KeyAssignment> keys;
    store.GetKeyAssignments(profile, 0, keys);
    for (const KeyAssignment& key : keys) {
        doc.AddElement(kItem);
        for (const auto& f : kKeyFields) doc.SetAttribute(f.name, key.*f.field);
        doc.SetAttribute(kMacroDesc, key.macro_desc);
    }
    doc.LeaveElement();
}

void WriteLights(XmlDocument& doc, ConfigStore& store, int profile) {
    doc.AddElement(kLightItems);
    doc.SetAttribute(kLightMode, store.GetActiveLightMode(profile));
    doc.EnterElement();
    std::vector<LightRecord> lights;
    store.GetLights(profile, lights);
    for (const LightRecord& light : lights) {
        doc.AddElement(kItem);
        doc.SetAttribute("light_mode", light.mode);
        for (const auto& f : kLightFields) doc.SetAttribute(f.name, light.*f.field);
    }
    doc.LeaveElement();
}

void WriteSettings(XmlDocument& doc, ConfigStore& store, int profile) {
    doc.AddElement(kDpiSection);
    for (const char* key : kDpiAttributes) doc.SetAttribute(key, Stored(store, profile, key));
    doc.EnterElement();
    for (int stage = 0; stage < kFileDpiStages; ++stage) {
        doc.AddElement(DpiElement(stage));
        doc.SetAttribute(kValue, Stored(store, profile, keys::DpiStageValue(stage)));
        doc.SetAttribute(kColour, Stored(store, profile, keys::DpiStageColour(stage)));
    }
    doc.LeaveElement();

    doc.AddElement(kMouseSection);
    doc.EnterElement();
    for (const char* key : kMouseKeys) {
        doc.AddElement(key);
        doc.SetAttribute(kValue, Stored(store, profile, key));
    }
    doc.LeaveElement();
}

// The reading steps run on a document that was checked: well-formed, with `profile` as its root
// and the cursor on it.
void ReadKeys(XmlDocument& doc, ConfigStore& store, int profile) {
    store.DeleteKeyAssignments(profile);
    if (!doc.FindElement(kKeyItems)) return;
    doc.EnterElement();
    for (int n = 0; n < kMaxProfileFileItems && doc.FindElement(kItem); ++n) {
        KeyAssignment key;
        key.profile = profile;
        key.fn_layer = 0;
        for (const auto& f : kKeyFields) key.*f.field = text::ToInt(doc.GetAttribute(f.name));
        key.macro_desc = doc.GetAttribute(kMacroDesc);
        store.SaveKeyAssignment(key);
    }
    doc.LeaveElement();
}

void ReadLights(XmlDocument& doc, ConfigStore& store, int profile) {
    if (!doc.FindElement(kLightItems)) return;
    store.SetActiveLight(profile, text::ToInt(doc.GetAttribute(kLightMode)));
    doc.EnterElement();
    for (int n = 0; n < kMaxProfileFileItems && doc.FindElement(kItem); ++n) {
        LightRecord light;
        const int mode = text::ToInt(doc.GetAttribute("light_mode"));
        if (!store.GetLight(profile, mode, light)) continue;  // rows are never created
        for (const auto& f : kLightFields) light.*f.field = text::ToInt(doc.GetAttribute(f.name));
        store.UpdateLight(mode, light);
    }
    doc.LeaveElement();
}

void ReadSettings(XmlDocument& doc, ConfigStore& store, int profile) {
    // SetConfigValue only updates: a key the profile lacks is not created.
    if (doc.FindElement(kDpiSection)) {
        for (const char* key : kDpiAttributes) store.SetConfigValue(profile, key, doc.GetAttribute(key));
        doc.EnterElement();
        for (int stage = 0; stage < kFileDpiStages; ++stage) {
            if (!doc.FindElement(DpiElement(stage))) continue;
            store.SetConfigValue(profile, keys::DpiStageValue(stage), doc.GetAttribute(kValue));
            store.SetConfigValue(profile, keys::DpiStageColour(stage), doc.GetAttribute(kColour));
        }
        doc.LeaveElement();
    }
    if (doc.FindElement(kMouseSection)) {
        doc.EnterElement();
        for (const char* key : kMouseKeys) {
            if (doc.FindElement(key)) store.SetConfigValue(profile, key, doc.GetAttribute(kValue));
        }
        doc.LeaveElement();
    }
}

}  // namespace

std::string BuildProfileDocument(ConfigStore& store, int profile, const std::string& display_name, bool has_lighting) {
    auto lock = store.Lock();
    XmlDocument doc;
    doc.SetText(kDeclaration);
    doc.AddElement(kRoot);
    doc.EnterElement();
    doc.AddElement(kInfo);
    doc.SetAttribute(kName, display_name);
    doc.EnterElement();
    WriteKeys(doc, store, profile);
    if (has_lighting) WriteLights(doc, store, profile);
    WriteSettings(doc, store, profile);
    return doc.GetText();
}

bool ExportProfileFile(ConfigStore& store, int profile, const std::string& display_name, bool has_lighting,
                       const std::string& path) {
    XmlDocument doc;
    doc.SetText(BuildProfileDocument(store, profile, display_name, has_lighting));
    return doc.SaveFile(path);
}

ProfileImport ImportProfileFile(ConfigStore& store, int profile, bool has_lighting, const std::string& path) {
    // The bounded read classifies the file before the document reads it again.
    std::string bytes;
    switch (text::ReadRegularFile(path, bytes, kMaxProfileFileBytes)) {
        case text::FileRead::kOk: break;
        case text::FileRead::kMissing: return ProfileImport::kMissing;
        default: return ProfileImport::kUnreadable;
    }
    XmlDocument doc;
    if (!doc.LoadFile(path)) return ProfileImport::kNotProfile;
    if (!doc.FindElement(kRoot)) return ProfileImport::kNotProfile;

    auto lock = store.Lock();
    doc.EnterElement();
    store.RenameProfile(profile, ProfileNameFromPath(path));
    // Without `profileinfo` the sections are looked for directly under `profile`.
    if (doc.FindElement(kInfo)) doc.EnterElement();
    ReadKeys(doc, store, profile);
    if (has_lighting) ReadLights(doc, store, profile);
    ReadSettings(doc, store, profile);
    return ProfileImport::kImported;
}

std::string ProfileNameFromPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t chars = text::CharCount(file);
    if (chars < 5) return std::string();
    return text::Left(file, chars - 4);
}

}  // namespace corvatt
