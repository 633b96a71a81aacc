#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/translation_server.h"

namespace khv::game {

class PlayerProfile;

// How far a reward is: met when `current` is at least `target`.
struct RewardProgress {
    int current = 0;
    int target = 1;
    bool is_met() const { return current >= target; }
    bool operator==(const RewardProgress&) const = default;
};

// The fixed table of the 15 rewards and the rules that measure them against a profile. Fourteen follow
// from the campaign results and are granted by `synchronize`; "yard_author" is granted only by the
// profile's `record_editor_win`. Rewards are never taken back. Stateless.
class RewardCatalog {
public:
    // By index, which is also the order of the cards on the reward page.
    static constexpr std::array<std::string_view, 15> IDS = {
        "first_win",   "three_stars", "one_shot",  "star_collector",    "chapter_0",
        "chapter_1",   "chapter_2",   "chapter_3", "campaign_complete", "perfect_campaign",
        "yard_author", "chapter_4",   "chapter_5", "chapter_6",         "chapter_7"};
    // Russian source texts, shown through the translation lookup.
    static constexpr std::array<std::string_view, 15> TITLES = {platform::tr_noop("Первая победа"),
                                                                platform::tr_noop("Три звезды"),
                                                                platform::tr_noop("Один бросок"),
                                                                platform::tr_noop("Созвездие"),
                                                                platform::tr_noop("За домом"),
                                                                platform::tr_noop("Горные тропы"),
                                                                platform::tr_noop("Ледяная долина"),
                                                                platform::tr_noop("Цепные реакции"),
                                                                platform::tr_noop("Большое приключение"),
                                                                platform::tr_noop("Звёздный мастер"),
                                                                platform::tr_noop("Испытатель двора"),
                                                                platform::tr_noop("Обходные пути"),
                                                                platform::tr_noop("Верхний удар"),
                                                                platform::tr_noop("Холодный фронт"),
                                                                platform::tr_noop("Общий сбор")};
    static constexpr std::array<std::string_view, 15> DETAILS = {
        platform::tr_noop("Победи в уровне кампании."),
        platform::tr_noop("Получи три звезды в уровне кампании."),
        platform::tr_noop("Пройди уровень кампании за один бросок."),
        platform::tr_noop("Собери 12 звёзд кампании."),
        platform::tr_noop("Пройди главу «За домом»."),
        platform::tr_noop("Пройди главу «Горные тропы»."),
        platform::tr_noop("Пройди главу «Ледяная долина»."),
        platform::tr_noop("Пройди главу «Цепные реакции»."),
        platform::tr_noop("Пройди все уровни кампании."),
        platform::tr_noop("Получи три звезды на каждом уровне кампании."),
        platform::tr_noop("Победи в пробном бою из редактора."),
        platform::tr_noop("Пройди главу «Обходные пути»."),
        platform::tr_noop("Пройди главу «Верхний удар»."),
        platform::tr_noop("Пройди главу «Холодный фронт»."),
        platform::tr_noop("Пройди главу «Общий сбор».")};
    // Kinds of the drawn menu icon.
    static constexpr std::array<std::string_view, 15> ICONS = {"paw",   "star", "play",  "star",   "map",
                                                               "map",   "map",  "tools", "trophy", "trophy",
                                                               "tools", "map",  "map",   "map",    "map"};

    static constexpr std::string_view EDITOR_REWARD = "yard_author";
    static constexpr int STAR_COLLECTOR_TARGET = 12;

    // The index of a reward id, or -1.
    static int index_of(std::string_view id);
    static bool is_known(std::string_view id) { return index_of(id) >= 0; }
    // The campaign chapter measured by a chapter reward, or -1 for the other rewards.
    static int chapter_of(int index);

    // (current, target) of a reward; (0, 1) for an index outside the table.
    static RewardProgress progress(int index, const PlayerProfile& profile);
    // Grants every campaign reward whose condition is met and that the profile lacks, appending the ids
    // in catalog order to the profile's rewards; returns them. Never grants "yard_author"; never saves.
    static std::vector<std::string> synchronize(PlayerProfile& profile);
};

}  // namespace khv::game
