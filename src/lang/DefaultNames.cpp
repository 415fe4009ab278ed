/*
 * Rewrites generated macro and profile names so they use the current language's words.
 * LocaliseDefaultName and LocaliseProfileName replace a fixed English or Simplified Chinese
 * leading word. LocaliseAssignmentName picks the kNameRules row for a language id and replaces the
 * other languages' custom and copy words. The overloads without word arguments take the words from
 * Language, so their result depends on its install folder and current language.
 */
#include "lang/DefaultNames.h"

#include <array>
#include <memory>

#include "common/text/Text.h"
#include "lang/Language.h"
#include "lang/TextIds.h"

namespace corvatt {

namespace {

// The words of generated names, fixed in the program.
constexpr std::string_view kCustomEnglish = "Custom";
constexpr std::string_view kCustomChineseSimplified = "自定义";
constexpr std::string_view kCustomChineseTraditional = "自定義";
constexpr std::string_view kCustomJapanese = "カスタム";
constexpr std::string_view kCustomRussian = "Пользоват";

constexpr std::string_view kCopyEnglish = "Copy";
constexpr std::string_view kCopyChineseSimplified = "复制";
constexpr std::string_view kCopyChineseTraditional = "複製";
constexpr std::string_view kCopyRussian = "Копировать";

// One row per language: the words of the other languages to replace, and the printf format that
// rebuilds a copy name in this language.
struct NameRule {
    int language;
    std::array<std::string_view, 4> custom_words;  // tested at the start, in order
    std::array<std::string_view, 3> copy_words;    // tested at the end, in order
    const char* copy_format;
};

// The Russian row leaves its third copy word empty; the empty test in LocaliseAssignmentName skips
// it.
constexpr std::array<NameRule, 5> kNameRules{{
    {kLanguageChineseSimplified,
     {kCustomEnglish, kCustomChineseTraditional, kCustomJapanese, kCustomRussian},
     {kCopyEnglish, kCopyChineseTraditional, kCopyRussian},
     "%s 复制"},
    {kLanguageEnglish,
     {kCustomChineseSimplified, kCustomChineseTraditional, kCustomJapanese, kCustomRussian},
     {kCopyChineseSimplified, kCopyChineseTraditional, kCopyRussian},
     "%s Copy"},
    {kLanguageChineseTraditional,
     {kCustomChineseSimplified, kCustomEnglish, kCustomJapanese, kCustomRussian},
     {kCopyChineseSimplified, kCopyEnglish, kCopyRussian},
     "%s 複製"},
    {kLanguageJapanese,
     {kCustomChineseSimplified, kCustomEnglish, kCustomChineseTraditional, kCustomRussian},
     {kCopyChineseSimplified, kCopyEnglish, kCopyRussian},
     "%s 複製"},
    {kLanguageRussian,
     {kCustomChineseSimplified, kCustomEnglish, kCustomChineseTraditional, kCustomJapanese},
     {kCopyChineseSimplified, kCopyEnglish, {}},
     "%s Копировать"},
}};

// The text before the word that ends the name. The word is taken where it ends the name, so
// a name that holds the word twice keeps its first one.
std::string_view BeforeTrailing(std::string_view name, std::string_view word) {
    // Callers check ends_with first, so the subtraction cannot wrap: for "Macro Copy" and "Copy"
    // it keeps the 6 bytes "Macro ".
    return name.substr(0, name.size() - word.size());
}

}  // namespace

std::string LocaliseDefaultName(std::string_view name, std::string_view custom_word, std::string_view copy_word) {
    std::string result;
    if (name.starts_with(kCustomEnglish)) {
        result = std::string(custom_word) + std::string(name.substr(kCustomEnglish.size()));
    } else if (name.starts_with(kCustomChineseSimplified)) {
        result = std::string(custom_word) + std::string(name.substr(kCustomChineseSimplified.size()));
    } else {
        result = std::string(name);
    }
    // The copy test runs on the already rewritten text: "Custom1 Copy" with custom word "Eigen"
    // and copy word "Kopie" gives "Eigen1 " plus a blank plus "Kopie", so the old blank stays and
    // the result holds two blanks.
    for (std::string_view word : {kCopyEnglish, kCopyChineseSimplified}) {
        if (std::string_view(result).ends_with(word)) {
            return text::Format("%s %s", std::string(BeforeTrailing(result, word)), std::string(copy_word));
        }
    }
    return result;
}

std::string LocaliseDefaultName(std::string_view name) {
    const std::shared_ptr<const IniFile> texts = Language::Instance().CurrentTexts();
    // One CurrentTexts snapshot serves both lookups, so both words come from the same parsed file.
    return LocaliseDefaultName(name, texts->Get("LAN", text::Format("%d", kTextCustomWord)),
                               texts->Get("LAN", text::Format("%d", kTextCopyWord)));
}

std::string LocaliseAssignmentName(std::string_view name, int language_id, std::string_view custom_word) {
    const NameRule* rule = nullptr;
    for (const NameRule& candidate : kNameRules) {
        // There is no break, but the language ids in kNameRules differ, so at most one row
        // matches.
        if (candidate.language == language_id) rule = &candidate;
    }
    // A language without a row, such as 1036, keeps the name as stored.
    if (rule == nullptr) return std::string(name);

    std::string result(name);
    for (std::string_view word : rule->custom_words) {
        if (!word.empty() && std::string_view(result).starts_with(word)) {
            result = std::string(custom_word) + result.substr(word.size());
            // At most one leading word is replaced, and the empty words of a row are skipped.
            break;
        }
    }
    for (std::string_view word : rule->copy_words) {
        if (!word.empty() && std::string_view(result).ends_with(word)) {
            // For Simplified Chinese, "Macro Copy" becomes "Macro " through "%s 复制", giving "Macro
            // 复制" with the original blank kept.
            return text::Format(rule->copy_format, std::string(BeforeTrailing(result, word)));
        }
    }
    return result;
}

std::string LocaliseAssignmentName(std::string_view name) {
    Language& language = Language::Instance();
    const int current = language.CurrentLanguage();
    // The custom word comes from the current language's file, or from the fallback file when that
    // language has no texts.
    return LocaliseAssignmentName(name, current, language.Text(current, kTextCustomWord));
}

std::string LocaliseProfileName(std::string_view name, std::string_view profile_word) {
    constexpr std::string_view kEnglish = "Profile";
    constexpr std::string_view kChinese = "配置";
    // English is tested before Chinese: "Profile2" with profile word "P" becomes "P2".
    if (name.starts_with(kEnglish)) {
        return std::string(profile_word) + std::string(name.substr(kEnglish.size()));
    }
    if (name.starts_with(kChinese)) {
        return std::string(profile_word) + std::string(name.substr(kChinese.size()));
    }
    return std::string(name);
}

std::string LocaliseProfileName(std::string_view name) {
    return LocaliseProfileName(name, GetLanguageText(kTextProfileWord));
}

}  // namespace corvatt
