/*
 * Turns a Plural-Forms header value into a small expression tree and evaluates that tree to choose
 * the form for a count. parse cuts the value into its nplurals and plural fields, then has Parser
 * append nodes to the rule's own vector, children before parents, linked by index. An index of -1
 * stands for failure and passes up through the grammar methods, while the first message is kept
 * for the caller. index evaluates from the root and maps a result outside the forms to 0. A
 * default-constructed rule holds a ready tree, so it works without parse.
 */
#include "platform/text/plural_rule.h"

#include <algorithm>

namespace khv::platform {

// Recursive descent over C's precedence levels, from the conditional down to the primaries. Each node
// records its height so that evaluation, which recurses over the tree, stays within MAX_DEPTH.
class PluralRule::Parser {
public:
    Parser(std::string_view text, std::vector<Node>& nodes) : _text(text), _nodes(nodes) {}

    // Returns the root's index, or -1. Text left over after a complete expression is a failure, so
    // "n 1" is refused with "unexpected '1'" instead of being read as n.
    int expression() {
        const int root = conditional();
        skip_blanks();
        if (root >= 0 && _pos != _text.size())
            return fail("unexpected '" + std::string(1, _text[_pos]) + "'");
        return root;
    }
    const std::string& error() const { return _error; }

private:
    // Keeps the first reason given and returns -1, so a caller can report and leave in one
    // statement.
    int fail(std::string why) {
        if (_error.empty()) _error = std::move(why);
        return -1;
    }
    void skip_blanks() {
        while (_pos < _text.size() && (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n'))
            ++_pos;
    }
    // Consumes the token if it comes next after any blanks. On a mismatch nothing but the blanks
    // is gone, so callers can try one operator after another.
    bool take(std::string_view token) {
        skip_blanks();
        if (_text.substr(_pos, token.size()) != token) return false;
        // "<" must not take the first half of "<=", nor "!" of "!=", nor "=" anything.
        if (token.size() == 1 && (token == "<" || token == ">" || token == "!") && _pos + 1 < _text.size() &&
            _text[_pos + 1] == '=') {
            return false;
        }
        _pos += token.size();
        return true;
    }
    // Appends an operator node over nodes that already exist, or returns -1 if an operand it needs
    // has failed, which lets callers pass a parse result straight in. The height is one more than
    // the tallest child's. This catches what _nesting can't: n+n+n loops in sum() without
    // recursing, yet its tree leans left, so 64 terms reach height 64 and a 65th is refused.
    int add(Op op, int a, int b = -1, int c = -1) {
        if (a < 0 || (op != Op::NOT && b < 0) || (op == Op::COND && c < 0)) return -1;
        int height = 0;
        for (int child : {a, b, c}) {
            if (child >= 0) height = std::max(height, _heights[static_cast<std::size_t>(child)]);
        }
        if (height + 1 > MAX_DEPTH) return fail("expression nested too deeply");
        Node node;
        node.op = op;
        node.a = a;
        node.b = b;
        node.c = c;
        _nodes.push_back(node);
        _heights.push_back(height + 1);
        return static_cast<int>(_nodes.size()) - 1;
    }
    int leaf(Op op, std::uint64_t value) {
        Node node;
        node.op = op;
        node.value = value;
        _nodes.push_back(node);
        _heights.push_back(1);
        return static_cast<int>(_nodes.size()) - 1;
    }

    // Recurses for both branches, so ?: groups to the right: in "n==1 ? 0 : n==2 ? 1 : 2" the
    // second test lies wholly in the else branch. _nesting counts the open calls, parentheses
    // included. Failure exits leave it raised, which has no effect because a failure ends the
    // parse.
    int conditional() {
        if (++_nesting > MAX_DEPTH) return fail("expression nested too deeply");
        int result = logical_or();
        if (result >= 0 && take("?")) {
            const int yes = conditional();
            if (yes < 0) return -1;
            if (!take(":")) return fail("'?' without ':'");
            const int no = conditional();
            result = add(Op::COND, result, yes, no);
        }
        --_nesting;
        return result;
    }
    // The binary levels share one pattern: parse an operand of the next tighter level, then fold
    // further operands into left. That groups to the left, so 8-3-2 becomes (8-3)-2 = 3. A failed
    // add makes left negative and ends the loop.
    int logical_or() {
        int left = logical_and();
        while (left >= 0 && take("||")) left = add(Op::OR, left, logical_and());
        return left;
    }
    int logical_and() {
        int left = equality();
        while (left >= 0 && take("&&")) left = add(Op::AND, left, equality());
        return left;
    }
    int equality() {
        int left = relation();
        while (left >= 0) {
            if (take("=="))
                left = add(Op::EQ, left, relation());
            else if (take("!="))
                left = add(Op::NE, left, relation());
            else
                break;
        }
        return left;
    }
    int relation() {
        int left = sum();
        while (left >= 0) {
            if (take("<="))
                left = add(Op::LE, left, sum());
            else if (take(">="))
                left = add(Op::GE, left, sum());
            else if (take("<"))
                left = add(Op::LT, left, sum());
            else if (take(">"))
                left = add(Op::GT, left, sum());
            else
                break;
        }
        return left;
    }
    int sum() {
        int left = product();
        while (left >= 0) {
            if (take("+"))
                left = add(Op::ADD, left, product());
            else if (take("-"))
                left = add(Op::SUB, left, product());
            else
                break;
        }
        return left;
    }
    int product() {
        int left = unary();
        while (left >= 0) {
            if (take("*"))
                left = add(Op::MUL, left, unary());
            else if (take("/"))
                left = add(Op::DIV, left, unary());
            else if (take("%"))
                left = add(Op::MOD, left, unary());
            else
                break;
        }
        return left;
    }
    // Recurses once per "!" without passing through conditional(), so it has to count against
    // _nesting itself. add() checks heights on the way back, too late to stop a long run of "!"
    // from recursing deeply.
    int unary() {
        if (take("!")) {
            if (++_nesting > MAX_DEPTH) return fail("expression nested too deeply");
            const int operand = unary();
            --_nesting;
            return add(Op::NOT, operand);
        }
        return primary();
    }
    int primary() {
        skip_blanks();
        if (_pos >= _text.size()) return fail("expression ends too early");
        const char c = _text[_pos];
        if (c == '(') {
            ++_pos;
            // Parentheses leave no node of their own; the grouping lives in the shape of the tree.
            const int inner = conditional();
            if (inner < 0) return -1;
            if (!take(")")) return fail("missing ')'");
            return inner;
        }
        if (c == 'n') {
            ++_pos;
            return leaf(Op::N, 0);
        }
        if (c >= '0' && c <= '9') {
            std::uint64_t value = 0;
            int digits = 0;
            while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') {
                // At most nine digits, so the value stays below 10^9 and can't overflow while it
                // is built.
                if (++digits > 9) return fail("number too long");
                value = value * 10 + static_cast<std::uint64_t>(_text[_pos++] - '0');
            }
            return leaf(Op::NUMBER, value);
        }
        return fail("unexpected '" + std::string(1, c) + "'");
    }

    std::string_view _text;
    std::vector<Node>& _nodes;
    // Runs parallel to _nodes: entry i is the height of node i. This holds only if _nodes is empty
    // when the parser starts.
    std::vector<int> _heights;
    std::size_t _pos = 0;
    int _nesting = 0;
    std::string _error;
};

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == ';')) s.remove_suffix(1);
    return s;
}

