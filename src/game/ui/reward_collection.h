#pragma once

#include <string>
#include <vector>

#include "platform/ui/box_container.h"

namespace khv::platform {
class GridContainer;
class Label;
class PanelContainer;
class ScrollContainer;
}  // namespace khv::platform

namespace khv::game {

class PlayerProfile;

// The rewards page of the campaign menu: the count line, a short note, and a card for each of the 15
// rewards of RewardCatalog in catalog order, collected or not, with its progress. The cards stand in a
// vertically scrolling grid of two columns when the collection is at least TWO_COLUMNS_WIDTH units
// wide, else one; the columns follow every change of size.
//
// Builds itself from `profile` when it enters the tree (once); the campaign menu makes a new one each
// time it is built. The profile is not owned and must outlive the collection.
class RewardCollection : public platform::VBoxContainer {
public:
    static constexpr float TWO_COLUMNS_WIDTH = 1050.0f;

    // A thin bar of `value` out of `max_value`, no figures.
    class ProgressBar : public platform::Control {
    public:
        explicit ProgressBar(std::string name = "Progress");
        int value() const { return _value; }
        int max_value() const { return _max; }
        // The bar's filled fraction, 0 to 1.
        float ratio() const;
        void set_range(int value, int max_value);
        void set_fill_color(platform::Color color);

    protected:
        void _draw(platform::Canvas& canvas) override;
        void _resized() override { queue_redraw(); }

    private:
        int _value = 0;
        int _max = 1;
        platform::Color _fill;
    };

    explicit RewardCollection(std::string name = "RewardCollection");

    PlayerProfile* profile = nullptr;

    // Built on entering the tree; empty before.
    const std::vector<platform::PanelContainer*>& cards() const { return _cards; }
    platform::Label* summary() const { return _summary; }
    platform::ScrollContainer* scroll() const { return _scroll; }
    platform::GridContainer* grid() const { return _grid; }
    // The parts of card i, in catalog order.
    platform::Label* state_label(size_t index) const { return _states.at(index); }
    ProgressBar* progress_bar(size_t index) const { return _bars.at(index); }

protected:
    void _enter_tree() override;
    void _resized() override;

private:
    void build();
    void update_columns();

    bool _built = false;
    platform::Label* _summary = nullptr;
    platform::ScrollContainer* _scroll = nullptr;
    platform::GridContainer* _grid = nullptr;
    std::vector<platform::PanelContainer*> _cards;
    std::vector<platform::Label*> _states;
    std::vector<ProgressBar*> _bars;
};

}  // namespace khv::game
