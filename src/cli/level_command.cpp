// `khvostoboi level ...`: checks, fingerprints and converts level files for players who share levels,
// for modders and for tests.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "game/editor/level_layout_review.h"
#include "game/levels/level_definition.h"
#include "game/levels/level_exchange.h"
#include "game/levels/level_library.h"
#include "game/levels/level_record.h"
#include "platform/io/files.h"
#include "platform/io/record_format.h"
#include "platform/text/translation_server.h"

namespace {

using khv::game::LevelDefinition;
using khv::game::LevelExchange;
using khv::game::LevelLibrary;
using khv::game::LevelRecord;
using khv::platform::Files;

std::string bad_code_message() { return khv::platform::tr("Код повреждён или создан другой версией игры."); }
std::string bad_file_message() {
    return khv::platform::tr("Не удалось открыть уровень. Файл отсутствует или содержит ошибки.");
}

// The most a code, an exchange file or a level record can take; anything longer is refused unread.
constexpr size_t MAX_INPUT_BYTES = 4 * LevelExchange::MAX_CODE_LENGTH > LevelRecord::MAX_BYTES
                                       ? 4 * LevelExchange::MAX_CODE_LENGTH
                                       : LevelRecord::MAX_BYTES;

// A file's text, or standard input for "-"; nothing (with the reason) when it cannot be read or is too long.
std::optional<std::string> read_input(const std::string& path, std::string& problem) {
    if (path == "-") {
        std::string text;
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            text.append(buffer, got);
            // Tested after each chunk, so the text never grows past the limit by more than one
            // buffer of 65536 bytes.
            if (text.size() > MAX_INPUT_BYTES) {
                problem = "the input is too long";
                return std::nullopt;
            }
        }
        return text;
    }
    std::string text;
    // The limit goes into the read itself, so a file has the same ceiling as standard input.
    const khv::platform::ErrorCode code = Files::read_file(path, MAX_INPUT_BYTES, text);
    if (code != khv::platform::ErrorCode::SUCCESS) {
        problem = std::string(khv::platform::error_description(code)) + ": " + path;
        return std::nullopt;
    }
    return text;
}

// A level from a level record or an exchange document. The level of a record may be invalid (the caller
// asks); an exchange document only gives valid levels.
std::optional<LevelDefinition> read_level_file(const std::string& path, std::string& problem) {
    const std::optional<std::string> text = read_input(path, problem);
    if (!text) return std::nullopt;
    // Text in which class_of finds a record class goes to the record parser. Everything else is
    // tried as an exchange document, so the reason for unrecognised text comes from that parser.
    if (khv::platform::RecordFormat::class_of(*text)) return LevelRecord::parse(*text, &problem);
    return LevelExchange::parse_document(*text, &problem);
}

// Sends the reason to standard error and gives exit code 1, which leaves standard output to
// results alone. Wrong usage is told apart by the 2 that run_level returns.
int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

int run_validate(const std::string& path) {
    std::string problem;
    const std::optional<LevelDefinition> level = read_level_file(path, problem);
    if (!level) return fail(problem);
    // A record can parse and still break the rules of a level, so reading it is not enough; an
    // empty string here means that no rule is broken.
    if (const std::string rule = level->validity_problem(); !rule.empty()) return fail(rule);
    std::puts("valid");
    return 0;
}

// Unlike validate and encode, this does not ask for a valid level: a record that breaks a rule
// still gets its fingerprint as long as one can be computed.
int run_fingerprint(const std::string& path) {
    std::string problem;
    const std::optional<LevelDefinition> level = read_level_file(path, problem);
    if (!level) return fail(problem);
    const std::string fingerprint = level->gameplay_fingerprint();
    // An empty fingerprint is the failure signal, so it must be caught before printing or the
    // command would succeed with a blank line.
    if (fingerprint.empty()) return fail("the level has no canonical text (a coordinate that is not finite)");
    std::puts(fingerprint.c_str());
    return 0;
}

int run_encode(const std::string& path) {
    std::string problem;
    const std::optional<LevelDefinition> level = read_level_file(path, problem);
    if (!level) return fail(problem);
    // Checked before encoding so that a broken rule is reported by name and no code is made for
    // such a level.
    if (const std::string rule = level->validity_problem(); !rule.empty()) return fail(rule);
    const std::string code = LevelExchange::encode(*level);
    if (code.empty()) return fail("the level's exchange document would be larger than 131072 bytes");
    std::puts(code.c_str());
    return 0;
}

