/*
 * Reads the Plural-Forms line of a catalogue header and works out which form a count takes.
 * fromHeader extracts the form count and the expression, Parser turns the expression into a tree
 * of Nodes, and index evaluates that tree for each count. The tree is not modified once parsed, so
 * copies of a rule can share it. A failed parse travels upward as a null pointer and ends as
 * nullopt, leaving the caller to pick a fallback.
 */
#include "i18n/Plural.h"

#include <cctype>
#include <charconv>
#include <string>

namespace duolink::i18n {

// Which children are set depends on the kind: Not uses a, Binary uses a and b, and Choice uses a
// as the condition, b for true and c for false. eval follows them without null checks, so the
// parser must not build a node with a child absent.
struct PluralRule::Node {
    enum Kind { N, Number, Not, Binary, Choice } kind = Number;
    char op = 0;  // for Binary: * / % + - < > l(<=) g(>=) = (==) ! (!=) & (&&) | (||)
    unsigned long value = 0;
    std::shared_ptr<const Node> a, b, c;
};

namespace {

using Node = PluralRule::Node;
using NodePtr = std::shared_ptr<const Node>;

// Recursive descent in C's precedence, lowest first. A catalogue is outside
// input: nesting is bounded and a bad byte ends the parse.
class Parser {
public:
    // Keeps only a view, so the text must last until whole returns; the finished tree does not
    // refer to it.
    explicit Parser(std::string_view s) : s_(s) {}

    // The text has to be used up: in "n != 1 x" the part before x parses, but the leftover makes
    // the result null.
    NodePtr whole() {
        NodePtr e = choice(0);
        skip();
        return e && at_ == s_.size() ? e : nullptr;
    }

private:
    // Real rules hold a few dozen nodes; the bound also bounds evaluation's
    // recursion.
    static constexpr int kMaxDepth = 64, kMaxNodes = 256;

    // Node number 257 is refused. The depth limit alone would not stop a long flat chain such as
    // n+n+n, whose tree grows one level deeper with each operator.
    std::shared_ptr<Node> make(Node::Kind kind) {
        if (++nodes_ > kMaxNodes) return nullptr;
        auto n = std::make_shared<Node>();
        n->kind = kind;
        return n;
    }

