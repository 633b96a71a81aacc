/*
 * Checks each ErrorCode in its table for a fixed number and for a description shared with no other
 * row, then checks the text given for a value outside the enum.
 */
#include "platform/io/error_code.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

// The numbers are shown to players and written to logs, so they must never move.
TEST(ErrorCode, NumbersStayFixedAndEveryCodeHasItsOwnDescription) {
    const std::vector<std::pair<ErrorCode, int>> codes = {
        {ErrorCode::SUCCESS, 0},           {ErrorCode::INVALID_PARAMETER, 1},
        {ErrorCode::INVALID_DATA, 2},      {ErrorCode::ALREADY_IN_USE, 3},
        {ErrorCode::FILE_NOT_FOUND, 10},   {ErrorCode::FILE_CANT_OPEN, 11},
        {ErrorCode::FILE_CANT_READ, 12},   {ErrorCode::FILE_CANT_WRITE, 13},
        {ErrorCode::FILE_TOO_LARGE, 14},   {ErrorCode::FILE_CANT_COPY, 15},
        {ErrorCode::FILE_CANT_RENAME, 16}, {ErrorCode::CANT_CREATE_FOLDER, 17},
        {ErrorCode::FILE_CANT_REMOVE, 18},
    };
    // insert() returns false in its second member when the text is already in the set, so two
    // codes with one wording fail at the later row.
    std::set<std::string> descriptions;
    for (const auto& [code, number] : codes) {
        EXPECT_EQ(error_number(code), number);
        const std::string text(error_description(code));
        EXPECT_NE(text, "unknown error") << number;
        EXPECT_TRUE(descriptions.insert(text).second) << "shared description: " << text;
    }
    // 99 is in no row above, so it must yield the fallback text.
    EXPECT_EQ(error_description(static_cast<ErrorCode>(99)), "unknown error");
}

}  // namespace
}  // namespace khv::platform
