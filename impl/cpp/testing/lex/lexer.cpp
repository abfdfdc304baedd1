/*
 * Turns Rust source text into one flat token stream and records where the tokens came from. Both
 * lex overloads build a Spans, which either repeats one fixed span or registers ranges in a
 * SourceMap, and hand it to a Lexer that is run once. The lexer dispatches on the byte at pos_; a
 * handler pushes its trees and moves pos_ past what it consumed, or returns an error that ends the
 * run. Open groups wait on an explicit stack for their closing delimiter. UTF-8 is validated
 * before the first step, so the handlers work on well-formed characters.
 */
#include "lex/lexer.h"

#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "lex/literal_scanner.h"
#include "tokens/chars.h"
#include "tokens/token_pool.h"

namespace brevane {

// Slot 0 is a filler for the call site, so the first id handed out by add is 1.
SourceMap::SourceMap() : ranges_(1) {}

// The id of a range is its index, that is, the size before the push. With the size at the largest
// Span value that last id still fits; one more would not, hence the throw.
Span SourceMap::add(SourceRange range) {
    if (ranges_.size() > std::numeric_limits<Span>::max()) {
        throw InternalError("SourceMap: span ids exhausted");
    }
    ranges_.push_back(range);
    return static_cast<Span>(ranges_.size() - 1);
}

// The result points into the vector, so a later add may leave it dangling; use it before lexing
// more text into this map.
const SourceRange* SourceMap::find(Span span) const {
    if (span == call_site_span || span >= ranges_.size()) {
        return nullptr;
    }
    return &ranges_[span];
}

namespace {

// The single quote is absent, so a character before a lifetime is Alone: in `&'a` the `&` is not
// joined to the quote, which quote() emits itself.
constexpr std::string_view punctuation = "~!@#$%^&*-=+|;:,./<>?";

struct DelimiterChars {
    char open;
    char close;
    Delimiter delimiter;
};

constexpr DelimiterChars delimiters[] = {
    {'(', ')', Delimiter::Parenthesis},
    {'[', ']', Delimiter::Bracket},
    {'{', '}', Delimiter::Brace},
};

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_ascii_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// Membership in `punctuation` by byte, built once from it.
struct PunctTable {
    bool member[256] = {};
    constexpr PunctTable() {
        for (char c : punctuation) {
            member[static_cast<unsigned char>(c)] = true;
        }
    }
};
constexpr PunctTable punct_table;

bool is_punct_char(unsigned char c) {
    return punct_table.member[c];
}

// CRLF reads as LF, as in rustc's normalised source.
std::string without_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

std::string doc_literal(std::string_view content) {
    // rustc escapes doc text character by character, single quotes included.
    return std::string(make_string_literal(without_crlf(content), true).view());
}

std::string describe_char(std::string_view text, std::size_t at) {
    auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
        return std::string(1, static_cast<char>(c));
    }
    if (c >= 0x80) {
        std::size_t length = multibyte_length(text, at);
        return std::string(text.substr(at, length == 0 ? 1 : length));
    }
    constexpr char hex[] = "0123456789abcdef";
    std::string out = "\\u{";
    if (c >= 16) {
        out += hex[c >> 4];
    }
    out += hex[c & 15];
    return out + "}";
}

// Lines and columns of byte offsets. Tokens are located in source order, so
// the tracker walks forward; only an error may send it back to the start.
class LocationTracker {
 public:
    explicit LocationTracker(std::string_view source) : source_(source) {}

    // Resumes from the last offset asked for, so increasing offsets cost one walk over the source
    // in total. An offset beyond the end stops at the end.
    SourceLocation locate(std::size_t offset) {
        if (offset < offset_) {
            offset_ = 0;
            location_ = SourceLocation{1, 1};
        }
        for (; offset_ < offset && offset_ < source_.size(); ++offset_) {
            auto c = static_cast<unsigned char>(source_[offset_]);
            if (c == '\n') {
                ++location_.line;
                location_.column = 1;
            } else if ((c & 0xC0) != 0x80) {
                // UTF-8 continuation bytes (10xxxxxx) add nothing, so the two bytes C3 A9 of `é`
                // move the column by one.
                ++location_.column;
            }
        }
        return location_;
    }

