/*
 * Turns the live control tree into a flat list of entries and turns such entries into text.
 * Collecting walks down from the root and writes a control's entry before those of the controls
 * under it, which are one level deeper. Rectangles are mapped to screen pixels first and only then
 * cut by the screen and by clipping controls, so both steps work in one frame. Formatting reads
 * the entries alone, while the control pointers they carry are plain pointers that keep nothing
 * alive.
 */
#include "platform/ui/control_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/core/scene_tree.h"
#include "platform/render/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/popup_menu.h"

namespace khv::platform {

namespace {

// The bounding box of a rectangle of `control`'s frame on the screen.
Rect2 on_screen(const Control& control, const Rect2& local) {
    // All four corners are mapped because rotation can put the extremes on any of them. A 100 by
    // 20 control turned 45 degrees needs a box of about 85 by 85, while its first and last corners
    // alone would span only about 57 by 85.
    const Transform2D xf = control.screen_transform();
    Rect2 box(xf.xform(local.position), {});
    for (const Vec2 corner :
         {Vec2{local.right(), local.top()}, Vec2{local.left(), local.bottom()}, local.end()})
        box = box.expanded_to(xf.xform(corner));
    return box;
}

Rect2 intersection(const Rect2& a, const Rect2& b) {
    const float l = std::max(a.left(), b.left()), t = std::max(a.top(), b.top());
    const float r = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    // Rectangles that merely touch count as apart: a right edge at 10 and a left edge at 10 give
    // the empty rectangle, never one with a negative size.
    if (r <= l || bottom <= t) return {};
    return {l, t, r - l, bottom - t};
}

// What can be seen of `rect`: inside the screen and inside every clipping control above `control`.
Rect2 visible_part(const Control& control, Rect2 rect, const Rect2& screen) {
    rect = intersection(rect, screen);
    // The walk can stop once the width is 0, because intersection answers with an empty rectangle
    // as soon as either dimension runs out.
    for (const Control* p = control.parent_control(); p != nullptr && rect.size.x > 0;
         p = p->parent_control())
        if (p->clips_contents()) rect = intersection(rect, on_screen(*p, Rect2({0, 0}, p->size())));
    return rect;
}

// A button's caption is a label of its own; the button already shows that text.
bool is_caption_of_parent(const Control& control) {
    // Only a label directly under the button and with the very same text is dropped; a label that
    // says something else stays in the list.
    const auto* label = dynamic_cast<const Label*>(&control);
    const auto* button = dynamic_cast<const Button*>(control.parent());
    return label != nullptr && button != nullptr && label->text() == button->text();
}

void collect_under(const Node* node, int depth, const Rect2& screen, std::vector<ControlTree::Entry>& out) {
    for (Node* child : node->children()) {
        auto* control = dynamic_cast<Control*>(child);
        if (control == nullptr) {
            // Plain nodes and canvas layers are not shown; what is under them is, at the same depth.
            if (auto* item = dynamic_cast<CanvasItem*>(child); item != nullptr && !item->is_visible())
                continue;
            collect_under(child, depth, screen, out);
            continue;
        }
        // Skipping here also skips the whole branch below, since the recursion at the end of the
        // loop is not reached.
        if (!control->is_visible_in_tree()) continue;
        if (is_caption_of_parent(*control)) continue;
        ControlTree::Entry entry;
        entry.depth = depth;
        entry.class_name = ControlTree::class_name(*control);
        entry.text = control->display_text();
        entry.focused = control->has_focus();
        if (const auto* button = dynamic_cast<const Button*>(control)) {
            entry.disabled = button->is_disabled();
            entry.pressed = button->is_held();
            entry.checked = button->is_toggle_mode() && button->is_pressed();
        }
        entry.screen_rect = on_screen(*control, Rect2({0, 0}, control->size()));
        entry.visible_rect = visible_part(*control, entry.screen_rect, screen);
        entry.control = control;
        out.push_back(entry);
        if (const auto* menu = dynamic_cast<const PopupMenu*>(control)) {
            for (int i = 0; i < menu->item_count(); ++i) {
                ControlTree::Entry item;
                item.depth = depth + 1;
                item.class_name = "PopupMenuItem";
                item.text = menu->item_text(i);
                item.disabled = menu->is_item_disabled(i);
                item.focused = menu->highlighted() == i;
                item.checked = menu->is_item_checked(i);
                item.screen_rect = on_screen(*control, menu->item_rect(i));
                // visible_part looks only at controls above the menu, so the item is first cut to
                // what can be seen of the menu itself. Otherwise an item lying outside the menu's
                // visible part would still seem reachable.
                item.visible_rect =
                    visible_part(*control, intersection(item.screen_rect, entry.visible_rect), screen);
                item.control = control;
                item.item = i;
                out.push_back(item);
            }
        }
        collect_under(control, depth + 1, screen, out);
    }
}

}  // namespace

std::vector<ControlTree::Entry> ControlTree::collect(SceneTree& tree) {
    std::vector<Entry> entries;
    const Rect2 screen({0, 0}, Viewport::of(tree).screen_size());
    // The root itself gets no entry; its children start at depth 0.
    collect_under(tree.root(), 0, screen, entries);
    return entries;
}

std::string ControlTree::format(const Entry& entry) {
    std::string line(static_cast<size_t>(entry.depth) * 2, ' ');
    line += entry.class_name;
    if (!entry.text.empty()) {
        line += " \"";
        // One entry, one line: line breaks inside a text are shown as \n.
        for (const char c : entry.text) {
            if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
        line += '"';
    }
    if (entry.disabled) line += " disabled";
    if (entry.pressed) line += " pressed";
    if (entry.focused) line += " focused";
    if (entry.checked) line += " checked";
    const Rect2& r = entry.screen_rect;
    // Four 64-bit numbers of up to 20 characters, a space, three commas and the final zero take 85
    // bytes, so 96 is enough for whatever the rectangle holds.
    char geometry[96];
    std::snprintf(geometry, sizeof geometry, " %ld,%ld,%ld,%ld", std::lround(r.left()), std::lround(r.top()),
                  std::lround(r.size.x), std::lround(r.size.y));
    line += geometry;
    return line;
}

std::string ControlTree::format(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries) {
        text += format(entry);
        text += '\n';
    }
    return text;
}

std::string ControlTree::class_name(const Object& object) {
    // typeid on a reference to a polymorphic object gives its most derived class, so a Button
    // passed as an Object is still named Button.
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free deleter. When it fails, the
    // mangled name is used as it is.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Namespaces go; a class nested in an anonymous namespace keeps only its own name.
    if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

}  // namespace khv::platform