// The text after "name=" among the ';'-separated fields of `value`; for "plural" the rest of the value,
// since the expression itself holds no ';'.
std::optional<std::string_view> field(std::string_view value, std::string_view name) {
    std::size_t pos = 0;
    while (pos < value.size()) {
        std::size_t end = value.find(';', pos);
        if (end == std::string_view::npos) end = value.size();
        std::string_view item = trim(value.substr(pos, end - pos));
        // Splits at the first '=', so "plural=n==1" yields "n==1". The whole name must match,
        // which keeps "plural" from matching "nplurals". Of repeated fields the first wins.
        const std::size_t eq = item.find('=');
        if (eq != std::string_view::npos && trim(item.substr(0, eq)) == name)
            return trim(item.substr(eq + 1));
        pos = end + 1;
    }
    return std::nullopt;
}

}  // namespace

// The operands sit at 0 and 1 and the root at 2. The tree gives 0 for n = 1 and 1 for other
// counts, which fits the default of two forms.
PluralRule::PluralRule() {
    // n != 1
    _nodes = {Node{Op::N}, Node{Op::NUMBER, 1}, Node{Op::NE, 0, 0, 1}};
    _root = 2;
}

std::optional<PluralRule> PluralRule::parse(std::string_view value, std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<PluralRule> {
        if (error) *error = "Plural-Forms: " + why;
        return std::nullopt;
    };
    if (value.size() > MAX_TEXT_CHARS)
        return refuse("longer than " + std::to_string(MAX_TEXT_CHARS) + " characters");
    const auto count = field(value, "nplurals");
    if (!count) return refuse("no nplurals");
    // A single digit, compared as a character: '1' to '8' while MAX_FORMS is 8, so "0", "9" and
    // "12" are refused.
    if (count->size() != 1 || (*count)[0] < '1' || (*count)[0] > '0' + MAX_FORMS) {
        return refuse("nplurals must be 1 to " + std::to_string(MAX_FORMS));
    }
    const auto expression = field(value, "plural");
    if (!expression || expression->empty()) return refuse("no plural expression");

    PluralRule rule;
    // The constructor has filled in the default rule. Its nodes must go, or the parser's heights
    // would not line up with the node indices.
    rule._nodes.clear();
    rule._forms = (*count)[0] - '0';
    Parser parser(*expression, rule._nodes);
    rule._root = parser.expression();
    if (rule._root < 0) return refuse(parser.error());
    return rule;
}

