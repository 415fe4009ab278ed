#include "macro/MacroFiles.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <utility>

#include "common/text/BoundedFile.h"
#include "common/text/Text.h"
#include "common/xml/XmlDocument.h"
#include "lang/DefaultNames.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

constexpr char kRoot[] = "macro";
constexpr char kSingleInfo[] = "macroinfo";
constexpr char kSingleItems[] = "macroitems";
constexpr char kLibraryMacro[] = "macro_item";
constexpr char kLibraryItems[] = "record_item";
constexpr char kItem[] = "item";

constexpr char kMacroName[] = "macro_name";
constexpr char kMacroType[] = "macro_type";
constexpr char kPlayTimes[] = "play_times";
constexpr char kDelayType[] = "delay_type";
constexpr char kDelayTime[] = "delay_time";

constexpr char kItemDesc[] = "desc";
constexpr char kItemIndex[] = "index";
constexpr char kItemType[] = "type";
constexpr char kItemValue[] = "value";
constexpr char kItemTimestamp[] = "timestamp";

constexpr int kEventDelay = 1;
constexpr int kEventKeyDown = 2;
constexpr int kEventKeyUp = 3;
constexpr int kEventButtonDown = 4;
constexpr int kEventButtonUp = 5;

// A pause is 16 bits in the download; key codes are virtual-key codes (and the few larger
// codes the key tables add); a mouse button is one byte, 0 being none.
constexpr int kMaxDelay = 0xFFFF;
constexpr int kMaxKeyCode = 0xFFFF;
constexpr int kMaxButtonCode = 0xFF;

// Whether the mouse can play an event read from a file.
bool IsPlayable(const MacroRecord& record) {
    switch (record.type) {
        case kEventDelay: return record.value >= 0 && record.value <= kMaxDelay;
        case kEventKeyDown:
        case kEventKeyUp: return record.value >= 0 && record.value <= kMaxKeyCode;
        case kEventButtonDown:
        case kEventButtonUp: return record.value >= 1 && record.value <= kMaxButtonCode;
        default: return false;
    }
}

// The macro element's attributes: the name given, then the row's four numbers.
void WriteMacroAttributes(XmlDocument& doc, const std::string& name, const MacroData& macro) {
    doc.SetAttribute(kMacroName, name);
    doc.SetAttribute(kMacroType, macro.play_type);
    doc.SetAttribute(kPlayTimes, macro.play_times);
    doc.SetAttribute(kDelayType, macro.delay_type);
    doc.SetAttribute(kDelayTime, macro.delay_time);
}

// One `item` per event, inside the current element (which must have none yet).
void WriteItems(XmlDocument& doc, std::span<const MacroRecord> records) {
    if (records.empty()) return;
    doc.EnterElement();
    for (const MacroRecord& record : records) {
        doc.AddElement(kItem);
        doc.SetAttribute(kItemDesc, record.desc);
        doc.SetAttribute(kItemIndex, record.record_index);
        doc.SetAttribute(kItemType, record.type);
        doc.SetAttribute(kItemValue, record.value);
        doc.SetAttribute(kItemTimestamp, record.delay_time);
    }
    doc.LeaveElement();
}

MacroFileResult Save(XmlDocument& doc, const std::string& path) {
    MacroFileResult result;
    if (!doc.SaveFile(path)) result.status = MacroFileStatus::kNotWritten;
    return result;
}

// A new document holding the declaration and the root, the cursor inside the root.
void StartDocument(XmlDocument& doc) {
    doc.SetText(kDeclaration);  // not well-formed until the root is there
    doc.AddElement(kRoot);
    doc.EnterElement();
}

// Reads the file within the limits; on kOk the cursor is inside the root.
MacroFileStatus OpenDocument(XmlDocument& doc, const std::string& path, const MacroFileLimits& limits) {
    std::string bytes;
    switch (text::ReadRegularFile(path, bytes, limits.max_bytes)) {
        case text::FileRead::kOk: break;
        case text::FileRead::kTooLarge: return MacroFileStatus::kTooLarge;
        default: return MacroFileStatus::kUnreadable;
    }
    // Every element starts with '<': the count bounds the element index before it is built.
    if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '<')) > limits.max_elements) {
        return MacroFileStatus::kTooLarge;
    }
    if (!doc.LoadBytes(std::move(bytes))) return MacroFileStatus::kNotWellFormed;
    if (!doc.FindElement(kRoot)) return MacroFileStatus::kNoMacroRoot;
    doc.EnterElement();
    return MacroFileStatus::kOk;
}

int ReadInt(const XmlDocument& doc, const char* name) { return text::ToInt(doc.GetAttribute(name)); }

// The macro row described by the current element's attributes (all empty when there is none).
MacroData ReadMacroAttributes(const XmlDocument& doc) {
    MacroData macro;
    macro.name = doc.GetAttribute(kMacroName);
    macro.play_type = ReadInt(doc, kMacroType);
    macro.play_times = ReadInt(doc, kPlayTimes);
    macro.delay_type = ReadInt(doc, kDelayType);
    macro.delay_time = ReadInt(doc, kDelayTime);
    return macro;
}

