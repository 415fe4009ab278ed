/*
 * Makes sure a model's database holds its profiles and an active one, and turns stored profile
 * names into the names shown. Run holds the store's lock throughout: it fills an empty profile
 * table inside one transaction, then settles the active profile in up to three steps and leaves
 * the result in model.current_profile. The display-name methods fetch the language's word for
 * profile through the stored function, or use an empty word when none was given.
 */
#include "store/ProfileSetup.h"

#include <string_view>
#include <utility>
#include <vector>

#include "common/text/Text.h"
#include "lang/DefaultNames.h"

namespace corvatt {

std::string ProfileDisplayName(const std::string& stored_name, const std::string& profile_word) {
    return LocaliseProfileName(stored_name, profile_word);
}

ProfileSetup::ProfileSetup(ConfigStore& store, LanguageTextFunction language_text)
    : m_store(store), m_language_text(std::move(language_text)) {}

int ProfileSetup::Run(ModelContext& model) {
    auto lock = m_store.Lock();

    std::vector<ProfileRecord> profiles;
    // Only a result of 0 adds the defaults; a table that already holds any profile is never
    // refilled.
    if (m_store.GetProfiles(profiles) == 0) {
        // All four or none: a start cut short must not leave a model with fewer for good.
        const std::string word = m_language_text ? m_language_text(kProfileWordText) : std::string();
        m_store.RunInTransaction([&] {
            for (int number = 1; number <= kProfileCount; ++number) {
                ProfileRecord record;
                record.name = text::Format("%s %d", word, number);
                const int profile = m_store.AddProfile(record);
                // A row that could not be added is skipped, not given defaults.
                if (profile == 0) continue;
                // ApplyDeviceDefaults receives the whole model, so the profile it fills is set
                // here first.
                model.current_profile = profile;
                m_store.ApplyDeviceDefaults(model, false);
            }
            m_store.SetActiveProfile(1);
        });
    }

    int active = m_store.GetActiveProfile();
    // First repair: activate profile 1 and read back; the read stays below 1 when row 1 is gone.
    if (active < 1) {
        m_store.SetActiveProfile(1);
        active = m_store.GetActiveProfile();
    }
    if (active < 1) {
        // No profile 1 (rows removed by hand): the lowest number that exists takes its place.
        m_store.GetProfiles(profiles);
        int lowest = 0;
        for (const ProfileRecord& record : profiles) {
            if (record.profile >= 1 && (lowest == 0 || record.profile < lowest)) lowest = record.profile;
        }
        if (lowest != 0) {
            m_store.SetActiveProfile(lowest);
            active = m_store.GetActiveProfile();
        }
    }
    // Any value below 1 is reported as 0.
    if (active < 1) active = 0;
    model.current_profile = active;
    return active;
}

std::string ProfileSetup::DisplayName(const std::string& stored_name) const {
    const std::string word = m_language_text ? m_language_text(kProfileWordText) : std::string();
    return ProfileDisplayName(stored_name, word);
}

std::string ProfileSetup::DisplayNameOf(int profile) const {
    std::string stored;
    if (!m_store.GetProfileName(profile, stored)) return std::string();
    return DisplayName(stored);
}

}  // namespace corvatt
