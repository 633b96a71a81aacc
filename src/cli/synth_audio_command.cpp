/*
 * Creates the folder named by the single argument, has the synthesizer write its WAV files there,
 * and reports the result by exit code: 2 for wrong usage, 1 for a folder or file that fails, 0
 * otherwise.
 */
#include <cstdio>
#include <filesystem>

#include "cli/args.h"
#include "cli/command.h"
#include "game/audio/sound_synth.h"

namespace {

int run_synth_audio(std::span<const std::string> words) {
    khv::cli::Args args(words);
    if (const std::string error = args.error(); !error.empty() || args.rest().size() != 1) {
        std::fprintf(stderr, "khvostoboi: usage: khvostoboi synth-audio OUT_DIR\n");
        return 2;
    }
    const std::string dir = args.rest().front();
    // With an error_code the call reports failure here instead of throwing. A folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "khvostoboi: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const auto failed = khv::game::SoundSynth::write_all(dir);
    // Each failed name is printed before returning, so one run shows them together.
    for (const auto& name : failed)
        std::fprintf(stderr, "khvostoboi: cannot write %s/%s.wav\n", dir.c_str(), name.c_str());
    if (!failed.empty()) return 1;
    std::printf("wrote %zu sounds to %s\n", khv::game::SoundSynth::names().size(), dir.c_str());
    return 0;
}

// The name holds a hyphen, so it is registered by hand rather than through KHV_COMMAND.
const khv::cli::CommandRegistration registration({"synth-audio", "synth-audio OUT_DIR",
                                                  "Writes the game's sounds and music as WAV files",
                                                  run_synth_audio});

}  // namespace
