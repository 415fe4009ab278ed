#pragma once
// Macro files: one macro (the single format) or the whole library (the library format),
// exported from and imported into the macro tables of a ConfigStore.

#include <cstddef>
#include <string>
#include <vector>

#include "lang/TextIds.h"

namespace corvatt {

class ConfigStore;

enum class MacroFileStatus {
    kOk,
    kNoSuchMacro,    // export: the macro is not in the store
    kNotWritten,     // export: the file could not be written
    kUnreadable,     // import: missing, not a regular file, or not readable
    kTooLarge,       // import: above MacroFileLimits
    kNotWellFormed,  // import: not well-formed XML
    kNoMacroRoot,    // import: no `macro` element at the document level
    kStoreFailed,    // import: a macro could not be added to the store
};

struct MacroFileResult {
    MacroFileStatus status = MacroFileStatus::kOk;
    // Import: the new macros' ids in file order (also those added before a failure).
    std::vector<int> macro_ids;
    // Import: events left out because the mouse cannot play them (unknown type, or a value
    // outside its type's range).
    int skipped_events = 0;
    // Library import: macros whose insert failed (the others are imported).
    int failed_macros = 0;

    bool Ok() const { return status == MacroFileStatus::kOk; }
};

// Bounds on a file to import: far above any library the program writes (1,000 macros of 200
// events are about 14 MB and 202,000 elements), far below what would stall the window.
struct MacroFileLimits {
    std::size_t max_bytes = std::size_t{32} << 20;
    std::size_t max_elements = 1'000'000;
};

// The file dialogs' filter.
inline constexpr char kMacroFileFilter[] = "Macro (*.xml)";

// Message texts for the results, and the caption of their message dialog.
inline constexpr int kTextMacroFileCaption = TextId(760);
inline constexpr int kTextMacroFileNotWritten = TextId(761);
inline constexpr int kTextMacroFileUnreadable = TextId(762);
inline constexpr int kTextMacroFileNotWellFormed = TextId(763);
inline constexpr int kTextMacroFileNoMacroRoot = TextId(764);
inline constexpr int kTextMacroFileTooLarge = TextId(765);
inline constexpr int kTextMacroFileStoreFailed = TextId(766);
inline constexpr int kTextMacroFileNoSuchMacro = TextId(767);
// "%d events that the mouse cannot play were left out."
inline constexpr int kTextMacroFileSkippedEvents = TextId(768);

// The text id of the message a result calls for: the failure, else the skipped events
// (a "%d" format), else 0 (nothing to say).
int MacroFileMessageText(const MacroFileResult& result);

// Writes macro `macro_id` in the single format under its shown name (LocaliseDefaultName of
// the stored name, in the current language).
MacroFileResult ExportSingleMacro(ConfigStore& store, int macro_id, const std::string& path);
// The same under the name the macro list shows for it.
MacroFileResult ExportSingleMacro(ConfigStore& store, int macro_id, const std::string& shown_name,
                                  const std::string& path);
// Writes every macro, in table order and under its stored name, in the library format.
MacroFileResult ExportMacroLibrary(ConfigStore& store, const std::string& path);

// Adds the macro of a single-format file to the store.
MacroFileResult ImportSingleMacro(ConfigStore& store, const std::string& path, const MacroFileLimits& limits = {});
// Adds every macro of a library-format file to the store, in file order.
MacroFileResult ImportMacroLibrary(ConfigStore& store, const std::string& path, const MacroFileLimits& limits = {});

}  // namespace corvatt