 private:
    std::string_view source_;
    std::size_t offset_ = 0;
    SourceLocation location_{1, 1};
};

// Where tokens get their spans: one fixed span (nothing to track), or ranges
// of source locations recorded in a map. One class rather than a template
// parameter, so the lexer is compiled once.
class Spans {
 public:
    using Mark = SourceLocation;
    explicit Spans(Span fixed) : tracker_(std::string_view()), fixed_(fixed) {}
    Spans(std::string_view source, SourceMap& map) : tracker_(source), map_(&map) {}
    Mark mark(std::size_t offset) { return map_ != nullptr ? tracker_.locate(offset) : Mark{}; }
    // Takes a mark rather than an offset for the start, so a group that closes long after it
    // opened does not send the tracker back to the beginning of the source.
    Span range(Mark start, std::size_t end) {
        return map_ != nullptr ? map_->add(SourceRange{start, tracker_.locate(end)}) : fixed_;
    }
    Span at(std::size_t begin, std::size_t end) { return map_ != nullptr ? range(mark(begin), end) : fixed_; }

 private:
    LocationTracker tracker_;
    SourceMap* map_ = nullptr;
    Span fixed_ = call_site_span;
};

// One pass over the source with an explicit stack of open groups, so that
// nesting depth never becomes recursion depth. Every tree is written into the
// one flat stream in source order; a group's entry is written when it opens
// and gets its extent and span when it closes.
class Lexer {
 public:
    Lexer(std::string_view source, Spans& spans) : src_(source), spans_(spans) {}

    Result<TokenStream> run();

 private:
    struct Frame {
        // The group's entry in the stream.
        std::size_t group;
        Delimiter delimiter;
        std::size_t open;
        Spans::Mark mark;
    };

    // The -1 past the end differs from every byte value, a NUL included, so lookahead needs no
    // bounds checks of its own.
    int at(std::size_t i) const { return i < src_.size() ? static_cast<unsigned char>(src_[i]) : -1; }
    Error error(std::size_t begin, std::size_t end, std::string message) {
        return Error::at(spans_.at(begin, end), std::move(message));
    }
    void push(const TokenTree& tree) { pending_.push_back(tree); }

    Status step();
    Status line_comment();
    Status block_comment();
    Status doc_comment(std::string_view content, bool inner, std::size_t begin, std::size_t end);
    Status open_group(Delimiter delimiter);
    Status close_group(Delimiter delimiter);
    Status word();
    Status raw_identifier();
    Status quote();
    Status literal();
    void punct();

