#pragma once

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/render/mesh.h"

namespace khv::platform {

// A backend that puts a frame's triangles on a screen or into a picture.
class Renderer {
public:
    virtual ~Renderer() = default;
    // The size of what is drawn into, in pixels.
    virtual Vec2 output_size() const = 0;
    // Clears to `clear` and draws `mesh`, one draw call per batch.
    virtual void render(const Mesh& mesh, Color clear) = 0;
    // Shows the frame (windows); nothing for pictures.
    virtual void present() {}
    // Draw calls issued by the last render.
    virtual int draw_calls() const = 0;
};

}  // namespace khv::platform
