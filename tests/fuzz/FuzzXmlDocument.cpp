// XmlDocument: load, walk, edit, save, reload. The input is the document, then after each NUL
// byte one edit: "F<name>" find, "E" enter, "L" leave, "R" back to the top,
// "S<name>=<value>" set an attribute, "A<name>" add an element.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "common/text/Text.h"
#include "common/xml/XmlDocument.h"

namespace {

using corvatt::XmlDocument;

// Names of the characters a real file's element and attribute names use.
std::string Name(std::string_view raw) {
    std::string name;
    for (const char c : raw.substr(0, 24)) {
        const auto byte = static_cast<unsigned char>(c);
        name += (c >= 'a' && c <= 'z') || (c == '_' && !name.empty()) ? c : static_cast<char>('a' + byte % 26);
    }
    return name.empty() ? std::string("a") : name;
}

// Values as text the program stores: valid UTF-8 without control characters.
std::string Value(std::string_view raw) {
    std::string value;
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x20) value += c;
    }
    return corvatt::text::SanitizeUtf8(value);
}

// Walks every element below the cursor and reads each attribute it was asked about.
void Walk(XmlDocument& xml, std::string_view name, int depth) {
    if (depth > 64) return;
    while (xml.FindElement(name)) {
        (void)xml.GetAttribute(name);
        if (xml.EnterElement()) {
            Walk(xml, name, depth + 1);
            xml.LeaveElement();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\0', start);
        parts.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    XmlDocument xml;
    const bool well_formed = xml.SetText(parts[0]);
    const std::size_t loaded_count = xml.ElementCount();
    std::size_t added = 0;
    int depth = 0;  // 0: the document level, where only one element may stand
    for (std::size_t i = 1; i < parts.size() && i < 64; ++i) {
        const std::string_view edit = parts[i];
        if (edit.empty()) continue;
        const std::string_view argument = edit.substr(1);
        switch (edit[0]) {
            case 'F': xml.FindElement(Name(argument)); break;
            case 'E': depth += xml.EnterElement() ? 1 : 0; break;
            case 'L': depth -= xml.LeaveElement() ? 1 : 0; break;
            case 'R':
                xml.ResetPos();
                depth = 0;
                break;
            case 'W': Walk(xml, Name(argument), 0); break;
            case 'S': {
                const std::size_t eq = argument.find('=');
                const std::string name = Name(argument.substr(0, eq));
                const std::string value = eq == std::string_view::npos ? std::string() : Value(argument.substr(eq + 1));
                const std::size_t count = xml.ElementCount();
                if (xml.SetAttribute(name, value)) {
                    // What was set reads back, and nothing else moved.
                    FUZZ_CHECK(xml.GetAttribute(name) == value);
                    FUZZ_CHECK(xml.ElementCount() == count);
                }
                break;
            }
            case 'A':
                // A second root is the caller's mistake, not the document's.
                if (depth == 0 && xml.ElementCount() > 0) break;
                if (xml.AddElement(Name(argument))) ++added;
                break;
            default: break;
        }
    }
    FUZZ_CHECK(xml.ElementCount() == loaded_count + added);

    // What would be saved reads back as the same document, and saves the same again.
    const std::string saved = xml.GetText();
    XmlDocument reloaded;
    const bool reloaded_well_formed = reloaded.SetText(saved);
    if (well_formed) {
        FUZZ_CHECK(reloaded_well_formed);
        FUZZ_CHECK(reloaded.ElementCount() == xml.ElementCount());
    }
    FUZZ_CHECK(reloaded.GetText() == saved);
    return 0;
}
