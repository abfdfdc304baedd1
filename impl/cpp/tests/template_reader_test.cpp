// The template reader against the Rust lexer, on every template written in
// the core's sources and on the corners of the template language: the steps,
// spelled back as tokens, must be what the lexer makes of the text. A broken
// template is caught here rather than in a user's expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "quote/template.h"
#include "tokens/result.h"

namespace brevane {
namespace {

// ---------------------------------------------------------------------------
// The templates of the core's sources.

struct SourceTemplate {
    std::string where;
    std::string text;
};

struct SourceScan {
    std::vector<SourceTemplate> templates;
    // Calls whose template is not written in place as string literals.
    std::vector<std::string> problems;
    // Files that include quote/quote.h.
    std::vector<std::string> quoting_files;
};

bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A reader of C++ text that skips what cannot hold a call: comments, and
// string and character literals.
class CppScanner {
 public:
    CppScanner(std::string path, std::string_view text, SourceScan& out)
        : path_(std::move(path)), text_(text), out_(out) {}

    void run() {
        std::size_t before = out_.templates.size();
        while (pos_ < text_.size()) {
            if (skip_space_or_comment() || skip_literal()) {
                continue;
            }
            if (!is_word_char(at(pos_))) {
                ++pos_;
                continue;
            }
            std::size_t start = pos_;
            while (is_word_char(at(pos_))) {
                ++pos_;
            }
            std::string_view word = text_.substr(start, pos_ - start);
            bool member = start > 0 && (text_[start - 1] == '.' || text_[start - 1] == '>');
            if (!member && (word == "quote" || word == "quote_spanned" || word == "quote_located")) {
                call(word == "quote", start);
            }
        }
        if (text_.find("#include \"quote/quote.h\"") != std::string_view::npos) {
            out_.quoting_files.push_back(path_);
            if (out_.templates.size() == before) {
                out_.problems.push_back(path_ + " includes quote/quote.h but writes no template");
            }
        }
    }

 private:
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    std::string where(std::size_t offset) const {
        return path_ + ":" + std::to_string(1 + std::count(text_.begin(), text_.begin() + offset, '\n'));
    }

    bool skip_space_or_comment() {
        char c = at(pos_);
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            ++pos_;
            return true;
        }
        if (c == '/' && at(pos_ + 1) == '/') {
            pos_ = std::min(text_.find('\n', pos_), text_.size());
            return true;
        }
        if (c == '/' && at(pos_ + 1) == '*') {
            pos_ = std::min(text_.find("*/", pos_ + 2), text_.size() - 2) + 2;
            return true;
        }
        return false;
    }

    void skip_spaces_and_comments() {
        while (pos_ < text_.size() && skip_space_or_comment()) {
        }
    }

    // A string or character literal at `pos_`, skipped; its value appended
    // to `value` when given. Raw strings are skipped whole.
    bool skip_literal(std::string* value = nullptr) {
        char quote = at(pos_);
        if (quote == 'R' && at(pos_ + 1) == '"' && (pos_ == 0 || !is_word_char(text_[pos_ - 1]))) {
            std::size_t open = text_.find('(', pos_);
            std::string close = ")" + std::string(text_.substr(pos_ + 2, open - pos_ - 2)) + "\"";
            pos_ = text_.find(close, open) + close.size();
            if (value != nullptr) {
                out_.problems.push_back(where(pos_) + ": a raw string as a template");
            }
            return true;
        }
        if (quote != '"' && quote != '\'') {
            return false;
        }
        for (++pos_; pos_ < text_.size() && text_[pos_] != quote; ++pos_) {
            char c = text_[pos_];
            if (c == '\\') {
                char escaped = at(++pos_);
                c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                if (value != nullptr && std::string_view("nt\\\"'").find(escaped) == std::string_view::npos) {
                    out_.problems.push_back(where(pos_) + ": an escape this check does not decode");
                }
            }
            if (value != nullptr) {
                *value += c;
            }
        }
        ++pos_;
        return true;
    }

    // Skips one argument, up to the comma or parenthesis that ends it.
    void skip_argument() {
        int depth = 0;
        while (pos_ < text_.size()) {
            if (skip_space_or_comment() || skip_literal()) {
                continue;
            }
            char c = text_[pos_];
            if (depth == 0 && (c == ',' || c == ')')) {
                return;
            }
            depth += (c == '(' || c == '[' || c == '{') ? 1 : (c == ')' || c == ']' || c == '}') ? -1 : 0;
            ++pos_;
        }
    }

