/*
 * Scans the token trees of a source file for `derive(Error)` and turns the structs, enums and
 * unions that carry it into findings holding the declaration as the derive receives it. `Finder`
 * reads plain item lists, the file and its inline modules, with `read_items`, and looks through
 * other tokens with `search`, which starts reading an item only when a derive attribute marks one.
 * Both rely on `read_item` to find where an item begins and ends, and on `take` to decide what it
 * yields. Derives inside macro calls become notes, and unreadable items become errors without
 * ending the scan.
 */
#include "find_derives.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "parse/cursor.h"
#include "tree_list.h"

namespace brevane {

namespace {

// Cannot be a valid index, so it marks "no group" in `Item::group` and in the result of
// `macro_group`.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Goes by spelling alone, with no name resolution. The spaces around `::` are the ones `to_string`
// prints between tokens, so these literals depend on its format.
bool path_is_error_derive(TokenRange path) {
    const TextBuffer text = to_string(path);
    return text == "Error" || text == "brevane :: Error" || text == ":: brevane :: Error";
}

// `tokens` split at its top-level commas.
std::vector<TokenStream> split_commas(TokenRange tokens) {
    // One part exists from the start, so `back()` is valid for the first tree. It also means that
    // empty input gives one empty part, and `a, b,` gives three, the last one empty. A group is a
    // single tree, so commas inside it do not split.
    std::vector<TokenStream> parts(1);
    for (const TokenTree& tree : tokens) {
        if (tree.is_punct(',')) {
            parts.emplace_back();
        } else {
            parts.back().push_back(tree);
        }
    }
    return parts;
}

// The arguments of `name(...)` when `content` (an attribute's, inside its
// brackets) is that, else null.
const TokenTree* arguments_of(TokenRange content, std::string_view name) {
    const TreeList trees(content);
    if (trees.size() == 2 && trees[0].is_ident(name) && trees[1].is_group(Delimiter::Parenthesis)) {
        // The pointer outlives the local `trees`, so indexing must refer to the trees of `content`
        // itself, and the result is good only as long as those are.
        return &trees[1];
    }
    return nullptr;
}

// Whether an attribute is a derive, or a `cfg_attr` holding one; `error` is
// set when the derive lists `Error`.
bool holds_derive(TokenRange content, bool& error) {
    if (const TokenTree* paths = arguments_of(content, "derive")) {
        for (const TokenStream& path : split_commas(paths->contents())) {
            // The flag is only ever raised: in `derive(Error, Debug)` the second path must not
            // undo the first.
            error = error || path_is_error_derive(path);
        }
        return true;
    }
    bool derive = false;
    if (const TokenTree* arguments = arguments_of(content, "cfg_attr")) {
        std::vector<TokenStream> parts = split_commas(arguments->contents());
        // Part 0 is the `cfg` predicate. It is not evaluated, so a derive counts whether or not
        // the condition would hold.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            // The call stands left of `||` so that it runs for every part. The other way round,
            // `cfg_attr(x, derive(Debug), derive(Error))` would stop at the first derive and miss
            // `Error`.
            derive = holds_derive(parts[i], error) || derive;
        }
    }
    return derive;
}

bool is_outer_attribute(const TreeList& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct('#') && s[i + 1].is_group(Delimiter::Bracket);
}

bool is_inner_attribute(const TreeList& s, std::size_t i) {
    return i + 2 < s.size() && s[i].is_punct('#') && s[i + 1].is_punct('!') &&
           s[i + 2].is_group(Delimiter::Bracket);
}

// The order of the operands matters: the bounds are checked before `s[i + 1]` is read, and `error`
// has its value only after `holds_derive` has run.
bool derives_error_at(const TreeList& s, std::size_t i) {
    bool error = false;
    return is_outer_attribute(s, i) && holds_derive(s[i + 1].contents(), error) && error;
}

// Appends the attribute `#[content]` as the derive receives it: a derive is
// dropped, a `cfg_attr` holding one stands for its attributes.
void keep_attribute(const TokenTree& hash, const TokenTree& brackets, bool& derives_error, TokenStream& out) {
    const TokenRange content = brackets.contents();
    bool error = false;
    // Without a derive in it the attribute passes through unchanged, and that includes a
    // `cfg_attr`, condition and all.
    if (!holds_derive(content, error)) {
        out.push_back(hash);
        out.push_back(brackets);
        return;
    }
    derives_error = derives_error || error;
    // A plain `derive` has no such arguments, so nothing is appended for it. For `#[cfg_attr(x,
    // derive(Error), repr(C))]` the predicate `x` is skipped, the recursive call drops
    // `derive(Error)`, and `#[repr(C)]` is appended.
    if (const TokenTree* arguments = arguments_of(content, "cfg_attr")) {
        std::vector<TokenStream> parts = split_commas(arguments->contents());
        for (std::size_t i = 1; i < parts.size(); ++i) {
            // A trailing comma leaves an empty part, which would otherwise come out as `#[]`.
            if (!parts[i].empty()) {
                TokenStream group;
                // Each part is put back in brackets so that the recursion sees an ordinary
                // attribute, nested `cfg_attr` included. It keeps the span of the brackets it came
                // from.
                group.push_group(Delimiter::Bracket, brackets.span, parts[i]);
                keep_attribute(hash, group.front(), derives_error, out);
            }
        }
    }
}

// False past the end of the list, so callers may ask about `i + 1` without a check of their own.
bool is_word(const TreeList& s, std::size_t i, std::string_view word) {
    return i < s.size() && s[i].is_ident(word);
}

// Words that may come before `fn` (and `unsafe` before `impl`, `trait`,
// `extern`, `auto` before `trait`).
bool is_qualifier(const TreeList& s, std::size_t i) {
    // These words count only when another identifier follows, which leaves `unsafe { … }` or a
    // macro named `default!` alone.
    for (std::string_view word : {"async", "unsafe", "safe", "default", "auto"}) {
        if (is_word(s, i, word) && i + 1 < s.size() && s[i + 1].is_ident()) {
            return true;
        }
    }
    // `const fn`, `const unsafe fn`; not the item `const X: T = …;`.
    if (is_word(s, i, "const")) {
        for (std::string_view word : {"fn", "async", "unsafe", "extern"}) {
            if (is_word(s, i + 1, word)) {
                return true;
            }
        }
    }
    return false;
}

// The positions are indices into the list given to `read_item`, not offsets from the item's start,
// so an `Item` means something only together with that list.
struct Item {
    enum class Kind { Type, Module, Macro, Other };

