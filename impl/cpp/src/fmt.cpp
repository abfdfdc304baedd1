// Display shorthand: `{path}`, `{0:?}` and `{r#type}` inside a format string
// name fields of the value, but the formatting macro only knows the arguments
// written after the string. Each such placeholder is turned into one naming an
// implicit argument bound to the field's local variable (`_0` for a positional
// field), and the trait the placeholder applies is recorded for bound
// inference. Every created token carries the format string's span, so the
// compiler reports problems with implicit arguments there.
#include "fmt.h"

#include <cstdint>
#include <utility>

#include "quote/quote.h"
#include "tokens/chars.h"
#include "tokens/literal.h"
#include "tokens/text_index.h"
#include "tokens/text_view.h"

namespace brevane {

namespace {

// The last character of a placeholder's format options (`:#x`) picks the
// trait; any other character, or no options, means `Display`.
constexpr std::pair<char, Trait> option_traits[] = {
    {'?', Trait::Debug},   {'o', Trait::Octal},  {'x', Trait::LowerHex}, {'X', Trait::UpperHex},
    {'p', Trait::Pointer}, {'b', Trait::Binary}, {'e', Trait::LowerExp}, {'E', Trait::UpperExp},
};

// A keyword that a field can only be named by as a raw identifier, `r#type`:
// `{type}` means that field. `gen` is reserved from the 2024 edition on.
bool is_raw_only_keyword(TextView text) {
    return text == "gen" || (is_reserved_word(text) && can_be_raw_identifier(text));
}

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_ascii_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ident_char(char c) {
    return is_ascii_alpha(c) || is_ascii_digit(c) || c == '_';
}
bool starts_with(TextView text, TextView prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

Trait trait_for_options(TextView options) {
    if (!options.empty()) {
        for (const auto& [last, trait] : option_traits) {
            if (options.back() == last) {
                return trait;
            }
        }
    }
    return Trait::Display;
}

// Whether `digits` fit 32 bits, and then their value in `out`.
bool parse_u32(TextView digits, std::uint32_t& out) {
    if (digits.empty()) {
        return false;
    }
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) {
            return false;
        }
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// What `take_ident` collected is an identifier (keywords included) or a valid
// raw identifier; `{r#}`, `{r#1x}` and `{r#self}` are not.
bool is_identifier(TextView text) {
    bool raw = starts_with(text, "r#");
    TextView name = raw ? text.substr(2) : text;
    if (name.empty() || is_ascii_digit(name.front())) {
        return false;
    }
    return !raw || can_be_raw_identifier(name);
}

class Expansion {
 public:
    Expansion(const Display& display, NodeList<Member> fields);

    // Rewrites the whole format string; false when it stopped without
    // finishing. Sets `needs_write_macro` as soon as a brace is seen.
    bool run(bool& needs_write_macro);
    void finish(Display& display);

 private:
    bool placeholder();
    bool use_member(const Member& member, const TokenTree& local);
    TokenTree argument_name(const TokenTree& local) const;
    void add_argument(const TokenTree& name, const TokenTree& local, bool as_display);
    // The field's position, or `TextIndex::npos` for none.
    std::size_t position_of(const Member& member) const;
    TokenStream arguments() const;

    NodeList<Member> fields_;
    // Field positions by identifier text and by index, built once: a format
    // string may name every one of thousands of fields. The first field wins,
    // as a scan in order would.
    TextIndex position_by_name_;
    // Unnamed fields are numbered by position; `npos` for a named field.
    Vec<std::size_t> position_by_index_;
    // Argument names bound so far, explicit or implicit.
    TextIndex named_;
    Span span_;
    TextView rest_;
    TextBuffer out_;
    TokenStream args_;
    // `name = local` for each implicit argument, in order of first use.
    TokenList implicit_args_;
    bool trailing_comma_;
    TraitUses trait_uses_;
    bool uses_as_display_ = false;
};

Expansion::Expansion(const Display& display, NodeList<Member> fields)
    : fields_(fields),
      span_(display.fmt_literal.span),
      rest_(display.fmt_value),
      args_(display.fmt_args),
      trailing_comma_(last_tree(display.fmt_args) != nullptr && last_tree(display.fmt_args)->is_punct(',')) {
    Parser input(display.fmt_args);
    for (const TokenTree& name : explicit_named_args(input)) {
        named_.insert(name.text, named_.size());
    }
    position_by_index_.assign(fields.size(), TextIndex::npos);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Member& member = fields[i];
        if (member.is_named()) {
            position_by_name_.insert(member.ident->text, i);
        } else if (member.index < fields.size() && position_by_index_[member.index] == TextIndex::npos) {
            position_by_index_[member.index] = i;
        }
    }
}

bool Expansion::run(bool& needs_write_macro) {
    while (true) {
        std::size_t open = rest_.find('{');
        if (open == TextView::npos) {
            out_ += rest_;
            rest_ = {};
            return true;
        }
        needs_write_macro = true;
        out_ += rest_.substr(0, open + 1);
        rest_.remove_prefix(open + 1);
        if (starts_with(rest_, "{")) {
            out_ += '{';
            rest_.remove_prefix(1);
            continue;
        }
        if (!placeholder()) {
            return false;
        }
    }
}

// Just after an opening `{`; false to stop without finishing.
bool Expansion::placeholder() {
    if (rest_.empty()) {
        return false;
    }
    char first = rest_.front();
    if (is_ascii_digit(first)) {
        TextView digits = take_int(rest_);
        std::uint32_t index = 0;
        if (!parse_u32(digits, index)) {
            return false;
        }
        Member member = Member::unnamed(index, span_);
        if (position_of(member) == TextIndex::npos) {
            // Refers to an explicit positional argument: left as written.
            out_ += digits;
            return true;
        }
        return use_member(member, positional_binding(index, span_));
    }
    if (is_ascii_alpha(first) || first == '_') {
        TextView text = take_ident(rest_);
        // A name that goes on with a non-ASCII letter (`{größe}`) is not the
        // ASCII run alone: left to the compiler's own capture of the name.
        bool cut_short = !rest_.empty() && static_cast<unsigned char>(rest_.front()) >= 0x80;
        if (!is_identifier(text) || cut_short) {
            out_ += text;
            return true;
        }
        TokenTree local = TokenTree::make_ident(text, span_);
        if (is_raw_only_keyword(local.text) && position_of(Member::named(local)) == TextIndex::npos) {
            // `{type}` names the field `r#type`; with no such field it is
            // left as written, for rustc to report at the format string.
            TokenTree raw = TokenTree::make_ident(concat({"r#", local.text}), span_);
            if (position_of(Member::named(raw)) == TextIndex::npos) {
                out_ += local.text;
                return true;
            }
            local = std::move(raw);
        }
        return use_member(Member::named(local), local);
    }
    // `{}`, `{:?}`, `{ x }`: the character is copied with the next piece.
    return true;
}

bool Expansion::use_member(const Member& member, const TokenTree& local) {
    const std::size_t position = position_of(member);
    if (position != TextIndex::npos) {
        std::size_t close = rest_.find('}');
        if (close == TextView::npos) {
            return false;
        }
        trait_uses_.insert(position, trait_for_options(rest_.substr(0, close)));
    }
    TokenTree name = argument_name(local);
    out_ += name.text;
    // The value of the implicit argument is the field's local binding, so it
    // takes the field's span: when the declaration comes from a
    // `macro_rules!` macro and the format string from its caller, the two
    // have different hygiene, and only the field's span resolves the binding.
    TokenTree binding = local;
    if (position != TextIndex::npos && member.is_named()) {
        binding.span = member_span(fields_[position]);
    }
    if (named_.insert(name.text, named_.size())) {
        add_argument(name, binding, position != TextIndex::npos && starts_with(rest_, "}"));
    }
    return true;
}

// `r#type` cannot name a format argument; it becomes `r_type`.
TokenTree Expansion::argument_name(const TokenTree& local) const {
    if (starts_with(local.text, "r#")) {
        return TokenTree::make_ident(concat({"r_", local.text.substr(2)}), span_);
    }
    return local;
}

void Expansion::add_argument(const TokenTree& name, const TokenTree& local, bool as_display) {
    TokenStream adapter = as_display ? quote_located(span_, ".as_display()"_template) : TokenStream{};
    uses_as_display_ = uses_as_display_ || as_display;
    implicit_args_.push_back(quote_located(span_, "#name = #local #adapter"_template,
                                           {{"name", name}, {"local", local}, {"adapter", adapter}}));
}

std::size_t Expansion::position_of(const Member& member) const {
    if (member.is_named()) {
        return position_by_name_.find(member.ident->text);
    }
    return member.index < position_by_index_.size() ? position_by_index_[member.index] : TextIndex::npos;
}

// The written arguments, then the implicit ones, with one comma between the
// two unless the written ones already end with one.
TokenStream Expansion::arguments() const {
    if (implicit_args_.empty()) {
        return args_;
    }
    TokenStream comma = trailing_comma_ ? TokenStream{} : quote_located(span_, ","_template);
    return quote_located(span_, "#written #comma #(#implicit),*"_template,
                         {{"written", args_}, {"comma", comma}, {"implicit", implicit_args_}});
}

void Expansion::finish(Display& display) {
    display.fmt_literal = TokenTree::make_literal(make_string_literal(out_), span_);
    display.fmt_value = std::move(out_);
    display.fmt_args = arguments();
    display.uses_as_display = uses_as_display_;
    display.trait_uses = std::move(trait_uses_);
}

}  // namespace

TextView take_int(TextView& rest) {
    std::size_t n = 0;
    while (n < rest.size() && is_ascii_digit(rest[n])) {
        ++n;
    }
    TextView taken = rest.substr(0, n);
    rest.remove_prefix(n);
    return taken;
}

TextView take_ident(TextView& rest) {
    std::size_t n = starts_with(rest, "r#") ? 2 : 0;
    while (n < rest.size() && is_ident_char(rest[n])) {
        ++n;
    }
    TextView taken = rest.substr(0, n);
    rest.remove_prefix(n);
    return taken;
}

void expand_shorthand(Display& display, NodeList<Member> fields) {
    if (!display.fmt_function.empty()) {
        // Each field's binding from the pattern (a reference, as the pattern
        // matches through `&self`), followed by a comma.
        display.fmt_args.clear();
        for (const Member& member : fields) {
            display.fmt_args.push_back(member.binding());
            display.fmt_args.push_back(TokenTree::make_punct(',', Spacing::Alone, call_site_span));
        }
        return;
    }
    if (display.fmt_value.view().find('}') != TextView::npos) {
        display.needs_write_macro = true;
    }
    // The working state reads `fmt_value`; the record changes only on finishing.
    Expansion expansion(display, fields);
    if (expansion.run(display.needs_write_macro)) {
        expansion.finish(display);
    }
}

}  // namespace brevane
