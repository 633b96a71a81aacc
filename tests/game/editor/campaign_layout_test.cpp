#include <string>

#include <gtest/gtest.h>

#include "game/editor/level_layout_review.h"
#include "game/levels/campaign_catalog.h"

namespace khv::game {
namespace {

// The campaign's yards pass the editor's own review: everything inside the build area, nothing starting
// inside anything else, nothing left hanging in the air. Dogs in tight shelters are what later levels are
// about, and the stored wins show each of them can be reached, so that hint alone is allowed.
TEST(CampaignLayout, EveryLevelPassesTheReviewButForTightShelters) {
    for (size_t i = 0; i < CampaignCatalog::LEVELS().size(); ++i) {
        SCOPED_TRACE(CampaignCatalog::record_name(static_cast<int>(i)));
        for (const LevelLayoutReview::Issue& issue :
             LevelLayoutReview::inspect(CampaignCatalog::LEVELS()[i])) {
            if (issue.code == LevelLayoutReview::COVERED) continue;
            ADD_FAILURE() << LevelLayoutReview::describe(issue);
        }
    }
}

}  // namespace
}  // namespace khv::game