    Kind kind = Kind::Other;
    // After the outer attributes.
    std::size_t body = 0;
    // One past the last token.
    std::size_t end = 0;
    // Module: its brace group; Macro: the group of its tokens.
    std::size_t group = npos;
    // Set when the item cannot be read: what is wrong, at `error_at`.
    std::string error;
    // Meaningful only when `error` is not empty.
    std::size_t error_at = 0;
};

// Findings are appended as the walk meets them, so a type comes before those nested in its own
// tokens.
class Finder {
 public:
    std::vector<Finding> findings;

    void read_items(const TreeList& s) {
        std::size_t i = 0;
        while (i < s.size()) {
            if (is_inner_attribute(s, i)) {
                i += 3;
                continue;
            }
            Item item = read_item(s, i);
            if (!item.error.empty()) {
                report(Finding::Kind::Error, s[item.error_at].span, item.error);
                // `body` is set before `read_item` can fail, so recovery starts behind the
                // attributes. Either branch moves `i` forward, which is what ends the loop.
                i = recover(s, item.body);
                continue;
            }
            take(s, i, item);
            i = item.end;
        }
    }

 private:
    void report(Finding::Kind kind, Span at, std::string message) {
        Finding finding;
        finding.kind = kind;
        finding.at = at;
        finding.message = std::move(message);
        findings.push_back(std::move(finding));
    }

