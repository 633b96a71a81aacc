// khvostoboi icon OUT.png [--size N]: renders the application's icon and writes it as a PNG (the build
// makes the installed icon this way).
#include <cstdio>

#include "cli/args.h"
#include "cli/command.h"
#include "game/ui/app_icon.h"

namespace khv::cli {

namespace {

int run_icon(std::span<const std::string> words) {
    Args args(words);
    const auto size = args.take_int("--size", game::AppIcon::MIN_SIZE, game::AppIcon::MAX_SIZE);
    if (const std::string error = args.error(); !error.empty() || args.rest().size() != 1) {
        std::fprintf(stderr, "khvostoboi: usage: khvostoboi icon OUT.png [--size %d..%d]%s%s\n",
                     game::AppIcon::MIN_SIZE, game::AppIcon::MAX_SIZE, error.empty() ? "" : ": ",
                     error.c_str());
        return 2;
    }
    const int pixels = static_cast<int>(size.value_or(game::AppIcon::DEFAULT_SIZE));
    const std::string& out = args.rest().front();
    if (!game::AppIcon::write(out, pixels)) {
        std::fprintf(stderr, "khvostoboi icon: cannot render or write '%s'\n", out.c_str());
        return 1;
    }
    std::printf("%s: %dx%d\n", out.c_str(), pixels, pixels);
    return 0;
}

}  // namespace

}  // namespace khv::cli

KHV_COMMAND(icon, "icon OUT.png [--size N]", "Renders the application's icon and writes it as a PNG",
            khv::cli::run_icon);
