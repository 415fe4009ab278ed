// A model's description file and config.xml, read from a file as the program reads them.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "catalog/DeviceCatalog.h"
#include "catalog/DeviceDescription.h"

namespace {

// The process id keeps parallel fuzzing processes from sharing one file. An empty TMPDIR falls
// back to /tmp, just like an unset one.
std::string ScratchFile() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/corvatt-fuzz-description-" +
           std::to_string(::getpid()) + ".xml";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The path is built once per process, and each input overwrites the same file.
    static const std::string path = ScratchFile();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        // With no file to write, the input is skipped.
        return 0;
    }

    corvatt::DeviceDescription description;
    corvatt::DeviceDescription::Found found;
    if (description.Read(path, &found)) {
        // The picture never leaves the skin's device folder.
        FUZZ_CHECK(description.mouse_image.empty() || description.mouse_image.rfind("device/", 0) == 0);
        // Index 7 is just past "device/", so finding no further '/' means the picture is a single
        // name directly inside that folder.
        FUZZ_CHECK(description.mouse_image.find('/', 7) == std::string::npos);
    }

    corvatt::DeviceCatalog catalog;
    catalog.Load(path, "device/");
    // The lookup results are discarded; FindModel simply runs over every loaded type.
    for (const auto& model : catalog.Models()) (void)catalog.FindModel(model.device_type);
    return 0;
}