// Stores the `item` children of the current element as events of the macro, each with the
// index of the file; events the mouse cannot play are counted and left out.
void ImportItems(XmlDocument& doc, ConfigStore& store, int macro_id, MacroFileResult& result) {
    if (!doc.EnterElement()) return;
    std::vector<MacroRecord> records;
    while (doc.FindElement(kItem)) {
        MacroRecord record;
        record.macro_id = macro_id;
        record.type = ReadInt(doc, kItemType);
        record.record_index = ReadInt(doc, kItemIndex);
        record.desc = doc.GetAttribute(kItemDesc);
        record.value = ReadInt(doc, kItemValue);
        record.delay_time = ReadInt(doc, kItemTimestamp);
        if (IsPlayable(record)) {
            records.push_back(std::move(record));
        } else {
            ++result.skipped_events;
        }
    }
    doc.LeaveElement();
    if (!records.empty()) store.AddMacroRecords(records);
}

}  // namespace

int MacroFileMessageText(const MacroFileResult& result) {
    switch (result.status) {
        case MacroFileStatus::kOk: break;
        case MacroFileStatus::kNoSuchMacro: return kTextMacroFileNoSuchMacro;
        case MacroFileStatus::kNotWritten: return kTextMacroFileNotWritten;
        case MacroFileStatus::kUnreadable: return kTextMacroFileUnreadable;
        case MacroFileStatus::kTooLarge: return kTextMacroFileTooLarge;
        case MacroFileStatus::kNotWellFormed: return kTextMacroFileNotWellFormed;
        case MacroFileStatus::kNoMacroRoot: return kTextMacroFileNoMacroRoot;
        case MacroFileStatus::kStoreFailed: return kTextMacroFileStoreFailed;
    }
    if (result.failed_macros > 0) return kTextMacroFileStoreFailed;
    return result.skipped_events > 0 ? kTextMacroFileSkippedEvents : 0;
}

MacroFileResult ExportSingleMacro(ConfigStore& store, int macro_id, const std::string& path) {
    MacroData macro;
    if (!store.GetMacro(macro_id, macro)) {
        MacroFileResult result;
        result.status = MacroFileStatus::kNoSuchMacro;
        return result;
    }
    return ExportSingleMacro(store, macro_id, LocaliseDefaultName(macro.name), path);
}

MacroFileResult ExportSingleMacro(ConfigStore& store, int macro_id, const std::string& shown_name,
                                  const std::string& path) {
    MacroData macro;
    if (!store.GetMacro(macro_id, macro)) {
        MacroFileResult result;
        result.status = MacroFileStatus::kNoSuchMacro;
        return result;
    }
    std::vector<MacroRecord> records;
    store.GetMacroRecords(macro_id, records);

    XmlDocument doc;
    StartDocument(doc);
    doc.AddElement(kSingleInfo);
    WriteMacroAttributes(doc, shown_name, macro);
    doc.AddElement(kSingleItems);
    WriteItems(doc, records);
    return Save(doc, path);
}

MacroFileResult ExportMacroLibrary(ConfigStore& store, const std::string& path) {
    std::vector<MacroData> macros;
    store.GetMacros(macros);
    // All events in one read, grouped by macro: one query per macro would scan the table each time.
    std::vector<MacroRecord> records;
    store.GetAllMacroRecords(records);
    std::unordered_map<int, std::span<const MacroRecord>> events_of;
    for (std::size_t begin = 0, end = 0; begin < records.size(); begin = end) {
        end = begin;
        while (end < records.size() && records[end].macro_id == records[begin].macro_id) ++end;
        events_of.emplace(records[begin].macro_id, std::span<const MacroRecord>(records).subspan(begin, end - begin));
    }

    XmlDocument doc;
    StartDocument(doc);
    for (const MacroData& macro : macros) {
        doc.AddElement(kLibraryMacro);
        WriteMacroAttributes(doc, macro.name, macro);
        const auto found = events_of.find(macro.macro_id);
        if (found == events_of.end()) continue;
        doc.EnterElement();
        doc.AddElement(kLibraryItems);
        WriteItems(doc, found->second);
        doc.LeaveElement();
    }
    return Save(doc, path);
}

MacroFileResult ImportSingleMacro(ConfigStore& store, const std::string& path, const MacroFileLimits& limits) {
    MacroFileResult result;
    XmlDocument doc;
    result.status = OpenDocument(doc, path, limits);
    if (!result.Ok()) return result;

    // Without `macroinfo` the attributes read empty: a macro with no name and all numbers 0.
    doc.FindElement(kSingleInfo);
    const int macro_id = store.AddMacro(ReadMacroAttributes(doc));
    if (macro_id <= 0) {
        result.status = MacroFileStatus::kStoreFailed;
        return result;
    }
    result.macro_ids.push_back(macro_id);
    if (doc.FindElement(kSingleItems)) ImportItems(doc, store, macro_id, result);
    return result;
}

MacroFileResult ImportMacroLibrary(ConfigStore& store, const std::string& path, const MacroFileLimits& limits) {
    MacroFileResult result;
    XmlDocument doc;
    result.status = OpenDocument(doc, path, limits);
    if (!result.Ok()) return result;

    while (doc.FindElement(kLibraryMacro)) {
        const int macro_id = store.AddMacro(ReadMacroAttributes(doc));
        if (macro_id <= 0) {
            ++result.failed_macros;
            continue;
        }
        result.macro_ids.push_back(macro_id);
        doc.EnterElement();
        if (doc.FindElement(kLibraryItems)) ImportItems(doc, store, macro_id, result);
        doc.LeaveElement();
    }
    return result;
}

}  // namespace corvatt