    // `quote(` and the others, with the name at `start`.
    void call(bool template_first, std::size_t start) {
        skip_spaces_and_comments();
        if (at(pos_) != '(') {
            return;
        }
        ++pos_;
        if (!template_first) {
            skip_argument();
            if (at(pos_) != ',') {
                out_.problems.push_back(where(start) + ": a call without a template");
                return;
            }
            ++pos_;
        }
        std::string text;
        bool literal = false;
        for (skip_spaces_and_comments(); at(pos_) == '"'; skip_spaces_and_comments()) {
            skip_literal(&text);
            literal = true;
        }
        // The suffix follows the last piece and names the whole literal.
        const bool suffixed = literal && text_.substr(pos_, suffix.size()) == suffix;
        if (suffixed) {
            pos_ += suffix.size();
            skip_spaces_and_comments();
        }
        if (!literal || (at(pos_) != ',' && at(pos_) != ')')) {
            out_.problems.push_back(where(start) +
                                    ": a template that is not written in place as a string literal");
            return;
        }
        if (!suffixed) {
            out_.problems.push_back(where(start) + ": a template literal without the _template suffix");
        }
        out_.templates.push_back(SourceTemplate{where(start), text});
    }

    // What makes the cache know a template by its address.
    static constexpr std::string_view suffix = "_template";

    std::string path_;
    std::string_view text_;
    SourceScan& out_;
    std::size_t pos_ = 0;
};

// Every template of impl/cpp/src outside quote/ (which only declares them).
const SourceScan& core_templates() {
    static const SourceScan scan = [] {
        SourceScan out;
        std::vector<std::filesystem::path> paths;
        const std::filesystem::path root(BREVANE_SOURCE_DIR);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h") &&
                entry.path().parent_path().filename() != "quote") {
                paths.push_back(entry.path());
            }
        }
        std::sort(paths.begin(), paths.end());
        for (const std::filesystem::path& path : paths) {
            std::ifstream file(path, std::ios::binary);
            std::stringstream contents;
            contents << file.rdbuf();
            std::string text = contents.str();
            CppScanner(std::filesystem::relative(path, root).generic_string(), text, out).run();
        }
        return out;
    }();
    return scan;
}

// ---------------------------------------------------------------------------
// Steps against the lexer.

// A token sequence with each tree's kind, spacing and span visible:
// `fn` `&~` (joint) `(…)` groups, `@5` for a span other than the call site.
std::string describe(TokenRange range) {
    std::string out;
    for (const TokenTree& tree : range) {
        if (!out.empty()) {
            out += ' ';
        }
        switch (tree.kind) {
            case TokenTree::Kind::Ident:
                out += std::string(tree.text.view());
                break;
            case TokenTree::Kind::Literal:
                out += "literal:" + std::string(tree.text.view());
                break;
            case TokenTree::Kind::Punct:
                out += tree.ch;
                out += tree.joint() ? "~" : "";
                break;
            case TokenTree::Kind::Group:
                out += std::string(open_text(tree.delimiter)) + describe(tree.contents()) +
                       std::string(close_text(tree.delimiter));
                break;
        }
        if (tree.span != call_site_span) {
            out += "@" + std::to_string(tree.span);
        }
    }
    return out;
}

// The trees at the top level of `range`, by index, for lookahead.
std::vector<const TokenTree*> top_level(TokenRange range) {
    std::vector<const TokenTree*> trees;
    for (const TokenTree& tree : range) {
        trees.push_back(&tree);
    }
    return trees;
}

bool starts_placeholder(const std::vector<const TokenTree*>& trees, std::size_t i) {
    return i + 1 < trees.size() && trees[i]->is_punct('#') &&
           (trees[i + 1]->is_ident() || trees[i + 1]->is_group(Delimiter::Parenthesis));
}

