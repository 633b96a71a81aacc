#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace khv::platform {

// A catalog's plural rule: how many forms a counted text has and which form a count takes, read from
// a header value such as "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);". The expression is C's
// integer arithmetic on the count n: numbers, n, parentheses, ! * / % + - < <= > >= == != && || ?:.
// Parsing is bounded (length, nesting, number of forms); a value divided by zero gives 0, and a rule
// that answers past its last form picks the first, so no count can reach outside the forms.
class PluralRule {
public:
    static constexpr std::size_t MAX_TEXT_CHARS = 1024;
    static constexpr int MAX_DEPTH = 64;
    static constexpr int MAX_FORMS = 8;

    // "nplurals=2; plural=(n != 1);", the rule of catalogs that name none.
    PluralRule();

    // Reads a Plural-Forms value. Nothing when it is malformed; `error` then says why.
    static std::optional<PluralRule> parse(std::string_view value, std::string* error = nullptr);

    int forms() const { return _forms; }
    // The form for count n, in 0 .. forms() - 1.
    int index(std::uint64_t n) const;

private:
    enum class Op : std::uint8_t {
        NUMBER,
        N,
        NOT,
        MUL,
        DIV,
        MOD,
        ADD,
        SUB,
        LT,
        LE,
        GT,
        GE,
        EQ,
        NE,
        AND,
        OR,
        COND
    };
    struct Node {
        Op op = Op::NUMBER;
        std::uint64_t value = 0;
        int a = -1, b = -1, c = -1;
    };
    class Parser;

    std::uint64_t eval(int node, std::uint64_t n) const;

    std::vector<Node> _nodes;
    int _root = -1;
    int _forms = 2;
};

}  // namespace khv::platform
