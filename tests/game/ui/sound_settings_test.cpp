/*
 * Checks muting, bus volumes and the finger-to-value arithmetic of the sound settings. SoundToggle
 * and SoundControls are driven through static functions, and results are read back from them or
 * from the shared AudioServer. The bus tests use a fixture because the server's state outlives a
 * single test; the slider test is plain arithmetic and needs none.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "platform/audio/audio_server.h"

namespace khv::game {
namespace {

using platform::AudioServer;

// The server is shared by the tests, so its buses are reset both before and after each one.
// Otherwise a removed effects bus or a leftover mute would carry over into the next test.
class SoundSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioServer::get().set_forced_silent(true);
        AudioServer::get().reset_buses();
    }
    void TearDown() override { AudioServer::get().reset_buses(); }
    static bool bus_muted(const char* bus) {
        const AudioServer& s = AudioServer::get();
        return s.is_bus_muted(s.get_bus_index(bus));
    }
};

TEST_F(SoundSettingsTest, MutingSetsBothBusesAndIsReadFromTheEffectsBus) {
    SoundToggle::set_muted(true);
    EXPECT_TRUE(SoundToggle::is_muted());
    EXPECT_TRUE(bus_muted("SFX"));
    EXPECT_TRUE(bus_muted("Music"));
    EXPECT_EQ(SoundToggle::text_for(true), "Звук: выкл");
    EXPECT_EQ(SoundToggle::tooltip_for(true), "Включить звуки");
    SoundToggle::set_muted(false);
    EXPECT_FALSE(SoundToggle::is_muted());
    EXPECT_FALSE(bus_muted("Music"));
    EXPECT_EQ(SoundToggle::text_for(false), "Звук: вкл");
    EXPECT_EQ(SoundToggle::tooltip_for(false), "Выключить звуки");

    // Only the effects bus tells the state: a muted music bus alone is not "muted".
    auto& server = AudioServer::get();
    server.set_bus_mute(server.get_bus_index("Music"), true);
    EXPECT_FALSE(SoundToggle::is_muted());
}

TEST_F(SoundSettingsTest, AMissingBusReadsAsFullVolumeUnmutedAndIgnoresSettings) {
    auto& server = AudioServer::get();
    server.remove_bus("SFX");
    EXPECT_FALSE(SoundToggle::is_muted());
    EXPECT_EQ(SoundControls::volume_for("SFX"), 1.0);
    // With no bus to hold it the 0.3 is dropped; the index must still be -1 afterwards, so setting
    // a volume does not create a bus.
    SoundControls::set_volume("SFX", 0.3);
    EXPECT_EQ(server.get_bus_index("SFX"), -1);
    // Muting still reaches the bus that is there.
    SoundToggle::set_muted(true);
    EXPECT_TRUE(bus_muted("Music"));
    EXPECT_FALSE(SoundToggle::is_muted());
}

TEST_F(SoundSettingsTest, VolumesAreClampedLinearGains) {
    struct Case {
        double set, expect;
    };
    // NaN has its own case because it compares false with both limits, so plain range checks would
    // let it through.
    for (const Case& c : {Case{0.8, 0.8}, Case{0.0, 0.0}, Case{-0.5, 0.0}, Case{1.7, 1.0}, Case{NAN, 1.0}}) {
        SoundControls::set_volume("Music", c.set);
        EXPECT_DOUBLE_EQ(SoundControls::volume_for("Music"), c.expect) << c.set;
    }
    SoundControls::set_volume("Music", 0.25);
    EXPECT_DOUBLE_EQ(SoundControls::volume_for("SFX"), 1.0);
    EXPECT_EQ(SoundControls::percent_text(80), "80%");
    EXPECT_EQ(SoundControls::percent_text(0), "0%");
}

TEST(SoundControlsSlider, AFingerSetsTheValueInBothDirections) {
    // A slider 220 units wide whose grabber is 20 wide: 10 units of margin at each end.
    struct Case {
        double x;
        bool rtl;
        double value;
    };
    const Case cases[] = {
        {10, false, 0}, {0, false, 0},  {110, false, 50}, {210, false, 100}, {300, false, 100},
        {210, true, 0}, {300, true, 0}, {10, true, 100},  {-5, true, 100},   {60, true, 75},
    };
    // The usable travel is 220 - 2 * 10 = 200 units. At x = 60 the finger is 50 units in, a
    // quarter, which right-to-left mirrors to 75.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SoundControls::value_from_finger(c.x, 220, 10, 0, 100, c.rtl), c.value)
            << c.x << (c.rtl ? " rtl" : " ltr");
    // A slider no wider than its grabber does not divide by zero.
    EXPECT_DOUBLE_EQ(SoundControls::value_from_finger(15, 20, 10, 0, 100, false), 100);
}

}  // namespace
}  // namespace khv::game
