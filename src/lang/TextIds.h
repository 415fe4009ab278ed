#pragma once

// Text ids and language ids used by every layer.

namespace corvatt {

// Marks a literal language text id in a table, so that the id check of the language files
// finds it: `{1, TextId(71), "icon/tab_home.png", 49}`. Calls written as GetLanguageText(n),
// SetTextId(n), SetTooltipId(n) and MakeText(class, id, rect, n, ...) are found without it.
constexpr int TextId(int id) { return id; }

inline constexpr int kLanguageEnglish = 1033;
inline constexpr int kLanguageChineseSimplified = 2052;
inline constexpr int kLanguageChineseTraditional = 1028;
inline constexpr int kLanguageJapanese = 1041;
inline constexpr int kLanguageRussian = 1049;

// The word that starts generated macro names, and the word of copies.
inline constexpr int kTextCustomWord = TextId(351);
inline constexpr int kTextCopyWord = TextId(31);
// The word of default profile names.
inline constexpr int kTextProfileWord = TextId(61);

}  // namespace corvatt
