#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace khv::game {

// The application's icon, drawn by the game like everything else: the classic cat's face, a little
// mischievous, on a rounded cream tile with a teal rim. Desktop entries and window managers show it.
class AppIcon {
public:
    static constexpr int DEFAULT_SIZE = 256;
    static constexpr int MIN_SIZE = 16;
    static constexpr int MAX_SIZE = 1024;

    AppIcon() = delete;

    // The icon as `size` x `size` pixels packed as Color::to_rgba8 (straight alpha, transparent outside the
    // tile), rows top to bottom; empty for a size outside MIN_SIZE..MAX_SIZE or when it cannot be drawn.
    static std::vector<uint32_t> render(int size = DEFAULT_SIZE);
    // Renders the icon and writes it as a PNG; false on a bad size or a failed write.
    static bool write(const std::string& path, int size = DEFAULT_SIZE);
};

}  // namespace khv::game