// What the steps are to spell: the lexed text with a punctuation character
// before a placeholder alone (else `::#x` would glue to the identifier), and
// the `*` of a repetition alone (the steps keep no spacing for it).
void expected_tokens(TokenStream& out, TokenRange lexed) {
    std::vector<const TokenTree*> trees = top_level(lexed);
    std::size_t alone_star = trees.size();
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const TokenTree& tree = *trees[i];
        if (starts_placeholder(trees, i) && trees[i + 1]->is_group()) {
            std::size_t star = i + 2;
            if (star < trees.size() && trees[star]->is_punct() && !trees[star]->is_punct('*')) {
                ++star;
            }
            alone_star = star;
        }
        if (tree.is_group()) {
            std::size_t group = out.open_group(tree.delimiter, tree.span);
            expected_tokens(out, tree.contents());
            out.close_group(group);
            continue;
        }
        TokenTree token = tree;
        if (token.is_punct() && (starts_placeholder(trees, i + 1) || i == alone_star)) {
            token.spacing = Spacing::Alone;
        }
        out.push_back(token);
    }
}

TokenTree punct(char c, Spacing spacing) {
    return TokenTree::make_punct(c, spacing, call_site_span);
}

// The steps from `begin` to `end` spelled back as the text's tokens: a
// binding as `#name`, a repetition as `#( body ) sep *`.
void spelled(TokenStream& out, const CompiledTemplate& templ, std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end;) {
        const TemplateStep& step = templ.steps[i];
        switch (step.kind) {
            case TemplateStep::Kind::Tokens:
                for (std::uint32_t k = 0; k < step.count; ++k) {
                    out.push_back(templ.tokens.entries()[step.index + k]);
                }
                ++i;
                break;
            case TemplateStep::Kind::Binding:
                out.push_back(punct('#', Spacing::Alone));
                out.push_back(templ.names.entries()[step.index]);
                ++i;
                break;
            case TemplateStep::Kind::Group: {
                std::size_t group = out.open_group(step.delimiter, call_site_span);
                spelled(out, templ, i + 1, step.end);
                out.close_group(group);
                i = step.end;
                break;
            }
            case TemplateStep::Kind::Repetition: {
                out.push_back(punct('#', Spacing::Alone));
                std::size_t group = out.open_group(Delimiter::Parenthesis, call_site_span);
                spelled(out, templ, i + 1, step.end);
                out.close_group(group);
                if (step.separator != 0) {
                    out.push_back(punct(step.separator, Spacing::Joint));
                }
                out.push_back(punct('*', Spacing::Alone));
                i = step.end;
                break;
            }
        }
    }
}

// A group is constant exactly when no placeholder lies inside, and then
// holds itself as read.
void check_groups(const CompiledTemplate& templ, const std::string& name) {
    for (std::uint32_t i = 0; i < templ.steps.size(); ++i) {
        const TemplateStep& step = templ.steps[i];
        if (step.kind != TemplateStep::Kind::Group) {
            continue;
        }
        bool placeholder = false;
        for (std::uint32_t k = i + 1; k < step.end; ++k) {
            placeholder = placeholder || templ.steps[k].kind == TemplateStep::Kind::Binding ||
                          templ.steps[k].kind == TemplateStep::Kind::Repetition;
        }
        EXPECT_EQ(step.constant, !placeholder) << name << ": group at step " << i;
        if (step.constant) {
            ASSERT_NE(step.lexed, nullptr) << name << ": group at step " << i;
            TokenStream group;
            std::size_t at = group.open_group(step.delimiter, call_site_span);
            spelled(group, templ, i + 1, step.end);
            group.close_group(at);
            EXPECT_EQ(describe(group), describe(TokenRange(step.lexed, step.lexed + step.lexed->width())))
                << name << ": group at step " << i;
        }
    }
}

void expect_read_as_lexed(const std::string& text, const std::string& name) {
    Result<TokenStream> lexed = lex(text, call_site_span);
    ASSERT_TRUE(lexed.ok()) << name << ": " << text;
    CompiledTemplate templ;
    try {
        read_template(text, templ);
    } catch (const InternalError& error) {
        ADD_FAILURE() << name << ": " << error.what();
        return;
    }
    TokenStream expected;
    expected_tokens(expected, *lexed);
    TokenStream read;
    spelled(read, templ, 0, static_cast<std::uint32_t>(templ.steps.size()));
    EXPECT_EQ(describe(expected), describe(read)) << name << ": " << text;
    check_groups(templ, name);
}

