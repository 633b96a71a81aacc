/*
 * Paints the theme's "panel" style box across the control's whole current size.
 */
#include "platform/ui/panel.h"

#include "platform/render/canvas.h"

namespace khv::platform {

void Panel::_draw(Canvas& canvas) { canvas.draw_style_box(theme_stylebox("panel"), Rect2({0, 0}, size())); }

}  // namespace khv::platform