    std::string_view src_;
    Spans& spans_;
    std::size_t pos_ = 0;
    std::vector<Frame> frames_;
    TokenStream pending_;
};

Result<TokenStream> Lexer::run() {
    // Lines and columns are 32-bit: the longest accepted source has 2^32 - 2 bytes, so a column
    // reaches at most 2^32 - 1.
    if (src_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return error(0, 0, "source text too large");
    }
    std::size_t valid = valid_utf8_length(src_);
    if (valid != src_.size()) {
        return error(valid, valid + 1, "invalid UTF-8 in source text");
    }
    if (src_.substr(0, byte_order_mark.size()) == byte_order_mark) {
        pos_ = byte_order_mark.size();
    }
    // About one tree per three bytes of template text; capped for big files.
    pending_.reserve(src_.size() < 12000 ? src_.size() / 3 + 8 : 4008);
    // A bottom frame that stands for the file itself and is not popped by close_group, so back()
    // is valid and the number of open groups is frames_.size() - 1.
    frames_.push_back(Frame{0, Delimiter::None, 0, spans_.mark(pos_)});
    // The loop ends because each step moves pos_ forward or returns an error; a new branch in step
    // must do the same.
    while (pos_ < src_.size()) {
        BREVANE_TRY(step());
    }
    if (frames_.size() > 1) {
        // The innermost open group is the one reported: for `(a [b` that is the `[`.
        const Frame& open = frames_.back();
        return error(open.open, open.open + 1,
                     "unclosed delimiter: `" + std::string(open_text(open.delimiter)) + "`");
    }
    return std::move(pending_);
}

// Expects pos_ to be inside the source. Comments are tested before punctuation, since `/` is also
// a punctuation character and would otherwise be taken as a token.
Status Lexer::step() {
    auto c = static_cast<unsigned char>(src_[pos_]);
    if (is_ascii_space(c)) {
        while (pos_ < src_.size() && is_ascii_space(static_cast<unsigned char>(src_[pos_]))) {
            ++pos_;
        }
        return success();
    }
    if (c == '/' && at(pos_ + 1) == '/') {
        return line_comment();
    }
    if (c == '/' && at(pos_ + 1) == '*') {
        return block_comment();
    }
    for (const DelimiterChars& d : delimiters) {
        if (c == d.open) {
            return open_group(d.delimiter);
        }
        if (c == d.close) {
            return close_group(d.delimiter);
        }
    }
    if (c == '"' || is_ascii_digit_byte(c)) {
        return literal();
    }
    if (c == '\'') {
        return quote();
    }
    if (is_punct_char(c)) {
        punct();
        return success();
    }
    if (std::size_t space = c >= 0x80 ? unicode_space_length(src_, pos_) : 0; space != 0) {
        pos_ += space;
        return success();
    }
    if (is_identifier_start(src_, pos_)) {
        return word();
    }
    return error(pos_, pos_ + 1, "unknown start of token: " + describe_char(src_, pos_));
}

// `///` starts an outer doc comment and `//!` an inner one, while `//` and `////` are dropped. The
// line break is left for step to skip as whitespace.
Status Lexer::line_comment() {
    std::size_t begin = pos_;
    std::size_t eol = src_.find('\n', begin);
    eol = eol == std::string_view::npos ? src_.size() : eol;
    pos_ = eol;
    bool outer = at(begin + 2) == '/' && at(begin + 3) != '/';
    bool inner = at(begin + 2) == '!';
    if (!outer && !inner) {
        return success();
    }
    std::string_view content = src_.substr(begin + 3, eol - begin - 3);
    // A CR before the LF belongs to the line break; left in place it would be reported as bare
    // below.
    if (!content.empty() && content.back() == '\r') {
        content.remove_suffix(1);
    }
    if (std::size_t cr = content.find('\r'); cr != std::string_view::npos) {
        return error(begin + 3 + cr, begin + 4 + cr, "bare CR not allowed in doc-comment");
    }
    return doc_comment(content, inner, begin, eol);
}

Status Lexer::block_comment() {
    std::size_t begin = pos_;
    bool outer = at(begin + 2) == '*' && at(begin + 3) != '*' && at(begin + 3) != '/';
    bool inner = at(begin + 2) == '!';
    std::size_t depth = 1;
    std::size_t i = begin + 2;
    while (i < src_.size() && depth > 0) {
        if (src_[i] == '/' && at(i + 1) == '*') {
            ++depth;
            i += 2;
        } else if (src_[i] == '*' && at(i + 1) == '/') {
            --depth;
            i += 2;
        } else {
            ++i;
        }
    }
    if (depth > 0) {
        return error(begin, begin + 2,
                     outer || inner ? "unterminated block doc-comment" : "unterminated block comment");
    }
    pos_ = i;
    if (!outer && !inner) {
        return success();
    }
    std::string_view content = src_.substr(begin + 3, i - 2 - (begin + 3));
    for (std::size_t k = 0; k < content.size(); ++k) {
        if (content[k] == '\r' && (k + 1 == content.size() || content[k + 1] != '\n')) {
            return error(begin + 3 + k, begin + 4 + k, "bare CR not allowed in block doc-comment");
        }
    }
    return doc_comment(content, inner, begin, i);
}

// Emits the trees of `#[doc = "..."]`, with a `!` after the `#` when inner. The bracket group adds
// a level, so it is held to the same depth limit as open_group, but it opens and closes here
// without a frame.
Status Lexer::doc_comment(std::string_view content, bool inner, std::size_t begin, std::size_t end) {
    if (frames_.size() > max_nesting_depth) {
        return error(begin, end, "too deeply nested: a doc comment here exceeds the nesting limit");
    }
    Span span = spans_.at(begin, end);
    push(TokenTree::make_punct('#', Spacing::Alone, span));
    if (inner) {
        push(TokenTree::make_punct('!', Spacing::Alone, span));
    }
    std::size_t group = pending_.open_group(Delimiter::Bracket, span);
    push(TokenTree::make_ident("doc", span));
    push(TokenTree::make_punct('=', Spacing::Alone, span));
    push(TokenTree::make_literal(doc_literal(content), span));
    pending_.close_group(group);
    return success();
}

// frames_ includes the bottom frame, so this test lets max_nesting_depth groups be open at once
// and refuses the next one.
Status Lexer::open_group(Delimiter delimiter) {
    if (frames_.size() > max_nesting_depth) {
        return error(
            pos_, pos_ + 1,
            "too deeply nested: more than " + std::to_string(max_nesting_depth) + " nested delimiters");
    }
    // The span covers the closing delimiter: it is set when the group closes.
    frames_.push_back(
        Frame{pending_.open_group(delimiter, call_site_span), delimiter, pos_, spans_.mark(pos_)});
    ++pos_;
    return success();
}

Status Lexer::close_group(Delimiter delimiter) {
    std::string close(close_text(delimiter));
    if (frames_.size() == 1) {
        return error(pos_, pos_ + 1, "unexpected closing delimiter: `" + close + "`");
    }
    if (frames_.back().delimiter != delimiter) {
        return error(pos_, pos_ + 1,
                     "mismatched closing delimiter: `" + close + "` for `" +
                         std::string(open_text(frames_.back().delimiter)) + "`");
    }
    Frame frame = frames_.back();
    frames_.pop_back();
    // The group is found by its index, which holds while the stream grows. With a map its span is
    // registered now, after those of its contents, so ids do not follow the order in which groups
    // open.
    pending_.entries()[frame.group].span = spans_.range(frame.mark, pos_ + 1);
    pending_.close_group(frame.group);
    ++pos_;
    return success();
}

// The next character decides the spacing: in `+=` the `+` is Joint, in `+//` and at the end of the
// source it is Alone, and in `+/b` it is Joint, since a single `/` starts no comment.
void Lexer::punct() {
    int next = at(pos_ + 1);
    bool comment = next == '/' && (at(pos_ + 2) == '/' || at(pos_ + 2) == '*');
    bool joint = next >= 0 && is_punct_char(static_cast<unsigned char>(next)) && !comment;
    push(TokenTree::make_punct(src_[pos_], joint ? Spacing::Joint : Spacing::Alone,
                               spans_.at(pos_, pos_ + 1)));
    ++pos_;
}

// An identifier, or a literal behind one of the prefixes `r`, `b`, `br`, `c`, `cr`.
Status Lexer::word() {
    int c = at(pos_);
    int next = at(pos_ + 1);
    bool raw_after = next == 'r' && (at(pos_ + 2) == '"' || at(pos_ + 2) == '#');
    // Tested before the literal prefixes because `r#abc` and `r#"abc"#` share their first two
    // characters; what follows the `#` decides.
    if (c == 'r' && next == '#' && is_identifier_start(src_, pos_ + 2)) {
        return raw_identifier();
    }
    if ((c == 'r' && (next == '"' || next == '#')) ||
        (c == 'b' && (next == '\'' || next == '"' || raw_after)) ||
        (c == 'c' && (next == '"' || raw_after))) {
        return literal();
    }
    std::size_t begin = pos_;
    std::size_t end = identifier_continue(src_, begin);
    push(TokenTree::make_ident(std::string(src_.substr(begin, end - begin)), spans_.at(begin, end)));
    pos_ = end;
    return success();
}

Status Lexer::raw_identifier() {
    std::size_t begin = pos_;
    std::size_t end = identifier_continue(src_, begin + 2);
    std::string_view name = src_.substr(begin + 2, end - begin - 2);
    if (!can_be_raw_identifier(name)) {
        return error(begin, end, "`" + std::string(name) + "` cannot be a raw identifier");
    }
    push(TokenTree::make_ident(std::string(src_.substr(begin, end - begin)), spans_.at(begin, end)));
    pos_ = end;
    return success();
}

// A lifetime or label (`'a`, `'_`, `'r#a`), else a character literal, decided
// as rustc does: by what follows the first character after the quote.
Status Lexer::quote() {
    std::size_t begin = pos_;
    std::size_t first = begin + 1;
    int c = at(first);
    if (c < 0) {
        return literal();
    }
    std::size_t first_length = c >= 0x80 ? multibyte_length(src_, first) : 1;
    bool digit = is_ascii_digit_byte(static_cast<unsigned char>(c));
    // `'a'`, `'1'` and `'+'` are literals, while `'ab` goes on as a lifetime. first_length is in
    // bytes, so that the closing quote of `'é'` is found too.
    if (at(first + first_length) == '\'' || (!digit && !is_identifier_start(src_, first))) {
        return literal();
    }
    std::size_t name_begin = first;
    std::size_t end = 0;
    if (c == 'r' && at(first + 1) == '#' && is_identifier_start(src_, first + 2)) {
        end = identifier_continue(src_, first + 2);
        if (at(end) == '\'') {
            return literal();
        }
        if (src_.substr(first + 2, end - first - 2) == "_") {
            return error(begin, end, "`_` cannot be a raw lifetime");
        }
    } else {
        end = identifier_continue(src_, first + first_length);
        // `'ab'` has a quote right after the name, so it goes to the scanner, which reports the
        // excess character.
        if (at(end) == '\'') {
            return literal();
        }
        if (digit) {
            return error(begin, end, "lifetimes cannot start with a number");
        }
    }
    push(TokenTree::make_punct('\'', Spacing::Joint, spans_.at(begin, first)));
    push(TokenTree::make_ident(std::string(src_.substr(name_begin, end - name_begin)),
                               spans_.at(name_begin, end)));
    pos_ = end;
    return success();
}

// Leaves the extent and the rules to scan_literal, whose 0 means failure. The problem's offset
// counts from the start of the literal and is shifted to the source here.
Status Lexer::literal() {
    std::size_t begin = pos_;
    LiteralProblem problem;
    std::size_t length = scan_literal(src_.substr(begin), &problem);
    if (length == 0) {
        std::size_t where = begin + problem.offset;
        return error(where, where + 1, std::move(problem.message));
    }
    std::string_view text = src_.substr(begin, length);
    // CRs are stripped for the stored text alone; the span and pos_ use the length in the source,
    // which may be longer.
    Text stored = text.find('\r') == std::string_view::npos ? make_text(text) : make_text(without_crlf(text));
    push(TokenTree::make_literal(stored, spans_.at(begin, begin + length)));
    pos_ = begin + length;
    return success();
}

}  // namespace

Result<TokenStream> lex(std::string_view source, Span span) {
    Spans spans(span);
    return Lexer(source, spans).run();
}

// The map may already hold ranges of earlier texts; new ids carry on from its size.
Result<TokenStream> lex(std::string_view source, SourceMap& map) {
    Spans spans(source, map);
    return Lexer(source, spans).run();
}

}  // namespace brevane