    // After an item that cannot be read: past its first top-level `;` or
    // brace group, so that the items after it are still found.
    static std::size_t recover(const TreeList& s, std::size_t from) {
        for (std::size_t i = from; i < s.size(); ++i) {
            if (s[i].is_punct(';') || s[i].is_group(Delimiter::Brace)) {
                return i + 1;
            }
        }
        return s.size();
    }

    // The item that starts at `i`, its outer attributes first.
    static Item read_item(const TreeList& s, std::size_t i) {
        Item item;
        std::size_t j = i;
        while (is_outer_attribute(s, j)) {
            j += 2;
        }
        item.body = j;
        // Attributes with nothing after them: the error points at the first one, since `j` is no
        // longer an index into the list.
        if (j == s.size()) {
            return fail(item, i, "expected an item after the attributes");
        }
        if (is_word(s, j, "pub")) {
            // `pub(crate)` is two trees, the word and its parenthesis group; a bare `pub` is one.
            j += j + 1 < s.size() && s[j + 1].is_group(Delimiter::Parenthesis) ? 2 : 1;
        }
        if (std::size_t end = macro_call_end(s, j, item); end != 0) {
            item.kind = Item::Kind::Macro;
            item.end = end;
            return item;
        }
        while (is_qualifier(s, j)) {
            ++j;
        }
        if (is_word(s, j, "extern")) {
            return read_extern(s, j, item);
        }
        // `union` is a keyword only in this position, so it needs a name after it to count as a
        // type.
        if (is_word(s, j, "struct") || is_word(s, j, "enum") ||
            (is_word(s, j, "union") && j + 1 < s.size() && s[j + 1].is_ident())) {
            item.kind = Item::Kind::Type;
            return end_at_body(s, j, item);
        }
        if (is_word(s, j, "mod")) {
            // Only a module with its body here has items to read. `mod x;` stays `Kind::Other` and
            // ends at its semicolon.
            if (j + 2 < s.size() && s[j + 1].is_ident() && s[j + 2].is_group(Delimiter::Brace)) {
                item.kind = Item::Kind::Module;
                item.group = j + 2;
                item.end = j + 3;
                return item;
            }
            return end_at_semicolon(s, j, item);
        }
        for (std::string_view word : {"fn", "impl", "trait", "macro"}) {
            if (is_word(s, j, word)) {
                return end_at_body(s, j, item);
            }
        }
        for (std::string_view word : {"use", "const", "static", "type"}) {
            if (is_word(s, j, word)) {
                return end_at_semicolon(s, j, item);
            }
        }
        return fail(item, j, "expected an item, found `" + std::string(to_string(s[j]).view()) + "`");
    }

    // `extern crate x;`, `extern "C" { … }`, `extern "C" fn …`.
    static Item read_extern(const TreeList& s, std::size_t j, Item& item) {
        std::size_t k = j + 1;
        // The ABI string is optional: `extern { … }` and `extern fn` are read too.
        if (k < s.size() && s[k].is_literal()) {
            ++k;
        }
        if (k < s.size() && s[k].is_group(Delimiter::Brace)) {
            item.end = k + 1;
            return item;
        }
        if (is_word(s, k, "crate")) {
            return end_at_semicolon(s, j, item);
        }
        while (is_qualifier(s, k)) {
            ++k;
        }
        if (is_word(s, k, "fn")) {
            return end_at_body(s, k, item);
        }
        return fail(item, j, "expected an item, found `extern`");
    }

