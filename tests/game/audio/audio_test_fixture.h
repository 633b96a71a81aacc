#pragma once

#include <gtest/gtest.h>

#include "game/audio/fake_actors.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"

namespace khv::game::test {

// A silent mixer with the default buses, a tree driven in fixed 1/60 s frames, and the fake actors known.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AudioServer::get().set_forced_silent(true);
        platform::AudioServer::get().reset_buses();
        recognise_fake_actors();
        loop.set_fixed_step(true);
    }
    void TearDown() override { platform::AudioServer::get().reset_buses(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    static void mute_sfx(bool muted) {
        auto& server = platform::AudioServer::get();
        server.set_bus_mute(server.get_bus_index("SFX"), muted);
    }

    platform::SceneTree tree;
    platform::MainLoop loop{tree};
};

}  // namespace khv::game::test
