// The INI reader of the language files and the registry file's reader and writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "common/ini/IniFile.h"
#include "platform/IniRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    corvatt::IniFile ini;
    ini.Parse(input);
    for (const char* key : {"1", "12", "57", "722", "831", ""}) {
        const std::string value = ini.Get("LAN", key);
        FUZZ_CHECK(value.size() <= 4 * corvatt::IniFile::kMaxValueChars);
        FUZZ_CHECK(ini.Has("LAN", key) || value.empty());
    }
    (void)ini.HasSection("LAN");

    // The registry file: what is written reads back as the same values.
    const corvatt::RegistryTree tree = corvatt::IniRegistry::Parse(input);
    const std::string written = corvatt::IniRegistry::Serialize(tree);
    const std::string again = corvatt::IniRegistry::Serialize(corvatt::IniRegistry::Parse(written));
    FUZZ_CHECK(again == written);
    return 0;
}