    // `path! (…);`, `path! { … }`, `macro_rules! name { … }`: one past its
    // end, or 0 when the item at `j` is no macro call.
    static std::size_t macro_call_end(const TreeList& s, std::size_t j, Item& item) {
        std::size_t k = j;
        // Steps over one `name::` at a time, three trees each, as `::` is two puncts with the
        // first one joint. For `a::b!(…)` it runs once and leaves `k` on `b`.
        while (k + 1 < s.size() && s[k].is_ident() && s[k + 1].is_punct(':') && s[k + 1].joint() &&
               k + 2 < s.size() && s[k + 2].is_punct(':')) {
            k += 3;
        }
        if (k + 1 >= s.size() || !s[k].is_ident() || !s[k + 1].is_punct('!')) {
            // 0 is free to mean "no call": a call has at least a name, `!` and a group, so a real
            // end is 3 or more. `item` has not been changed at this point.
            return 0;
        }
        k += 2;
        if (k < s.size() && s[k].is_ident()) {
            ++k;
        }
        if (k >= s.size() || !s[k].is_group()) {
            return 0;
        }
        item.group = k;
        if (s[k].is_group(Delimiter::Brace)) {
            return k + 1;
        }
        // A `;` after `(…)` or `[…]` belongs to the call. Left behind, it would be read as the
        // start of the next item and reported as an error.
        return k + 1 < s.size() && s[k + 1].is_punct(';') ? k + 2 : k + 1;
    }

    static Item end_at_semicolon(const TreeList& s, std::size_t j, Item& item) {
        // In `const X: [u8; 4] = …;` the inner `;` is within a bracket group, a single tree here,
        // so only the closing one is seen.
        for (std::size_t k = j; k < s.size(); ++k) {
            if (s[k].is_punct(';')) {
                item.end = k + 1;
                return item;
            }
        }
        return fail(item, j, "this item does not end: no `;` closes it");
    }

    // The first `;` or brace group outside angle brackets: braces inside
    // generic arguments (`Foo<{ N }>`) are const expressions.
    static Item end_at_body(const TreeList& s, std::size_t j, Item& item) {
        // Open `<` so far. In `impl A<{ N }> for B { … }` the count is 1 at `{ N }`, so that group
        // is passed over; `>` brings it back to 0 and the next brace group ends the item.
        std::size_t angles = 0;
        for (std::size_t k = j; k < s.size(); ++k) {
            const TokenTree& t = s[k];
            // The `>` of `->` or `=>` closes nothing. In `fn f<F: Fn() -> u8>() { … }` counting it
            // would bring `angles` to 0 too early.
            bool arrow = k > j && (s[k - 1].is_punct('-') || s[k - 1].is_punct('=')) && s[k - 1].joint();
            if (t.is_punct('<')) {
                // An unmatched `>` must not take the unsigned count below 0, where it would wrap
                // and no body would be found.
                ++angles;
            } else if (t.is_punct('>') && !arrow && angles > 0) {
                --angles;
            } else if (angles == 0 && (t.is_punct(';') || t.is_group(Delimiter::Brace))) {
                item.end = k + 1;
                return item;
            }
        }
        return fail(item, j, "this item does not end: no `;` or `{ … }` closes it");
    }

    static Item fail(Item& item, std::size_t at, std::string message) {
        item.error = std::move(message);
        item.error_at = at;
        return item;
    }

