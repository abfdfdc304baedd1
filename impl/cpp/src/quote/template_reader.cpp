#include <cstddef>
#include <cstdint>
#include <utility>

#include "quote/template.h"
#include "tokens/result.h"
#include "tokens/text_view.h"

namespace brevane {

namespace {

// One pass over the text with a fixed stack of open groups. The tokens are
// also written to the template's own stream, groups included, so that a group
// without placeholders can be copied whole, as the call site receives it.
class TemplateReader {
 public:
    TemplateReader(TextView text, CompiledTemplate& out) : text_(text), out_(out) {}

    void run() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\n' || c == '\t') {
                ++pos_;
            } else if (c == '#') {
                hash();
            } else if (c == '(' || c == '[' || c == '{') {
                open(delimiter_of(c), false);
                ++pos_;
            } else if (c == ')' || c == ']' || c == '}') {
                close(delimiter_of(c));
            } else if (c == '\'') {
                lifetime();
            } else if (is_ident_start(c)) {
                std::size_t end = identifier_end(pos_);
                plain(TokenTree::make_ident(text_.substr(pos_, end - pos_), call_site_span));
                pos_ = end;
            } else if (c == '/' && (at(pos_ + 1) == '/' || at(pos_ + 1) == '*')) {
                fail("a comment");
            } else if (is_punct_char(c)) {
                punct();
            } else {
                fail("a character outside identifiers, lifetimes and punctuation");
            }
        }
        if (depth_ != 0) {
            fail("an unclosed delimiter");
        }
        // The stream has stopped growing: constant groups can point into it.
        // A group body's steps follow the group's, so one pass counts every
        // entry, a constant group's as its tokens were read.
        out_.name_uses.assign(out_.names.entry_count(), 0);
        for (TemplateStep& step : out_.steps) {
            switch (step.kind) {
                case TemplateStep::Kind::Tokens:
                    out_.fixed_entries += step.count;
                    break;
                case TemplateStep::Kind::Binding:
                    ++out_.name_uses[step.index];
                    break;
                case TemplateStep::Kind::Group:
                    ++out_.fixed_entries;
                    if (step.constant) {
                        step.lexed = out_.lexed.entries() + step.index;
                    }
                    break;
                case TemplateStep::Kind::Repetition:
                    out_.repeats = true;
                    break;
            }
        }
    }

 private:
    static constexpr std::size_t no_run = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_depth = 32;
    // rustc's single-character punctuation.
    static constexpr TextView punctuation = "~!@#$%^&*-=+|;:,./<>?";

    // Members rather than free functions: the core is compiled in unity
    // chunks, where helpers of one file must not meet another's.
    static bool is_punct_char(char c) { return c != '\0' && punctuation.find(c) != TextView::npos; }
    static bool is_ident_start(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }
    static Delimiter delimiter_of(char c) {
        return c == '(' || c == ')'   ? Delimiter::Parenthesis
               : c == '[' || c == ']' ? Delimiter::Bracket
                                      : Delimiter::Brace;
    }

    struct Frame {
        // Its group or repetition step.
        std::size_t step;
        // A group's entry in the template's stream.
        std::size_t entry;
        Delimiter delimiter;
        bool repetition;
        // No placeholder inside so far.
        bool constant;
    };

    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    bool starts_placeholder(std::size_t i) const {
        return at(i) == '#' && (is_ident_start(at(i + 1)) || at(i + 1) == '(');
    }

    // Rust reads `r#name`, `b'x'` and `c"x"` as one token, and 2021 reserves
    // every other identifier directly before `#`, `'` or `"`.
    std::size_t identifier_end(std::size_t i) const {
        while (is_ident_char(at(i))) {
            ++i;
        }
        if (at(i) == '#' || at(i) == '\'' || at(i) == '"') {
            fail("an identifier directly before `#`, `'` or `\"`");
        }
        return i;
    }

    // `#name`, `#(`, or the `#` of an attribute.
    void hash() {
        char next = at(pos_ + 1);
        if (is_ident_start(next)) {
            std::size_t end = identifier_end(pos_ + 1);
            placeholder_found();
            TemplateStep step;
            step.kind = TemplateStep::Kind::Binding;
            step.index = name_index(text_.substr(pos_ + 1, end - pos_ - 1));
            out_.steps.push_back(step);
            pos_ = end;
        } else if (next == '(') {
            for (std::size_t d = 0; d < depth_; ++d) {
                if (frames_[d].repetition) {
                    fail("a nested repetition");
                }
            }
            placeholder_found();
            open(Delimiter::Parenthesis, true);
            pos_ += 2;
        } else if (next == '[') {
            punct();
        } else {
            fail("a `#` that starts no placeholder, repetition or attribute");
        }
    }

    void lifetime() {
        if (!is_ident_start(at(pos_ + 1))) {
            fail("a `'` that starts no lifetime");
        }
        std::size_t end = identifier_end(pos_ + 1);
        plain(TokenTree::make_punct('\'', Spacing::Joint, call_site_span));
        plain(TokenTree::make_ident(text_.substr(pos_ + 1, end - pos_ - 1), call_site_span));
        pos_ = end;
    }

    void punct() {
        char next = at(pos_ + 1);
        bool joint = is_punct_char(next) && !starts_placeholder(pos_ + 1);
        plain(TokenTree::make_punct(text_[pos_], joint ? Spacing::Joint : Spacing::Alone, call_site_span));
        ++pos_;
    }

    void plain(const TokenTree& token) {
        if (run_ == no_run) {
            run_ = out_.steps.size();
            TemplateStep step;
            step.index = static_cast<std::uint32_t>(out_.tokens.entry_count());
            out_.steps.push_back(step);
        }
        out_.tokens.push_back(token);
        ++out_.steps[run_].count;
        out_.lexed.push_back(token);
    }

    void placeholder_found() {
        run_ = no_run;
        if (depth_ != 0) {
            frames_[depth_ - 1].constant = false;
        }
    }

    void open(Delimiter delimiter, bool repetition) {
        if (depth_ == max_depth) {
            fail("groups nested too deep");
        }
        run_ = no_run;
        TemplateStep step;
        step.kind = repetition ? TemplateStep::Kind::Repetition : TemplateStep::Kind::Group;
        if (!repetition) {
            step.delimiter = delimiter;
        }
        std::size_t entry = repetition ? 0 : out_.lexed.open_group(delimiter, call_site_span);
        frames_[depth_++] = Frame{out_.steps.size(), entry, delimiter, repetition, true};
        out_.steps.push_back(step);
    }

    void close(Delimiter delimiter) {
        if (depth_ == 0) {
            fail("an unexpected closing delimiter");
        }
        const Frame frame = frames_[--depth_];
        if (frame.delimiter != delimiter) {
            fail("a mismatched closing delimiter");
        }
        ++pos_;
        run_ = no_run;
        TemplateStep& step = out_.steps[frame.step];
        step.end = static_cast<std::uint32_t>(out_.steps.size());
        if (frame.repetition) {
            if (is_punct_char(at(pos_)) && at(pos_) != '*') {
                step.separator = text_[pos_++];
            }
            if (at(pos_) != '*') {
                fail("a `#(...)` without `*`");
            }
            ++pos_;
            return;
        }
        out_.lexed.close_group(frame.entry);
        step.constant = frame.constant;
        if (step.constant) {
            step.index = static_cast<std::uint32_t>(frame.entry);
        } else if (depth_ != 0) {
            frames_[depth_ - 1].constant = false;
        }
    }

    std::uint32_t name_index(TextView name) {
        for (std::size_t i = 0; i < out_.names.entry_count(); ++i) {
            if (out_.names.entries()[i].text == name) {
                return static_cast<std::uint32_t>(i);
            }
        }
        out_.names.push_back(TokenTree::make_ident(name, call_site_span));
        return static_cast<std::uint32_t>(out_.names.entry_count() - 1);
    }

    [[noreturn]] void fail(const char* what) const {
        throw InternalError(concat({"quote template has ", what, " at byte ", Decimal(pos_), ": ", text_}));
    }

    TextView text_;
    CompiledTemplate& out_;
    std::size_t pos_ = 0;
    // The step of the plain tokens just before, if the last step is one.
    std::size_t run_ = no_run;
    Frame frames_[max_depth] = {};
    std::size_t depth_ = 0;
};

}  // namespace

void read_template(TextView text, CompiledTemplate& out) {
    // A compiled template outlives the call that reads it: its tokens' text
    // must not land in the call's pool.
    TokenPool::Scope scope(out.pool);
    out.text = TextBuffer(text);
    TemplateReader(text, out).run();
}

}  // namespace brevane