    void skip() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    // Matches a prefix and moves on only when it succeeds, so callers must try a longer operator
    // before a shorter one that begins it.
    bool eat(std::string_view tok) {
        skip();
        if (s_.substr(at_, tok.size()) != tok) return false;
        at_ += tok.size();
        return true;
    }
    // Takes a null operand from a failed parse and passes the failure on, which also ends the
    // caller's loop.
    NodePtr binary(char op, NodePtr a, NodePtr b) {
        if (!a || !b) return nullptr;
        auto n = make(Node::Binary);
        if (!n) return nullptr;
        n->op = op;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    // Both branches call choice again, so a chain groups to the right: n==1 ? 0 : n==2 ? 1 : 2
    // puts the second test in the false branch of the first. Each branch goes one level deeper,
    // which bounds long chains.
    NodePtr choice(int depth) {
        if (depth > kMaxDepth) return nullptr;
        NodePtr cond = orExpr(depth);
        if (!cond || !eat("?")) return cond;
        NodePtr yes = choice(depth + 1);
        if (!yes || !eat(":")) return nullptr;
        NodePtr no = choice(depth + 1);
        auto n = no ? make(Node::Choice) : nullptr;
        if (!n) return nullptr;
        n->a = std::move(cond);
        n->b = std::move(yes);
        n->c = std::move(no);
        return n;
    }
    NodePtr orExpr(int d) {
        NodePtr l = andExpr(d);
        while (l && eat("||")) l = binary('|', l, andExpr(d));
        return l;
    }
    NodePtr andExpr(int d) {
        NodePtr l = equality(d);
        while (l && eat("&&")) l = binary('&', l, equality(d));
        return l;
    }
    NodePtr equality(int d) {
        NodePtr l = relation(d);
        while (l) {
            if (eat("=="))
                l = binary('=', l, relation(d));
            else if (eat("!="))
                l = binary('!', l, relation(d));
            else
                break;
        }
        return l;
    }
    // The two-character operators come first; otherwise < would match the start of <= and leave
    // the = to fail as an operand.
    NodePtr relation(int d) {
        NodePtr l = additive(d);
        while (l) {
            if (eat("<="))
                l = binary('l', l, additive(d));
            else if (eat(">="))
                l = binary('g', l, additive(d));
            else if (eat("<"))
                l = binary('<', l, additive(d));
            else if (eat(">"))
                l = binary('>', l, additive(d));
            else
                break;
        }
        return l;
    }
    // The loop groups to the left, as C does: 10 - 4 - 3 becomes (10 - 4) - 3 = 3, not 10 - (4 -
    // 3) = 9. The other binary levels work the same way.
    NodePtr additive(int d) {
        NodePtr l = multiplicative(d);
        while (l) {
            if (eat("+"))
                l = binary('+', l, multiplicative(d));
            else if (eat("-"))
                l = binary('-', l, multiplicative(d));
            else
                break;
        }
        return l;
    }
    NodePtr multiplicative(int d) {
        NodePtr l = unary(d);
        while (l) {
            if (eat("*"))
                l = binary('*', l, unary(d));
            else if (eat("/"))
                l = binary('/', l, unary(d));
            else if (eat("%"))
                l = binary('%', l, unary(d));
            else
                break;
        }
        return l;
    }
    NodePtr unary(int d) {
        if (d > kMaxDepth) return nullptr;
        skip();
        // A ! directly followed by = is not taken as negation. In this position it then fails as a
        // number, since a comparison needs a left operand.
        if (at_ < s_.size() && s_[at_] == '!' && s_.substr(at_, 2) != "!=") {
            ++at_;
            NodePtr inner = unary(d + 1);
            auto n = inner ? make(Node::Not) : nullptr;
            if (!n) return nullptr;
            n->a = std::move(inner);
            return n;
        }
        if (eat("(")) {
            // Brackets restart at the lowest precedence, one level deeper, so deep nesting runs
            // into kMaxDepth instead of exhausting the stack.
            NodePtr e = choice(d + 1);
            return e && eat(")") ? e : nullptr;
        }
        if (eat("n")) return make(Node::N);
        unsigned long v = 0;
        const char* first = s_.data() + at_;
        const auto [end, ec] = std::from_chars(first, s_.data() + s_.size(), v);
        // Fails when there is no digit here or when the number does not fit an unsigned long.
        if (ec != std::errc() || end == first) return nullptr;
        at_ += static_cast<size_t>(end - first);
        auto n = make(Node::Number);
        if (n) n->value = v;
        return n;
    }

    std::string_view s_;
    size_t at_ = 0;
    int nodes_ = 0;
};

// Arithmetic is unsigned and wraps: n - 1 for n = 0 gives the largest value, which index then
// turns into form 0. Comparisons and logic give 0 or 1, so an expression like n != 1 serves
// directly as a form index.
unsigned long eval(const Node& e, unsigned long n) {
    switch (e.kind) {
        case Node::N:
            return n;
        case Node::Number:
            return e.value;
        case Node::Not:
            return !eval(*e.a, n);
        case Node::Choice:
            return eval(*e.a, n) ? eval(*e.b, n) : eval(*e.c, n);
        case Node::Binary:
            break;
    }
    const unsigned long a = eval(*e.a, n);
    // Both sides of && and || are plain values: no side effects to skip.
    const unsigned long b = eval(*e.b, n);
    switch (e.op) {
        case '*': return a * b;
        // A division by zero reads as 0 rather than stopping the game.
        case '/': return b ? a / b : 0;
        case '%': return b ? a % b : 0;
        case '+': return a + b;
        case '-': return a - b;
        case '<': return a < b;
        case '>': return a > b;
        case 'l': return a <= b;
        case 'g': return a >= b;
        case '=': return a == b;
        case '!': return a != b;
        case '&': return a && b;
        case '|': return a || b;
        default: return 0;
    }
}

// The value of `key=` in a header line, up to its ';'.
std::optional<std::string_view> field(std::string_view line, std::string_view key) {
    for (size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        // Skips a match inside a longer word: looking for plural in "nplurals=2; plural=(n != 1);"
        // passes over nplurals and returns (n != 1).
        if (at > 0 && std::isalnum(static_cast<unsigned char>(line[at - 1]))) continue;
        size_t v = at + key.size();
        while (v < line.size() && line[v] == ' ') ++v;
        if (v >= line.size() || line[v] != '=') continue;
        const size_t end = line.find(';', v);
        return line.substr(v + 1, end == std::string_view::npos ? std::string_view::npos : end - v - 1);
    }
    return std::nullopt;
}

}  // namespace

// The English rule: 1 takes form 0 and other counts, 0 included, take form 1.
PluralRule::PluralRule() : root_(Parser("n != 1").whole()) {}

std::optional<PluralRule> PluralRule::parse(int forms, std::string_view expression) {
    if (forms < 1 || forms > 16) return std::nullopt;
    NodePtr root = Parser(expression).whole();
    if (!root) return std::nullopt;
    PluralRule r;
    r.forms_ = forms;
    r.root_ = std::move(root);
    return r;
}

std::optional<PluralRule> PluralRule::fromHeader(std::string_view header) {
    for (size_t start = 0; start < header.size();) {
        size_t end = header.find('\n', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view line = header.substr(start, end - start);
        // Moves past the newline now, so that the continue below cannot loop on the same line.
        start = end + 1;
        if (line.substr(0, 13) != "Plural-Forms:") continue;
        const auto count = field(line, "nplurals"), expr = field(line, "plural");
        if (!count || !expr) return std::nullopt;
        int forms = 0;
        std::string_view digits = *count;
        while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
        // from_chars does not skip blanks, hence the trimming above. Whatever follows the digits
        // is ignored.
        const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), forms);
        if (ec != std::errc()) return std::nullopt;
        // The first Plural-Forms line decides, even when it is bad; later ones are not tried.
        return parse(forms, *expr);
    }
    return std::nullopt;
}

// With two forms and the rule n%10==1 && n%100!=11 ? 0 : 1, 21 takes form 0 because 21%10 is 1 and
// 21%100 is 21, while 11 takes form 1.
unsigned long PluralRule::index(unsigned long n) const {
    const unsigned long i = root_ ? eval(*root_, n) : (n != 1);
    // A form the catalogue does not have reads as the first, as gettext does.
    return i < static_cast<unsigned long>(forms_) ? i : 0;
}

}  // namespace duolink::i18n
