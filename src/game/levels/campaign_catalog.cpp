/*
 * Finds campaign levels by a zero-based index shared by IDS and the loaded list, and works out
 * unlocking and star totals from the profile by level id.
 */
#include "game/levels/campaign_catalog.h"

#include <cstdio>
#include <string>

#include "game/levels/level_record.h"
#include "game/levels/player_profile.h"

namespace khv::game {

std::string CampaignCatalog::record_name(int index) {
    if (index < 0 || index >= static_cast<int>(IDS.size())) return {};
    char number[16];
    // The number counts from 1 with two digits: index 0 gives "01_", index 11 "12_".
    std::snprintf(number, sizeof number, "%02d_", index + 1);
    return number + std::string(IDS[static_cast<size_t>(index)]);
}

const std::vector<LevelDefinition>& CampaignCatalog::LEVELS() {
    // Loaded on the first call and kept, so later calls read no content.
    static const std::vector<LevelDefinition> levels = [] {
        std::vector<LevelDefinition> list;
        for (int i = 0; i < static_cast<int>(IDS.size()); ++i) {
            const std::string name = "levels/campaign/" + record_name(i);
            if (auto level = LevelRecord::load_content(name)) {
                list.push_back(std::move(*level));
            } else {
                std::fprintf(stderr, "Campaign level %s cannot be read\n", name.c_str());
                // An empty level holds the place, so that the levels after it keep their index.
                list.emplace_back();
            }
        }
        return list;
    }();
    return levels;
}

bool CampaignCatalog::is_unlocked(int index, const PlayerProfile& profile) {
    if (index < 0 || index >= static_cast<int>(IDS.size())) return false;
    if (index == 0) return true;
    return profile.stars_for(IDS[static_cast<size_t>(index - 1)]) > 0;
}

int CampaignCatalog::chapter_for_level(int index) {
    // Searched from the last chapter back, so the first start not above the index wins; this needs
    // ascending starts.
    for (int chapter = static_cast<int>(CHAPTER_TITLES.size()) - 1; chapter >= 0; --chapter) {
        if (CHAPTER_STARTS[static_cast<size_t>(chapter)] <= index) return chapter;
    }
    return 0;
}

int CampaignCatalog::total_stars(const PlayerProfile& profile) {
    int total = 0;
    for (std::string_view id : IDS) total += profile.stars_for(id);
    return total;
}

}  // namespace khv::game
