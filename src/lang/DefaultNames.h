#pragma once

#include <string>
#include <string_view>

namespace corvatt {

// The macro list's rule: a leading "Custom" or "自定义" becomes text 351; then a trailing
// "Copy" or "复制" is replaced: the text before the word (its blanks kept), a blank, text 31.
std::string LocaliseDefaultName(std::string_view name);
std::string LocaliseDefaultName(std::string_view name, std::string_view custom_word, std::string_view copy_word);

// A macro name shown as a button's description: another language's "custom" word at the
// start becomes text 351, another language's copy word at the end becomes the current
// language's copy suffix. Languages other than 2052, 1033, 1028, 1041 and 1049: unchanged.
std::string LocaliseAssignmentName(std::string_view name);
std::string LocaliseAssignmentName(std::string_view name, int language_id, std::string_view custom_word);

// A profile name as shown: a leading "Profile" or "配置" becomes text 61; any other name
// (one the user typed) is shown as stored.
std::string LocaliseProfileName(std::string_view name);
std::string LocaliseProfileName(std::string_view name, std::string_view profile_word);

}  // namespace corvatt
