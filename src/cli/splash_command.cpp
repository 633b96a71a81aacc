// khvostoboi splash [OUT.png]: renders the start-up splash offscreen and writes it as a PNG, by default
// over the content's stored picture (which a test keeps in step with the drawing).
#include <cstdio>

#include "cli/args.h"
#include "cli/command.h"
#include "game/ui/splash_picture.h"

namespace khv::cli {

namespace {

int run_splash(std::span<const std::string> words) {
    Args args(words);
    if (const std::string error = args.error(); !error.empty() || args.rest().size() > 1) {
        std::fprintf(stderr, "khvostoboi: usage: khvostoboi splash [OUT.png]\n");
        return 2;
    }
    const std::string out = args.rest().empty() ? game::SplashPicture::content_path() : args.rest().front();
    if (!game::SplashPicture::write(out)) {
        std::fprintf(stderr, "khvostoboi splash: cannot render or write '%s'\n", out.c_str());
        return 1;
    }
    std::printf("%s: %dx%d\n", out.c_str(), game::SplashPicture::WIDTH, game::SplashPicture::HEIGHT);
    return 0;
}

}  // namespace

}  // namespace khv::cli

KHV_COMMAND(splash, "splash [OUT.png]",
            "Renders the start-up splash and writes it as a PNG (by default the content's assets/splash.png)",
            khv::cli::run_splash);
