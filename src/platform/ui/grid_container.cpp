/*
 * Measures columns and rows from the children's minimum sizes, then places each child in the cell
 * where its column and row meet. The minimum size and the layout derive the same grid from the
 * same child order; only the layout goes on to share out spare room.
 */
#include "platform/ui/grid_container.h"

#include <algorithm>
#include <cmath>

namespace khv::platform {

void GridContainer::set_columns(int columns) {
    // At least one column, because the cell arithmetic divides by the column count.
    _columns = std::max(1, columns);
    update_minimum_size();
}

Vec2 GridContainer::_get_minimum_size() const {
    const std::vector<Control*> kids = sortable_children();
    // Without children there would be zero columns, and both the division and the unsigned cols -
    // 1 below would go wrong.
    if (kids.empty()) return {};
    // Columns that no child reaches are dropped, so they add no separation. Five children in three
    // columns need (5 + 2) / 3 = 2 rows.
    const size_t cols = std::min<size_t>(static_cast<size_t>(_columns), kids.size());
    const size_t rows = (kids.size() + cols - 1) / cols;
    std::vector<float> widths(cols, 0), heights(rows, 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        const Vec2 m = kids[i]->minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
    }
    float w = static_cast<float>(theme_constant("h_separation")) * static_cast<float>(cols - 1);
    float h = static_cast<float>(theme_constant("v_separation")) * static_cast<float>(rows - 1);
    for (float x : widths) w += x;
    for (float y : heights) h += y;
    return {w, h};
}

void GridContainer::_layout_children() {
    const std::vector<Control*> kids = sortable_children();
    if (kids.empty()) return;
    const size_t cols = std::min<size_t>(static_cast<size_t>(_columns), kids.size());
    const size_t rows = (kids.size() + cols - 1) / cols;
    std::vector<float> widths(cols, 0), heights(rows, 0);
    std::vector<bool> col_expand(cols, false), row_expand(rows, false);
    for (size_t i = 0; i < kids.size(); ++i) {
        const Vec2 m = kids[i]->minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
        if (kids[i]->h_size_flags() & SIZE_EXPAND) col_expand[i % cols] = true;
        if (kids[i]->v_size_flags() & SIZE_EXPAND) row_expand[i / cols] = true;
    }
    const float hsep = static_cast<float>(theme_constant("h_separation"));
    const float vsep = static_cast<float>(theme_constant("v_separation"));
    auto share = [](std::vector<float>& lengths, const std::vector<bool>& expand, float total, float sep) {
        float used = sep * static_cast<float>(lengths.size() - 1);
        for (float l : lengths) used += l;
        const auto n = static_cast<float>(std::count(expand.begin(), expand.end(), true));
        // With too little room the lengths stay at their minimums and the grid overflows.
        // Otherwise lengths 50 and 30 with separation 10 in 150 leave 60, which goes in equal
        // parts to the expanding ones.
        if (n == 0 || total <= used) return;
        const float extra = (total - used) / n;
        for (size_t i = 0; i < lengths.size(); ++i)
            if (expand[i]) lengths[i] += extra;
    };
    share(widths, col_expand, size().x, hsep);
    share(heights, row_expand, size().y, vsep);
    const bool rtl = is_layout_rtl();
    float y = 0;
    for (size_t r = 0; r < rows; ++r) {
        float x = 0;
        for (size_t c = 0; c < cols; ++c) {
            const size_t i = r * cols + c;
            if (i >= kids.size()) break;
            // Only the cell is rounded; x and y keep their fractions, so rounding errors do not
            // add up along a row.
            Rect2 cell(std::round(x), std::round(y), std::round(widths[c]), std::round(heights[r]));
            if (rtl) cell.position.x = size().x - cell.position.x - cell.size.x;
            fit_child_in_rect(kids[i], cell);
            x += widths[c] + hsep;
        }
        y += heights[r] + vsep;
    }
    layout_placed_children();
}

}  // namespace khv::platform