TEST(TemplateReader, EveryTemplateOfTheCoreReadsAsTheLexerReadsIt) {
    const SourceScan& scan = core_templates();
    for (const std::string& problem : scan.problems) {
        ADD_FAILURE() << problem;
    }
    // Generation, display rewriting and bound inference all quote: a scan
    // that misses them has lost its way.
    for (const char* file : {"expand/enum.cpp", "expand/struct.cpp", "fmt.cpp", "generics/bounds.cpp"}) {
        EXPECT_NE(std::find(scan.quoting_files.begin(), scan.quoting_files.end(), file),
                  scan.quoting_files.end())
            << file;
    }
    for (const SourceTemplate& templ : scan.templates) {
        expect_read_as_lexed(templ.text, templ.where);
    }
}

TEST(TemplateReader, CornersOfTheLanguageReadAsTheLexerReadsThem) {
    const char* const cases[] = {
        // Spacing: joint runs, alone before a space, a delimiter, a lifetime
        // or an identifier; alone before a placeholder, joint before `#[`.
        "a::b -> c => d .. e ..= f <<= g",
        "x, y; &'a z &mut w ! ? ;",
        "::#name &#place .#member ;#[attr] =#(#list)*",
        "#a::#b::c",
        // Lifetimes, underscores, keywords, digits after the first letter.
        "for<'workaround> 'static '_request _ __formatter r u8 self Self",
        // Groups, empty and nested, constant and not.
        "() [] {} ((a)) {[b]} (#x) ((#x) (y)) [(z) #(#l),*]",
        // Separators and bindings inside repetitions.
        "#(#a: #b)* #(#a)+* #(#a),* #(#a);* #(#a #b [#c])*",
        // Every punctuation character rustc has.
        "~ ! @ #[] $ % ^ & * - = + | ; : , . / < > ?",
        "a\tb\nc",
        "",
    };
    for (const char* text : cases) {
        expect_read_as_lexed(text, text);
    }
}

TEST(TemplateReader, NamesAreNumberedInOrderOfFirstUse) {
    CompiledTemplate templ;
    read_template("#b #a { #b } #(#c #a)*", templ);
    ASSERT_EQ(templ.names.entry_count(), 3u);
    EXPECT_EQ(templ.names.entries()[0].text, "b");
    EXPECT_EQ(templ.names.entries()[1].text, "a");
    EXPECT_EQ(templ.names.entries()[2].text, "c");
    std::vector<std::uint32_t> bindings;
    for (const TemplateStep& step : templ.steps) {
        if (step.kind == TemplateStep::Kind::Binding) {
            bindings.push_back(step.index);
        }
    }
    EXPECT_EQ(bindings, (std::vector<std::uint32_t>{0, 1, 0, 2, 1}));
}

TEST(TemplateReader, TextOutsideTheLanguageIsABrokenTemplate) {
    struct Case {
        std::string text;
        const char* message_part;
    };
    const Case cases[] = {
        {"f(1)", "a character outside"},
        {"f(\"x\")", "a character outside"},
        {"'a'", "directly before"},
        {"'1", "no lifetime"},
        {"a // note", "a comment"},
        {"a /* note */", "a comment"},
        {"r#type", "directly before"},
        {"b'x'", "directly before"},
        {"#a#b", "directly before"},
        {"caf\xC3\xA9", "a character outside"},
        {"a \\ b", "a character outside"},
        {"# name", "no placeholder"},
        {"#!", "no placeholder"},
        {"a #", "no placeholder"},
        {"#{x}", "no placeholder"},
        {"(a", "unclosed delimiter"},
        {"a)", "unexpected closing"},
        {"(a]", "mismatched closing"},
        {"#(#a)", "without `*`"},
        {"#(#a),", "without `*`"},
        {"#(#a) *", "without `*`"},
        {"#(#a)=>*", "without `*`"},
        {"#(#(#a)*)*", "nested repetition"},
        {"#([#(#a)*])*", "nested repetition"},
        {std::string(33, '(') + "a" + std::string(33, ')'), "nested too deep"},
    };
    for (const Case& c : cases) {
        CompiledTemplate templ;
        try {
            read_template(c.text, templ);
            ADD_FAILURE() << c.text << ": read";
        } catch (const InternalError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.message_part), std::string::npos) << c.text << ": " << message;
            EXPECT_NE(message.find(c.text), std::string::npos) << c.text << ": " << message;
        }
    }
    // The limit itself is fine.
    CompiledTemplate deepest;
    EXPECT_NO_THROW(read_template(std::string(32, '(') + "a" + std::string(32, ')'), deepest));
}

}  // namespace
}  // namespace brevane