// The reverse of encode: takes the text of a code and prints the exchange document. The reason
// from read_input is dropped, so unreadable input and a bad code end in the same translated
// message.
int run_decode(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = read_input(path, problem);
    // Missing text becomes a missing level here, which lets the single test below cover both
    // failures.
    const std::optional<LevelDefinition> level = text ? LevelExchange::decode(*text) : std::nullopt;
    if (!level) return fail(bad_code_message());
    std::puts(LevelExchange::document(*level).c_str());
    return 0;
}

// Accepts either form in which a level is shared, a code or an exchange document, and stores the
// level in the library. A level record is not recognised here, because read_level_file is not
// used.
int run_import(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = read_input(path, problem);
    if (!text) return fail(bad_file_message());
    // A code starts with its prefix once surrounding white space is gone; anything else is taken as the
    // text of an exchange file.
    const bool is_code = LevelDefinition::strip_edges(*text).starts_with(LevelExchange::PREFIX);
    // The same flag picks the parser and, below, the message, so a bad code is reported as a code
    // and a bad file as a file. The stripped copy served only the prefix test; decode gets the
    // text as it was read.
    const std::optional<LevelDefinition> level =
        is_code ? LevelExchange::decode(*text) : LevelExchange::parse_document(*text);
    if (!level) return fail(is_code ? bad_code_message() : bad_file_message());
    const LevelLibrary::SaveResult saved = LevelLibrary::save_level(*level);
    if (saved.error != khv::platform::ErrorCode::SUCCESS) {
        return fail("cannot save the level to the library: " +
                    std::string(khv::platform::error_description(saved.error)) + " (" +
                    std::to_string(khv::platform::error_number(saved.error)) + ")");
    }
    // The path comes from the library's result, so the caller learns where the level was stored.
    std::puts(saved.path.c_str());
    return 0;
}

// One line per issue, "CODE KIND INDEX<TAB>text" in the review's order with the text in Russian, then the
// count. A review that ran succeeds whatever it found.
int run_review(const std::string& path) {
    std::string problem;
    const std::optional<LevelDefinition> level = read_level_file(path, problem);
    if (!level) return fail(problem);
    // The review runs only on a valid level; a broken rule ends the command with 1 before any
    // issue is printed.
    if (const std::string rule = level->validity_problem(); !rule.empty()) return fail(rule);
    khv::platform::TranslationServer& translations = khv::platform::TranslationServer::singleton();
    // Set on the shared server before any issue is described, so that the printed text does not
    // follow the locale in force until then.
    translations.set_locale(translations.source_locale());
    const std::vector<khv::game::LevelLayoutReview::Issue> issues =
        khv::game::LevelLayoutReview::inspect(*level);
    for (const auto& issue : issues) {
        std::printf("%.*s %d %d\t%s\n", static_cast<int>(issue.code.size()), issue.code.data(), issue.kind,
                    issue.index, khv::game::LevelLayoutReview::describe(issue).c_str());
    }
    // Printed even when it is 0, so a finished review always ends with a count line.
    std::printf("%zu\n", issues.size());
    return 0;
}

// Checks the number of words before the action's name: "level foo" alone gets the usage text,
// while "level foo FILE" gets as far as the unknown action message. Both return 2.
int run_level(std::span<const std::string> args) {
    const std::string action = args.empty() ? "" : args[0];
    const bool optional_file = action == "decode";
    if ((args.size() != 2 && !(optional_file && args.size() == 1))) {
        std::fprintf(stderr,
                     "usage: khvostoboi level validate FILE | fingerprint FILE | encode FILE | "
                     "decode [FILE|-] | import FILE|- | review FILE\n");
        return 2;
    }
    // Only decode can arrive here with a single word, so "level decode" reads standard input just
    // as "level decode -" does.
    const std::string file = args.size() == 2 ? args[1] : "-";
    if (action == "validate") return run_validate(file);
    if (action == "fingerprint") return run_fingerprint(file);
    if (action == "encode") return run_encode(file);
    if (action == "decode") return run_decode(file);
    if (action == "import") return run_import(file);
    if (action == "review") return run_review(file);
    std::fprintf(stderr, "khvostoboi level: unknown action \"%s\"\n", action.c_str());
    return 2;
}

}  // namespace

// The first argument is also turned into the text "level", the name by which find_command finds
// this entry.
KHV_COMMAND(level,
            "level validate|fingerprint|encode|review FILE, level decode [FILE|-], level import FILE|-",
            "Checks, fingerprints, encodes, decodes, reviews and imports levels", run_level);
