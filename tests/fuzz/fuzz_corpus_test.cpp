#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "fuzz/fuzz_target.h"

namespace khv::testing {
namespace {

// Every fuzz target has a seed corpus, and every seed runs through its target without a failure (a
// failing property aborts the test program, a sanitizer report fails it).
TEST(FuzzCorpus, EverySeedRunsThroughItsTarget) {
    const std::filesystem::path root =
        std::filesystem::path(KHV_TEST_DATA_DIR).parent_path() / "fuzz" / "corpus";
    ASSERT_FALSE(fuzz_targets().empty());
    for (const FuzzTarget& target : fuzz_targets()) {
        SCOPED_TRACE(std::string(target.name));
        const std::filesystem::path folder = root / std::string(target.name);
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        int seeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
                << entry.path();
            ++seeds;
        }
        EXPECT_GT(seeds, 0) << "a target needs seeds";
    }
}

}  // namespace
}  // namespace khv::testing
