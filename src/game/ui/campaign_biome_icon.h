#pragma once
#include <string>

#include "platform/ui/control.h"

namespace khv::game {

// A round landscape badge for a chapter's biome ("backyard", "mountain", "glacier"), drawn in a
// 64 x 64 box scaled by the smaller side from the top-left corner. Takes no pointer input.
class CampaignBiomeIcon : public platform::Control {
public:
    static constexpr float BOX = 64.0f;

    explicit CampaignBiomeIcon(std::string biome = "backyard", std::string name = {});

    const std::string& biome() const { return _biome; }
    void set_biome(std::string biome);

protected:
    void _draw(platform::Canvas& canvas) override;
    void _resized() override { queue_redraw(); }

private:
    std::string _biome;
};

}  // namespace khv::game
