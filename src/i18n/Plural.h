#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace duolink::i18n {

// A catalogue's rule for which plural form a count takes, read from its
// `Plural-Forms: nplurals=N; plural=EXPR;` header line. EXPR is gettext's C
// subset: n, numbers, ! * / % + - < > <= >= == != && || ?: and brackets.
class PluralRule {
public:
    // English and most of Europe: one, and everything else.
    PluralRule();
    // The rule in a catalogue's header, or nothing when it has none or it
    // does not read as one.
    static std::optional<PluralRule> fromHeader(std::string_view header);
    static std::optional<PluralRule> parse(int forms, std::string_view expression);

    int forms() const { return forms_; }
    // The form `n` takes, always below forms().
    unsigned long index(unsigned long n) const;

    struct Node;

private:
    int forms_ = 2;
    std::shared_ptr<const Node> root_;
};

}  // namespace duolink::i18n
