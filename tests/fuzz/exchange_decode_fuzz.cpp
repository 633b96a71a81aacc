// Exchange codes as pasted by anyone: decoding never crashes, and a level that comes out is valid and
// travels again as a code that gives back the same level.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "game/levels/level_data.h"
#include "game/levels/level_exchange.h"

namespace {

using khv::game::LevelData;
using khv::game::LevelExchange;

void require(bool holds) {
    if (!holds) std::abort();
}

int run_exchange_decode(const uint8_t* data, size_t size) {
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    const auto level = LevelExchange::decode(code);
    if (!level) return 0;
    require(level->is_valid());
    const std::string again = LevelExchange::encode(*level);
    if (again.empty()) return 0;  // its canonical document grew past the size bound
    const auto reread = LevelExchange::decode(again);
    require(reread.has_value());
    require(LevelData::canonical_text(LevelData::to_dictionary(*reread)) ==
            LevelData::canonical_text(LevelData::to_dictionary(*level)));
    return 0;
}

}  // namespace

KHV_FUZZ_TARGET(exchange_decode, run_exchange_decode);
