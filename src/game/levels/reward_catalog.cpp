/*
 * Measures rewards against a profile's campaign results and appends the newly met ones to it. The
 * granting pass walks the id table in order and asks for each entry's progress, which is either a
 * count over one chapter's levels or a rule picked by index. Those indexes are positions in the id
 * table, so reordering it means changing the chapter mapping and the switch as well. Nothing is
 * cached: each measurement reads the results again.
 */
#include "game/levels/reward_catalog.h"

#include <algorithm>

#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"

namespace khv::game {

namespace {

struct CampaignCounts {
    int completed = 0;  // levels with at least one star
    int single = 0;     // completed levels whose best shot count is exactly 1
    int perfect = 0;    // levels with three stars
};

CampaignCounts count_campaign(const PlayerProfile& profile) {
    CampaignCounts counts;
    for (std::string_view id : CampaignCatalog::IDS) {
        const int stars = profile.stars_for(id);
        if (stars < 1) continue;
        ++counts.completed;
        if (profile.best_shots_for(id) == 1) ++counts.single;
        if (stars == 3) ++counts.perfect;
    }
    return counts;
}

}  // namespace

int RewardCatalog::index_of(std::string_view id) {
    for (size_t i = 0; i < IDS.size(); ++i) {
        if (IDS[i] == id) return static_cast<int>(i);
    }
    return -1;
}

int RewardCatalog::chapter_of(int index) {
    // Chapter rewards sit in two runs: 4 to 7 are chapters 0 to 3, and 11 to 14 are chapters 4 to
    // 7, so index 12 gives 12 - 7 = 5.
    if (index >= 4 && index <= 7) return index - 4;
    if (index >= 11 && index <= 14) return index - 7;
    return -1;
}

RewardProgress RewardCatalog::progress(int index, const PlayerProfile& profile) {
    const int levels = static_cast<int>(CampaignCatalog::IDS.size());
    const int chapter = chapter_of(index);
    if (chapter >= 0) {
        const int first = CampaignCatalog::CHAPTER_STARTS[static_cast<size_t>(chapter)];
        // The end is the next chapter's start, so the table needs a closing entry: chapter 7 reads
        // element 8.
        const int end = CampaignCatalog::CHAPTER_STARTS[static_cast<size_t>(chapter) + 1];
        int won = 0;
        for (int i = first; i < end; ++i) {
            if (profile.stars_for(CampaignCatalog::IDS[static_cast<size_t>(i)]) > 0) ++won;
        }
        return {won, end - first};
    }
    switch (index) {
        case 0:
            // Capped at the target, so five won levels still read as 1 of 1.
            return {std::min(count_campaign(profile).completed, 1), 1};
        case 1:
            return {std::min(count_campaign(profile).perfect, 1), 1};
        case 2:
            return {std::min(count_campaign(profile).single, 1), 1};
        case 3:
            return {std::min(CampaignCatalog::total_stars(profile), STAR_COLLECTOR_TARGET),
                    STAR_COLLECTOR_TARGET};
        case 8:
            return {count_campaign(profile).completed, levels};
        case 9:
            return {count_campaign(profile).perfect, levels};
        case 10:
            return {profile.has_reward(EDITOR_REWARD) ? 1 : 0, 1};
        default:
            return {0, 1};
    }
}

std::vector<std::string> RewardCatalog::synchronize(PlayerProfile& profile) {
    std::vector<std::string> granted;
    for (size_t i = 0; i < IDS.size(); ++i) {
        if (IDS[i] == EDITOR_REWARD) continue;
        if (!progress(static_cast<int>(i), profile).is_met()) continue;
        // Makes repeated calls harmless: loading and each recorded win both come through here.
        if (profile.has_reward(IDS[i])) continue;
        profile.rewards.emplace_back(IDS[i]);
        granted.emplace_back(IDS[i]);
    }
    return granted;
}

}  // namespace khv::game
