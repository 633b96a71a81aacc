/*
 * Checks that key names can be turned back into keys, first over the whole range of codes and then
 * on chosen names.
 */
#include <gtest/gtest.h>

#include "platform/input/key.h"

namespace khv::platform {
namespace {

TEST(KeyName, EveryNamedKeyIsFoundAgainByItsNameWhateverTheCase) {
    int named = 0;
    for (int32_t code = 1; code <= MAX_KEY_CODE; ++code) {
        const std::string name = key_display_name(static_cast<Key>(code));
        if (name.empty()) continue;
        ++named;
        const auto found = key_from_name(name);
        ASSERT_TRUE(found.has_value()) << name;
        // Keys that share a name (left and right Ctrl) give the same name back.
        EXPECT_EQ(key_display_name(*found), name);
    }
    // Codes without a name are skipped above, so without this count the loop would also pass if
    // every name were empty.
    EXPECT_GT(named, 80);
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    // Letter case is ignored but the whole name must match: "Spacebar" and "E " with its trailing
    // space find nothing.
    for (const Case& c : {Case{"space", Key::SPACE}, Case{"ESCAPE", Key::ESCAPE}, Case{"e", Key::E},
                          Case{"Back", Key::AC_BACK}, Case{"ctrl", Key::LEFT_CTRL}, Case{"f12", Key::F12},
                          Case{"", std::nullopt}, Case{"Spacebar", std::nullopt}, Case{"E ", std::nullopt}})
        EXPECT_EQ(key_from_name(c.name), c.key) << '"' << c.name << '"';
}

}  // namespace
}  // namespace khv::platform
