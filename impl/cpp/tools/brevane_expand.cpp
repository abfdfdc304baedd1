// brevane-expand: shows what the derive generates without a compiler.
//
//   brevane-expand [--tokens] FILE.rs
//
// Lexes the file, finds every struct, enum or union that derives `Error` (also
// written `brevane::Error`): after any item, inside inline modules and
// function bodies (testing/find_derives.h). Runs the derive on each exactly as
// the compiler would (the declaration with its `derive` attributes removed)
// and prints the generated code as Rust text. A compile error is printed as
// `error: <message>` with the `file:line:col` of its span, and so is an item
// the tool cannot read; a derive in a macro's body, which the compiler
// expands only where the macro is used, is a `note:`. `--tokens` prints the
// raw output instead, one token a line with its span id and spacing, so that
// two builds of the core can be compared token for token, spans included.
//
// Exit status: 0 when every expansion succeeded (an empty file has no items:
// nothing is printed and the status is 0), 1 when one reported a compile
// error, an item could not be read or the file does not lex (not UTF-8,
// unbalanced delimiters), 2 when the file cannot be read (missing, a
// directory, no permission) or the arguments are wrong, 3 on an internal
// error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "find_derives.h"
#include "lex/lexer.h"
#include "lib.h"
#include "parse/cursor.h"
#include "text_strings.h"
#include "tokens/literal.h"
#include "tokens/token.h"
#include "tokens/token_pool.h"
#include "tree_list.h"

namespace {

using brevane::Delimiter;
using brevane::SourceMap;
using brevane::TokenRange;
using brevane::TokenStream;
using brevane::TokenTree;
using brevane::TreeList;

void dump_tokens(TokenRange stream, int depth, std::string& out) {
    for (const TokenTree& t : stream) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        switch (t.kind) {
            case TokenTree::Kind::Group:
                out += "group " + std::string(brevane::open_text(t.delimiter)) + " @" +
                       std::to_string(t.span) + "\n";
                dump_tokens(t.contents(), depth + 1, out);
                continue;
            case TokenTree::Kind::Ident:
                out += "ident " + t.text;
                break;
            case TokenTree::Kind::Punct:
                out += std::string("punct ") + t.ch + (t.joint() ? " joint" : "");
                break;
            case TokenTree::Kind::Literal:
                out += "literal " + t.text;
                break;
        }
        out += " @" + std::to_string(t.span) + "\n";
    }
}

struct Expander {
    const SourceMap& map;
    std::string file;
    bool raw_tokens = false;
    int errors = 0;

    std::string location(brevane::Span span) const {
        const brevane::SourceRange* range = map.find(brevane::location_of(span));
        if (range == nullptr) {
            return file;
        }
        return file + ":" + std::to_string(range->start.line) + ":" + std::to_string(range->start.column);
    }

    void run(const TokenStream& file);
    void expand(const TokenStream& declaration, brevane::Span at);
    bool report_compile_error(const TreeList& out, std::size_t& i);
};

void Expander::run(const TokenStream& file) {
    for (const brevane::Finding& finding : brevane::find_derives(file)) {
        switch (finding.kind) {
            case brevane::Finding::Kind::Derive:
                expand(finding.declaration, finding.at);
                break;
            case brevane::Finding::Kind::Error:
                std::cout << "error: " << finding.message << "\n  --> " << location(finding.at) << "\n";
                ++errors;
                break;
            case brevane::Finding::Kind::Note:
                std::cout << "note: " << finding.message << "\n  --> " << location(finding.at) << "\n";
                break;
        }
    }
}

bool Expander::report_compile_error(const TreeList& out, std::size_t& i) {
    // `:: core :: compile_error ! { "message" }`
    if (i + 8 > out.size() || !out[i].is_punct(':') || !out[i + 5].is_ident("compile_error") ||
        !out[i + 7].is_group(Delimiter::Brace)) {
        return false;
    }
    const TreeList message(out[i + 7].contents());
    brevane::TextBuffer text;
    if (!message.empty() && !brevane::string_literal_value(message[0], text)) {
        text = brevane::TextBuffer(message[0].text);
    }
    std::cout << "error: " << text << "\n  --> " << location(out[i].span) << "\n";
    ++errors;
    i += 8;
    return true;
}

