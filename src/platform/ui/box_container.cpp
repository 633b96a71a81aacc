#include "platform/ui/box_container.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace khv::platform {

BoxContainer::BoxContainer(bool vertical, std::string name)
    : Container(std::move(name)), _vertical(vertical) {}

void BoxContainer::set_alignment(BoxAlignment alignment) {
    _alignment = alignment;
    invalidate_layout();
}

Vec2 BoxContainer::_get_minimum_size() const {
    const std::vector<Control*> kids = sortable_children();
    float along = 0, across = 0;
    for (Control* c : kids) {
        const Vec2 m = c->minimum_size();
        along += _vertical ? m.y : m.x;
        across = std::max(across, _vertical ? m.x : m.y);
    }
    if (kids.size() > 1) along += static_cast<float>(separation()) * static_cast<float>(kids.size() - 1);
    return _vertical ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::_layout_children() {
    const std::vector<Control*> kids = sortable_children();
    if (kids.empty()) return;
    const float sep = static_cast<float>(separation());
    const float total = _vertical ? size().y : size().x;
    const float across = _vertical ? size().x : size().y;

    // Every child gets what it prefers (its minimum, or its whole text where it could cut it); when
    // that does not fit, the children that can be cut are capped at one common length, the longest
    // giving way first and none below its minimum, before anything overflows. Expanding children then share
    // what is left by their ratios; a child whose share would be below its length keeps its length and leaves
    // the sharing.
    std::vector<float> lengths(kids.size());
    std::vector<float> minimums(kids.size());
    std::vector<bool> expanding(kids.size());
    float used = sep * static_cast<float>(kids.size() - 1);
    float extra = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        const Vec2 m = kids[i]->minimum_size();
        const Vec2 p = kids[i]->preferred_size();
        minimums[i] = _vertical ? m.y : m.x;
        lengths[i] = _vertical ? p.y : p.x;
        extra += lengths[i] - minimums[i];
        used += lengths[i];
        const int flags = _vertical ? kids[i]->v_size_flags() : kids[i]->h_size_flags();
        expanding[i] = (flags & SIZE_EXPAND) != 0;
    }
    if (used > total && extra > 0) {
        const std::vector<float> wanted = lengths;
        const float fixed = used - std::accumulate(wanted.begin(), wanted.end(), 0.0f);
        const auto length_at = [&](float cap) {
            float sum = fixed;
            for (size_t i = 0; i < kids.size(); ++i) sum += std::max(minimums[i], std::min(wanted[i], cap));
            return sum;
        };
        // The longest cap that still fits, by halving: the lengths grow with the cap.
        float lo = 0, hi = *std::max_element(wanted.begin(), wanted.end());
        for (int step = 0; step < 24; ++step) {
            const float mid = (lo + hi) / 2;
            (length_at(mid) <= total ? lo : hi) = mid;
        }
        used = fixed;
        for (size_t i = 0; i < kids.size(); ++i) {
            lengths[i] = std::max(minimums[i], std::min(wanted[i], lo));
            used += lengths[i];
        }
    }
    const float room = std::max(0.0f, total - used);
    bool any_expand = std::find(expanding.begin(), expanding.end(), true) != expanding.end();
    if (any_expand && room > 0) {
        std::vector<bool> sharing = expanding;
        for (int round = 0; round < 8; ++round) {
            float ratio_sum = 0, min_sum = 0;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (!sharing[i]) continue;
                ratio_sum += kids[i]->stretch_ratio();
                const Vec2 m = kids[i]->preferred_size();
                min_sum += _vertical ? m.y : m.x;
            }
            if (ratio_sum <= 0) break;
            const float pool = room + min_sum;
            bool changed = false;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (!sharing[i]) continue;
                const Vec2 m = kids[i]->preferred_size();
                const float min_len = _vertical ? m.y : m.x;
                const float share = pool * kids[i]->stretch_ratio() / ratio_sum;
                if (share < min_len) {
                    sharing[i] = false;
                    lengths[i] = min_len;
                    changed = true;
                } else {
                    lengths[i] = share;
                }
            }
            if (!changed) break;
        }
    }
    float start = 0;
    if (!any_expand || room <= 0) {
        const float slack = std::max(0.0f, room);
        if (_alignment == BoxAlignment::CENTER)
            start = std::floor(slack / 2);
        else if (_alignment == BoxAlignment::END)
            start = slack;
    }
    const bool mirrored = !_vertical && is_layout_rtl();
    float at = start;
    for (size_t i = 0; i < kids.size(); ++i) {
        // Rounding the edges rather than the lengths keeps the last edge on the box's edge.
        const float a = std::round(at), len = std::round(at + lengths[i]) - a;
        Rect2 r = _vertical ? Rect2(0, a, across, len) : Rect2(a, 0, len, across);
        if (mirrored) r.position.x = total - r.position.x - r.size.x;
        fit_child_in_rect(kids[i], r);
        at += lengths[i] + sep;
    }
    layout_placed_children();
}

}  // namespace khv::platform
