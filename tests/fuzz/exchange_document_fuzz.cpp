// Exchange documents (the text of .khblevel files): reading never crashes, a level that is accepted is
// valid, and its own document reads back as the same level.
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

int run_exchange_document(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto level = LevelExchange::parse_document(text);
    if (!level) return 0;
    require(level->is_valid());
    const std::string document = LevelExchange::document(*level);
    if (document.empty()) return 0;  // grew past the size bound when written canonically
    const auto reread = LevelExchange::parse_document(document);
    require(reread.has_value());
    require(LevelExchange::document(*reread) == document);
    return 0;
}

}  // namespace

KHV_FUZZ_TARGET(exchange_document, run_exchange_document);
