/*
 * Gives containers their list of visible child controls and the step that lays out the children's
 * own contents after placing.
 */
#include "platform/ui/container.h"

namespace khv::platform {

Container::Container(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::PASS); }

std::vector<Control*> Container::sortable_children() const {
    std::vector<Control*> result;
    for (Node* n : children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (c != nullptr && c->is_visible()) result.push_back(c);
    }
    return result;
}

void Container::layout_placed_children() const {
    // The rectangle stays the same; place() is called for its descent into the child's subtree.
    for (Control* c : sortable_children()) c->place(c->rect());
}

void Container::_notification(int what) {
    Control::_notification(what);
    // The base class only raises the layout generation here, but a container's minimum size
    // depends on its children.
    if (what == NOTIFICATION_CHILD_ORDER_CHANGED) update_minimum_size();
}

}  // namespace khv::platform