// Compares before narrowing to int. With two forms, the rule "n" gives 5 for n = 5 and so form 0;
// "n-1" at n = 0 wraps to the largest 64-bit value and also lands on form 0.
int PluralRule::index(std::uint64_t n) const {
    const std::uint64_t form = eval(_root, n);
    return form < static_cast<std::uint64_t>(_forms) ? static_cast<int>(form) : 0;
}

// Comparisons and logic give 0 or 1. For "n%10==1 && n%100!=11" at n = 11, the left side is 1, the
// right side 11!=11 is 0, and the result is 0.
std::uint64_t PluralRule::eval(int index, std::uint64_t n) const {
    const Node& node = _nodes[static_cast<std::size_t>(index)];
    // These cases return before the shared code below, which evaluates both operands: leaves have
    // none (their indices are -1), "!" has one, and the others evaluate just what decides the
    // result.
    switch (node.op) {
        case Op::NUMBER:
            return node.value;
        case Op::N:
            return n;
        case Op::NOT:
            return eval(node.a, n) == 0;
        case Op::AND:
            return eval(node.a, n) != 0 && eval(node.b, n) != 0;
        case Op::OR:
            return eval(node.a, n) != 0 || eval(node.b, n) != 0;
        case Op::COND:
            return eval(node.a, n) != 0 ? eval(node.b, n) : eval(node.c, n);
        default:
            break;
    }
    // Unsigned arithmetic wraps instead of overflowing, as gettext's own evaluator does.
    const std::uint64_t a = eval(node.a, n);
    const std::uint64_t b = eval(node.b, n);
    switch (node.op) {
        case Op::MUL:
            return a * b;
        case Op::DIV:
            // Integer division by zero is undefined in C++, and a rule such as "n/(n-1)" reaches
            // it at n = 1, so the divisor is tested first.
            return b == 0 ? 0 : a / b;
        case Op::MOD:
            return b == 0 ? 0 : a % b;
        case Op::ADD:
            return a + b;
        case Op::SUB:
            return a - b;
        case Op::LT:
            return a < b;
        case Op::LE:
            return a <= b;
        case Op::GT:
            return a > b;
        case Op::GE:
            return a >= b;
        case Op::EQ:
            return a == b;
        case Op::NE:
            return a != b;
        default:
            return 0;
    }
}

}  // namespace khv::platform
