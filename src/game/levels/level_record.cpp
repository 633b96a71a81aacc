/*
 * Converts levels to and from record text through one schema that pairs each field name with a
 * member of LevelDefinition. `text`, `parse` and `save` share that schema, and `load` reads a file
 * of bounded size and hands it to `parse`. Built-in content takes the same route once its name has
 * been turned into a path. The rules of `is_valid` are not checked here; LevelLibrary applies them
 * around these calls.
 */
#include "game/levels/level_record.h"

#include "platform/io/files.h"

namespace khv::game {

using platform::RecordFormat;

const platform::RecordSchema<LevelDefinition>& LevelRecord::schema() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays good. A new member of LevelDefinition needs its own entry here, or the schema does not
    // carry it.
    static const auto schema = platform::RecordSchema<LevelDefinition>(std::string(CLASS_NAME))
                                   .field("title", &LevelDefinition::title)
                                   .field("biome", &LevelDefinition::biome)
                                   .field("shots", &LevelDefinition::shots)
                                   .field("dog_positions", &LevelDefinition::dog_positions)
                                   .field("block_positions", &LevelDefinition::block_positions)
                                   .field("block_sizes", &LevelDefinition::block_sizes)
                                   .field("weight_positions", &LevelDefinition::weight_positions)
                                   .field("block_materials", &LevelDefinition::block_materials)
                                   .field("dog_house_materials", &LevelDefinition::dog_house_materials)
                                   .field("dog_house_types", &LevelDefinition::dog_house_types)
                                   .field("cat_sequence", &LevelDefinition::cat_sequence)
                                   .field("dog_kinds", &LevelDefinition::dog_kinds)
                                   .field("tutorial", &LevelDefinition::tutorial)
                                   .field("par_shots", &LevelDefinition::par_shots)
                                   .field("author_completion", &LevelDefinition::author_completion);
    return schema;
}

std::string LevelRecord::text(const LevelDefinition& level) {
    // A level that cannot be written gives empty text, which `LevelLibrary::save_level` takes as a
    // refusal before it writes anything.
    return RecordFormat::to_text(level, schema()).value_or("");
}

std::optional<LevelDefinition> LevelRecord::parse(std::string_view text, std::string* problem) {
    std::optional<LevelDefinition> level = RecordFormat::parse(text, schema(), problem);
    // The author's mark is free-form in the file; anything but an object stands for "no mark".
    if (level && !level->author_completion.is_object()) level->author_completion = nlohmann::json::object();
    return level;
}

std::optional<LevelDefinition> LevelRecord::load(const std::string& path, std::string* problem) {
    std::string text;
    const platform::ErrorCode code = platform::Files::read_file(path, MAX_BYTES, text);
    if (code != platform::ErrorCode::SUCCESS) {
        // Only a failed read names the path; a problem found by `parse` is passed on as it stands.
        if (problem) *problem = std::string(platform::error_description(code)) + ": " + path;
        return std::nullopt;
    }
    return parse(text, problem);
}

platform::ErrorCode LevelRecord::save(const LevelDefinition& level, const std::string& path) {
    return RecordFormat::write_file(path, level, schema());
}

std::string LevelRecord::content_path(std::string_view relative) {
    return platform::Files::join(platform::Files::content_dir(), relative);
}

// `name` is relative to the content folder and comes without the extension, which is added here.
std::string LevelRecord::content_record_path(std::string_view name) {
    return content_path(std::string(name) + std::string(EXTENSION));
}

// No problem string is passed on, so a caller learns only that the level did not load.
std::optional<LevelDefinition> LevelRecord::load_content(std::string_view name) {
    return load(content_record_path(name));
}

}  // namespace khv::game
