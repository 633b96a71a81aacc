/*
 * Turns the source string into a level by its form: the campaign prefix is tried first, then the
 * exchange file extension, and whatever remains is read as a level record.
 */
#include "cli/level_argument.h"

#include <charconv>

#include "game/levels/campaign_catalog.h"
#include "game/levels/level_exchange.h"
#include "game/levels/level_record.h"

namespace khv::cli {

// A level from "campaign:N", an exchange file (.khblevel) or a level record file.
std::optional<game::LevelDefinition> load_level_argument(const std::string& source, std::string& problem) {
    constexpr std::string_view CAMPAIGN = "campaign:";
    if (source.rfind(CAMPAIGN, 0) == 0) {
        int index = -1;
        const std::string_view n = std::string_view(source).substr(CAMPAIGN.size());
        const auto r = std::from_chars(n.data(), n.data() + n.size(), index);
        // "campaign:" fails in from_chars, "campaign:3x" stops before the end, and "campaign:-1"
        // parses but is below the range.
        if (r.ec != std::errc() || r.ptr != n.data() + n.size() || index < 0 ||
            index >= static_cast<int>(game::CampaignCatalog::IDS.size())) {
            problem =
                "campaign levels are numbered 0 to " + std::to_string(game::CampaignCatalog::IDS.size() - 1);
            return std::nullopt;
        }
        auto level =
            game::LevelRecord::load_content("levels/campaign/" + game::CampaignCatalog::record_name(index));
        // load_content is given no place for a reason, so one is written here.
        if (!level) problem = "cannot read campaign level " + std::to_string(index);
        return level;
    }
    const std::string ext = "." + std::string(game::LevelExchange::EXTENSION);
    // The size test comes first so that the subtraction cannot wrap around on a short name.
    if (source.size() > ext.size() && source.compare(source.size() - ext.size(), ext.size(), ext) == 0)
        return game::LevelExchange::read_file(source, &problem);
    return game::LevelRecord::load(source, &problem);
}

}  // namespace khv::cli
