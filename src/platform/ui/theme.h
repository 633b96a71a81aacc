#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/math/color.h"
#include "platform/render/style_box.h"

namespace khv::platform {

// Named looks for controls: colours, style boxes, font sizes, font weights and whole-number constants,
// each keyed by a control type ("Button") and an item name ("font_color"). Controls find an item in
// their own overrides first, then in the theme of the nearest control above them that has one, then
// in the default theme.
class Theme {
public:
    // The toolkit's own flat look; screens set their own palettes through overrides or a theme.
    static std::shared_ptr<const Theme> default_theme();

    void set_color(std::string_view type, std::string_view name, Color color);
    void set_stylebox(std::string_view type, std::string_view name, const StyleBox& box);
    void set_font_size(std::string_view type, std::string_view name, int size);
    void set_font_weight(std::string_view type, std::string_view name, int weight);
    void set_constant(std::string_view type, std::string_view name, int value);

    std::optional<Color> color(std::string_view type, std::string_view name) const;
    const StyleBox* stylebox(std::string_view type, std::string_view name) const;
    std::optional<int> font_size(std::string_view type, std::string_view name) const;
    std::optional<int> font_weight(std::string_view type, std::string_view name) const;
    std::optional<int> constant(std::string_view type, std::string_view name) const;

    // What an item falls back to when no theme has it at all.
    int default_font_size() const { return _default_font_size; }
    void set_default_font_size(int size) { _default_font_size = size; }
    int default_font_weight() const { return _default_font_weight; }
    void set_default_font_weight(int weight) { _default_font_weight = weight; }

private:
    // Type, then item name; looked up by string views without building keys.
    template <class V>
    using Table = std::map<std::string, std::map<std::string, V, std::less<>>, std::less<>>;
    template <class V>
    static const V* find(const Table<V>& table, std::string_view type, std::string_view name) {
        const auto t = table.find(type);
        if (t == table.end()) return nullptr;
        const auto n = t->second.find(name);
        return n == t->second.end() ? nullptr : &n->second;
    }
    template <class V>
    static void put(Table<V>& table, std::string_view type, std::string_view name, V value) {
        auto t = table.find(type);
        if (t == table.end()) t = table.emplace(std::string(type), typename Table<V>::mapped_type{}).first;
        t->second.insert_or_assign(std::string(name), std::move(value));
    }

    Table<Color> _colors;
    Table<StyleBox> _styleboxes;
    Table<int> _font_sizes;
    Table<int> _font_weights;
    Table<int> _constants;
    int _default_font_size = 18;
    int _default_font_weight = 400;
};

}  // namespace khv::platform