// Rust text with a line per statement, item and block; short brace groups
// (patterns, struct literals) stay on one line.
class Printer {
 public:
    void print(TokenRange range) {
        const TreeList stream(range);
        // Asked once per stream: each `,` of match arms ends a line.
        bool arms = in_match_arms(stream);
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const TokenTree& t = stream[i];
            if (t.is_group(Delimiter::Brace) && is_block(t.contents())) {
                word("{", false);
                ++indent_;
                newline();
                print(t.contents());
                --indent_;
                newline();
                word("}", false);
                newline();
            } else if (t.is_group()) {
                bool brace = t.is_group(Delimiter::Brace);
                word(std::string(brevane::open_text(t.delimiter)), false);
                if (brace && !t.contents().empty()) {
                    out_ += ' ';
                }
                prev_ = Prev::Open;
                print(t.contents());
                if (brace && !t.contents().empty()) {
                    out_ += ' ';
                    prev_ = Prev::Open;
                }
                word(std::string(brevane::close_text(t.delimiter)), false);
                prev_ = Prev::Close;
                last_was_angle_ = false;
                if (t.is_group(Delimiter::Bracket) && i > 0 && stream[i - 1].is_punct('#')) {
                    newline();
                }
            } else if (t.is_punct()) {
                punct(stream, i, arms);
            } else {
                word(brevane::str(t.text), false);
                prev_ = Prev::Word;
                prev_word_ = brevane::str(t.text);
                last_was_angle_ = false;
            }
        }
    }
    std::string text() const { return out_; }

 private:
    enum class Prev { None, Word, Open, Close, Glue, Punct };

    static bool is_block(TokenRange stream) {
        for (const TokenTree& t : stream) {
            if (t.is_punct(';') || t.is_group(Delimiter::Brace) || (t.is_punct('=') && t.joint())) {
                return true;
            }
        }
        return false;
    }

    void punct(const TreeList& stream, std::size_t i, bool in_arms) {
        const TokenTree& t = stream[i];
        char c = t.ch;
        if (c == '#' && prev_ == Prev::Close) {
            newline();
        }
        bool first_of_path = c == ':' && t.joint() && i + 1 < stream.size() && stream[i + 1].is_punct(':');
        bool second_of_path = c == ':' && i > 0 && stream[i - 1].is_punct(':') && stream[i - 1].joint();
        bool range = c == '.' && ((t.joint() && i + 1 < stream.size() && stream[i + 1].is_punct('.')) ||
                                  (i > 0 && stream[i - 1].is_punct('.') && stream[i - 1].joint()));
        bool after_name = prev_ == Prev::Word && !brevane::is_reserved_word(prev_word_);
        bool tight_before = c == ',' || c == ';' || (c == '.' && !range) || c == '?' || second_of_path ||
                            (c == ':' && !first_of_path) || (first_of_path && after_name) ||
                            (c == '!' && prev_ == Prev::Word) ||
                            (c == '<' && (after_name || prev_word_ == "impl" || prev_word_ == "for")) ||
                            (c == '>' && (prev_ == Prev::Word || prev_ == Prev::Close || last_was_angle_));
        word(std::string(1, c), tight_before);
        bool glue = t.joint() || c == '#' || c == '&' || c == '.' || second_of_path || c == '\'' ||
                    (c == '!' && prev_ == Prev::Word) || c == '<';
        prev_ = glue ? Prev::Glue : Prev::Punct;
        last_was_angle_ = c == '>';
        if (c == ';' || (c == ',' && in_arms)) {
            newline();
        }
    }

    static bool in_match_arms(const TreeList& stream) {
        for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
            if (stream[i].is_punct('=') && stream[i].joint() && stream[i + 1].is_punct('>')) {
                return true;
            }
        }
        return false;
    }

    void word(const std::string& w, bool tight) {
        bool closing = w == ")" || w == "]" || w == "}";
        bool call = w == "(" && (prev_ == Prev::Word || last_was_angle_);
        if (at_line_start_) {
            out_.append(static_cast<std::size_t>(indent_) * 4, ' ');
        } else if (!tight && !closing && !call && prev_ != Prev::Glue && prev_ != Prev::Open &&
                   prev_ != Prev::None) {
            out_ += ' ';
        }
        out_ += w;
        at_line_start_ = false;
    }

    void newline() {
        if (!at_line_start_) {
            out_ += '\n';
        }
        at_line_start_ = true;
        prev_ = Prev::None;
    }

    std::string out_;
    int indent_ = 0;
    bool at_line_start_ = true;
    Prev prev_ = Prev::None;
    std::string prev_word_;
    bool last_was_angle_ = false;
};

void Expander::expand(const TokenStream& declaration, brevane::Span at) {
    std::cout << "// expansion of the item at " << location(at) << "\n";
    // The output of one item dies here: its pool returns the memory, which
    // the next item reuses (the input file's tokens stay in the thread's).
    brevane::TokenPool pool;
    brevane::TokenPool::Scope scope(pool);
    TokenStream out = brevane::derive_error(declaration, brevane::Target{});
    if (raw_tokens) {
        std::string dump;
        dump_tokens(out, 0, dump);
        std::cout << dump;
        return;
    }
    const TreeList trees(out);
    TokenStream code;
    for (std::size_t i = 0; i < trees.size();) {
        if (!report_compile_error(trees, i)) {
            code.push_back(trees[i]);
            ++i;
        }
    }
    Printer printer;
    printer.print(code);
    std::cout << printer.text() << "\n";
}

// The whole file, or a message saying why it cannot be read. A directory
// opens like a file on some systems and fails only on the first read.
std::optional<std::string> read_file(const char* path, std::string& why) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    bool failed = std::ferror(file) != 0;
    int error = errno;
    std::fclose(file);
    if (failed) {
        why = std::strerror(error);
        return std::nullopt;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    bool raw_tokens = argc == 3 && std::string_view(argv[1]) == "--tokens";
    if (argc != 2 && !raw_tokens) {
        std::cerr << "usage: brevane-expand [--tokens] FILE.rs\n";
        return 2;
    }
    const char* path = argv[argc - 1];
    std::string why;
    std::optional<std::string> source = read_file(path, why);
    if (!source) {
        std::cerr << "brevane-expand: cannot read " << path << ": " << why << "\n";
        return 2;
    }
    SourceMap map;
    auto tokens = brevane::lex(*source, map);
    Expander expander{map, path, raw_tokens};
    if (!tokens.ok()) {
        std::cout << "error: " << tokens.error().message << "\n  --> "
                  << expander.location(tokens.error().start) << "\n";
        return 1;
    }
    try {
        expander.run(*tokens);
    } catch (const std::exception& e) {
        std::cerr << "brevane-expand: internal error: " << e.what() << "\n";
        return 3;
    }
    return expander.errors == 0 ? 0 : 1;
}
