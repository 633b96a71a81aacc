#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_definition.h"
#include "platform/text/translation_server.h"

namespace khv::game {

class PlayerProfile;

// The fixed table of the campaign: 20 levels in order, grouped into 8 chapters, and the rules of
// campaign progress. Stateless; the progress rules read a profile.
class CampaignCatalog {
public:
    // Level ids by campaign position; they are also the keys of the profile's results.
    static constexpr std::array<std::string_view, 20> IDS = {
        "first_throw",   "air_trick",       "little_shelter", "glass_bridge",   "restless_yard",
        "last_fort",     "falling_gallery", "double_drop",    "weight_cascade", "open_passage",
        "wind_stairs",   "glass_garden",    "stone_gate",     "magnetic_roof",  "high_watch",
        "frozen_patrol", "shield_line",     "ice_roofs",      "three_shelters", "last_outpost"};

    // Chapter c holds the levels from CHAPTER_STARTS[c] up to, not including, CHAPTER_STARTS[c + 1].
    static constexpr std::array<int, 9> CHAPTER_STARTS = {0, 2, 4, 6, 9, 12, 15, 18, 20};

    // Russian source texts, shown through the translation lookup.
    static constexpr std::array<std::string_view, 8> CHAPTER_TITLES = {
        platform::tr_noop("За домом"),       platform::tr_noop("Горные тропы"),
        platform::tr_noop("Ледяная долина"), platform::tr_noop("Цепные реакции"),
        platform::tr_noop("Обходные пути"),  platform::tr_noop("Верхний удар"),
        platform::tr_noop("Холодный фронт"), platform::tr_noop("Общий сбор")};
    static constexpr std::array<std::string_view, 8> CHAPTER_DETAILS = {
        platform::tr_noop("Дерево и стекло"),         platform::tr_noop("Каменные опоры"),
        platform::tr_noop("Металлические крепости"),  platform::tr_noop("Верёвки, грузы и обвалы"),
        platform::tr_noop("Проходы и широкие атаки"), platform::tr_noop("Крыши и высокий дозор"),
        platform::tr_noop("Прыгуны, щиты и лёд"),     platform::tr_noop("Укрытия и смешанные отряды")};
    // The landscape of the chapter's heading in the menu; each level's own biome is in its record.
    static constexpr std::array<std::string_view, 8> CHAPTER_BIOMES = {
        "backyard", "mountain", "glacier", "backyard", "backyard", "mountain", "glacier", "backyard"};
    static constexpr std::array<std::string_view, 8> CHAPTER_COLORS = {
        "397858", "876344", "3d7195", "91652c", "397858", "876344", "3d7195", "91652c"};
    static constexpr std::array<std::string_view, 8> CHAPTER_TINTS = {"e2ecd4", "eee0ca", "deeff5", "f3e6c8",
                                                                      "e2ecd4", "eee0ca", "deeff5", "f3e6c8"};

    // One playing note per level (the tooltip of the level card's start button).
    static constexpr std::array<std::string_view, 20> NOTES = {
        platform::tr_noop("Целься в деревянные опоры, чтобы обрушить постройку."),
        platform::tr_noop("Раздели Тройку в полёте и разбей галерею."),
        platform::tr_noop("Разрушь опоры и укрытия горной башни."),
        platform::tr_noop("Расшатай опоры Магнитом и обрушь стеклянный мост."),
        platform::tr_noop("Заморозь прыгунов перед попаданием Снежка."),
        platform::tr_noop("Разные укрытия и защитники. Используй весь отряд."),
        platform::tr_noop("Перережь верёвку: груз пробьёт два этажа галереи."),
        platform::tr_noop("Рывок вдоль верёвок уронит грузы на обе конуры."),
        platform::tr_noop("Сбей верхний груз: он освободит нижний и запустит обвал."),
        platform::tr_noop("Проведи Тень сквозь опоры к ближней цели."),
        platform::tr_noop("Подними Ветерком ближнюю арку, затем атакуй верхнюю площадку."),
        platform::tr_noop("Раздели Тройку перед стеклянными опорами трёх павильонов."),
        platform::tr_noop("Ударь Валуном сверху: стеклянный пролёт слабее каменных стоек."),
        platform::tr_noop("Подтяни Магнитом тяжёлые перекрытия и расшатай деревянные опоры."),
        platform::tr_noop("Сначала обрушь верхний дозор, затем разбери нижние укрытия."),
        platform::tr_noop("Заморозь ближнего прыгуна перед ударом; дальнего прикрывает навес."),
        platform::tr_noop("Взрыв снимает щиты; следующий удар поражает защитников."),
        platform::tr_noop("Выбирай хрупкую крышу вместо прочных стоек."),
        platform::tr_noop("Разбей ближнюю бочку, пройди под навесом и доберись до дальнего иглу."),
        platform::tr_noop("Раздели удар между щитом, верхним дозором и подвижной дальней целью.")};

    // The level records by index, read from the game's content (levels/campaign/NN_id) on first use and
    // never changed; the shell plays deep copies. A record that cannot be read stands as a level without
    // dogs, which is not valid, so it is refused rather than played.
    static const std::vector<LevelDefinition>& LEVELS();

    // The record name of level i under levels/campaign/: the two-digit number and the id, "01_first_throw".
    static std::string record_name(int index);

    // False outside 0..19; level 0 is always open; any other opens once its predecessor has a star.
    static bool is_unlocked(int index, const PlayerProfile& profile);
    // The highest chapter whose start is at most `index`; 0 for a negative index.
    static int chapter_for_level(int index);
    // Sum of the stars of the 20 campaign levels; records under other ids do not count.
    static int total_stars(const PlayerProfile& profile);
};

}  // namespace khv::game