    // What an item read in a list (or found by its derive) yields.
    void take(const TreeList& s, std::size_t start, const Item& item) {
        bool derives_error = false;
        TokenStream declaration;
        // Outer attributes are two trees each, `#` and its brackets, and `read_item` put `body`
        // right after the last of them.
        for (std::size_t k = start; k < item.body; k += 2) {
            keep_attribute(s[k], s[k + 1], derives_error, declaration);
        }
        switch (item.kind) {
            case Item::Kind::Type:
                if (derives_error) {
                    Finding finding;
                    finding.at = s[start].span;
                    for (std::size_t k = item.body; k < item.end; ++k) {
                        declaration.push_back(s[k]);
                    }
                    finding.declaration = std::move(declaration);
                    findings.push_back(std::move(finding));
                }
                // Done with or without the derive, as array lengths and discriminants can hold
                // blocks with items of their own. Starting at `body` keeps the attributes just
                // handled from being found again.
                search(s, item.body, item.end);
                return;
            case Item::Kind::Module:
                // A module's contents are a plain item list again, so they get the strict reading
                // rather than `search`.
                read_items(TreeList(s[item.group].contents()));
                return;
            case Item::Kind::Macro:
                break;
            case Item::Kind::Other:
                search(s, item.body, item.end);
                break;
        }
        if (derives_error) {
            report(Finding::Kind::Error, s[start].span,
                   "`derive(Error)` may only be applied to a struct, enum or union");
        }
        if (item.kind == Item::Kind::Macro) {
            note_in_macro(TreeList(s[item.group].contents()));
        }
    }

    // Where items are not listed (bodies, initialisers, types' fields): a
    // derive is found by its attribute, and its item read from the first
    // attribute before it.
    void search(const TreeList& s, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (derives_error_at(s, k)) {
                std::size_t start = k;
                // Collects the attributes written before the derive, so that they reach the
                // declaration. With `#[a] #[derive(Error)] struct S;` the derive is at 2 and
                // `start` goes back to 0. The bound keeps it within the range and `start - 2` from
                // wrapping.
                while (start >= from + 2 && is_outer_attribute(s, start - 2)) {
                    start -= 2;
                }
                Item item = read_item(s, start);
                if (!item.error.empty()) {
                    report(Finding::Kind::Error, s[item.error_at].span, item.error);
                    // With the loop's own step this passes both trees of the attribute, and the
                    // search goes on with the tokens behind it.
                    ++k;
                    continue;
                }
                take(s, start, item);
                // The loop's `++k` then lands on `item.end`. `take` has already searched the item,
                // so going through it again would report its contents twice.
                k = item.end - 1;
            } else if (std::size_t group = macro_group(s, k, to); group != npos) {
                // Jumps onto the group, so that the loop does not also search it as ordinary code.
                k = group;
                note_in_macro(TreeList(s[k].contents()));
            } else if (s[k].is_group()) {
                const TreeList inner(s[k].contents());
                search(inner, 0, inner.size());
            }
        }
    }

    // The group of the macro call whose `!` is at `k` (`name!(…)`,
    // `macro_rules! name { … }`), or npos: `if !x { … }` is no call.
    static std::size_t macro_group(const TreeList& s, std::size_t k, std::size_t to) {
        // The identifier before `!` tells a call from a negation: in `return !(a)` the word is
        // reserved. In `a != (b)` a `=` follows the `!` instead of a group, so the tests below
        // find no call.
        if (!s[k].is_punct('!') || k == 0 || !s[k - 1].is_ident() || is_reserved_word(s[k - 1].text)) {
            return npos;
        }
        if (k + 1 < to && s[k + 1].is_group()) {
            return k + 1;
        }
        if (s[k - 1].is_ident("macro_rules") && k + 2 < to && s[k + 1].is_ident() && s[k + 2].is_group()) {
            return k + 2;
        }
        return npos;
    }

    void note_in_macro(const TreeList& s) {
        // Looks only for the attribute and never reads the item after it, since a macro's tokens
        // need not form items.
        for (std::size_t k = 0; k < s.size(); ++k) {
            if (derives_error_at(s, k)) {
                report(Finding::Kind::Note, s[k].span,
                       "`derive(Error)` in a macro's body is expanded where the macro is used, not here");
            } else if (s[k].is_group()) {
                note_in_macro(TreeList(s[k].contents()));
            }
        }
    }
};

}  // namespace

std::vector<Finding> find_derives(TokenRange file) {
    Finder finder;
    finder.read_items(TreeList(file));
    // A member is not moved implicitly on return, so without `std::move` the whole vector would be
    // copied.
    return std::move(finder.findings);
}

}  // namespace brevane
