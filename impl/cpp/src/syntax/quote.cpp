#include "syntax/quote.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "syntax/lexer.h"
#include "syntax/result.h"
#include "syntax/text_index.h"
#include "syntax/token_pool.h"

namespace brevane {

namespace {

// A lexed template with its placeholders and repetitions found, ready to be
// instantiated at any span.
struct TemplateNode {
    enum class Kind { Token, Binding, Group, Repetition };

    Kind kind = Kind::Token;
    // Token: the token (its span is replaced); Group: the delimiter.
    TokenTree token;
    // Binding only.
    std::string name;
    // Group contents or repetition body.
    std::vector<TemplateNode> children;
    // Repetition only: the separator between two iterations, or 0 for none.
    char separator = 0;
    // Repetition only: every placeholder its body names.
    std::vector<std::string> body_names;
};

struct CompiledTemplate {
    // The text of the template's tokens; lives as long as the cache entry.
    TokenPool pool;
    std::string text;
    std::vector<TemplateNode> nodes;
    std::vector<std::string> names;
};

void add_name(std::vector<std::string>& names, const std::string& name) {
    for (const std::string& known : names) {
        if (known == name) {
            return;
        }
    }
    names.push_back(name);
}

bool starts_placeholder(const TokenStream& stream, std::size_t i) {
    return i + 1 < stream.size() && stream[i].is_punct('#') &&
           (stream[i + 1].is_ident() || stream[i + 1].is_group(Delimiter::Parenthesis));
}

class TemplateCompiler {
 public:
    explicit TemplateCompiler(std::string_view text) : text_(text) {}

    std::vector<TemplateNode> compile(const TokenStream& stream, std::vector<std::string>& names,
                                      bool in_repetition) {
        std::vector<TemplateNode> nodes;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const TokenTree& tree = stream[i];
            if (starts_placeholder(stream, i) && stream[i + 1].is_ident()) {
                nodes.push_back(binding(std::string(stream[i + 1].text), names));
                ++i;
            } else if (starts_placeholder(stream, i)) {
                nodes.push_back(repetition(stream, i, names, in_repetition));
            } else if (tree.is_group()) {
                TemplateNode group;
                group.kind = TemplateNode::Kind::Group;
                group.token = tree;
                group.children = compile(tree.stream(), names, in_repetition);
                nodes.push_back(std::move(group));
            } else {
                TemplateNode token;
                token.token = tree;
                // `::#variant` lexes the second `:` as joint to the `#`; joined
                // to an identifier it would print as one word.
                if (tree.is_punct() && starts_placeholder(stream, i + 1)) {
                    token.token.spacing = Spacing::Alone;
                }
                nodes.push_back(std::move(token));
            }
        }
        return nodes;
    }

 private:
    static TemplateNode binding(const std::string& name, std::vector<std::string>& names) {
        TemplateNode node;
        node.kind = TemplateNode::Kind::Binding;
        node.name = name;
        add_name(names, name);
        return node;
    }

    // `#( body )*` or `#( body ) sep *` starting at `stream[i]`; advances `i`
    // to its last token.
    TemplateNode repetition(const TokenStream& stream, std::size_t& i, std::vector<std::string>& names,
                            bool in_repetition) {
        if (in_repetition) {
            fail("nested repetition");
        }
        TemplateNode node;
        node.kind = TemplateNode::Kind::Repetition;
        std::size_t star = i + 2;
        if (star < stream.size() && stream[star].is_punct() && !stream[star].is_punct('*')) {
            node.separator = stream[star].ch;
            ++star;
        }
        if (star >= stream.size() || !stream[star].is_punct('*')) {
            fail("`#(...)` without `*`");
        }
        node.children = compile(stream[i + 1].stream(), node.body_names, true);
        for (const std::string& name : node.body_names) {
            add_name(names, name);
        }
        i = star;
        return node;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw InternalError("quote template has a " + what + ": " + std::string(text_));
    }

    std::string_view text_;
};

void compile_template(std::string_view text, CompiledTemplate& compiled) {
    // The cache outlives the call that compiles a template: its tokens'
    // text must not land in the call's pool.
    TokenPool::Scope scope(compiled.pool);
    auto lexed = lex(text, call_site_span);
    if (!lexed.ok()) {
        throw InternalError("quote template does not lex: " + lexed.error().message + ": " +
                            std::string(text));
    }
    compiled.text = std::string(text);
    compiled.nodes = TemplateCompiler(text).compile(*lexed, compiled.names, false);
}

// The compiled templates of one thread, kept until the thread ends: with a
// cache per thread no lookup takes a lock, and each thread compiles the few
// dozen templates of the generated code once.
class TemplateCache {
 public:
    TemplateCache() = default;
    TemplateCache(const TemplateCache&) = delete;
    TemplateCache& operator=(const TemplateCache&) = delete;
    ~TemplateCache() {
        for (CompiledTemplate* compiled : owned_) {
            delete compiled;
        }
    }

    // Templates are string literals: the text's address and length identify
    // one, and the stored text guards against a reused buffer with other
    // contents.
    const CompiledTemplate& get(std::string_view text) {
        const char* data = text.data();
        std::size_t size = text.size();
        char key[sizeof data + sizeof size];
        std::memcpy(key, &data, sizeof data);
        std::memcpy(key + sizeof data, &size, sizeof size);
        std::string_view address(key, sizeof key);
        std::size_t slot = by_address_.find(address);
        if (slot != TextIndex::npos && by_slot_[slot]->text == text) {
            return *by_slot_[slot];
        }
        // Owned before it is compiled, so that a template that fails to
        // compile is still freed. A replaced one is kept until the cache
        // dies: nothing is freed while a caller may hold it.
        owned_.push_back(nullptr);
        owned_.back() = new CompiledTemplate();
        CompiledTemplate& compiled = *owned_.back();
        compile_template(text, compiled);
        if (slot == TextIndex::npos) {
            by_address_.insert(address, by_slot_.size());
            by_slot_.push_back(&compiled);
        } else {
            by_slot_[slot] = &compiled;
        }
        return compiled;
    }

 private:
    TextIndex by_address_;
    std::vector<const CompiledTemplate*> by_slot_;
    std::vector<CompiledTemplate*> owned_;
};

const CompiledTemplate& cached_template(std::string_view text) {
    thread_local TemplateCache cache;
    return cache.get(text);
}

class Instantiation {
 public:
    Instantiation(const CompiledTemplate& templ, Span span, std::initializer_list<QuoteArg> args)
        : templ_(templ), span_(span), args_(args) {
        for (const std::string& name : templ.names) {
            lookup(name);
        }
        for (const QuoteArg& arg : args) {
            if (!names_binding(arg.name)) {
                throw InternalError("quote template never uses #" + std::string(arg.name) + ": " +
                                    templ.text);
            }
        }
    }

    TokenStream run() {
        // Each node is at least one tree: the vector of a group grows at
        // most for what bindings and repetitions add.
        TokenStream out;
        out.reserve(templ_.nodes.size());
        emit(templ_.nodes, no_iteration, out);
        return out;
    }

 private:
    static constexpr std::size_t no_iteration = static_cast<std::size_t>(-1);

    void emit(const std::vector<TemplateNode>& nodes, std::size_t iteration, TokenStream& out) {
        for (const TemplateNode& node : nodes) {
            switch (node.kind) {
                case TemplateNode::Kind::Token:
                    out.push_back(node.token);
                    out.back().span = span_;
                    break;
                case TemplateNode::Kind::Binding:
                    place_binding(node, iteration, out);
                    break;
                case TemplateNode::Kind::Group: {
                    TokenStream inner;
                    inner.reserve(node.children.size());
                    emit(node.children, iteration, inner);
                    out.push_back(TokenTree::make_group(node.token.delimiter, std::move(inner), span_));
                    break;
                }
                case TemplateNode::Kind::Repetition:
                    repeat(node, out);
                    break;
            }
        }
    }

    void repeat(const TemplateNode& node, TokenStream& out) {
        std::size_t count = no_iteration;
        for (const std::string& name : node.body_names) {
            const QuoteArg& arg = lookup(name);
            if (arg.list == nullptr) {
                continue;
            }
            if (count != no_iteration && count != arg.list->size()) {
                throw InternalError("quote repetition over lists of unequal length (#" + name +
                                    "): " + templ_.text);
            }
            count = arg.list->size();
        }
        if (count == no_iteration) {
            throw InternalError("quote repetition names no list binding: " + templ_.text);
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0 && node.separator != 0) {
                out.push_back(TokenTree::make_punct(node.separator, Spacing::Alone, span_));
            }
            emit(node.children, k, out);
        }
    }

    void place_binding(const TemplateNode& node, std::size_t iteration, TokenStream& out) const {
        const QuoteArg& arg = lookup(node.name);
        if (arg.list == nullptr) {
            out.insert(out.end(), arg.trees, arg.trees + arg.size);
            return;
        }
        if (iteration == no_iteration) {
            throw InternalError("quote list #" + node.name + " used outside a repetition: " + templ_.text);
        }
        append(out, (*arg.list)[iteration]);
    }

    const QuoteArg& lookup(const std::string& name) const {
        for (const QuoteArg& arg : args_) {
            if (arg.name == name) {
                return arg;
            }
        }
        throw InternalError("quote template names unbound #" + name + ": " + templ_.text);
    }

    bool names_binding(std::string_view name) const {
        for (const std::string& known : templ_.names) {
            if (known == name) {
                return true;
            }
        }
        return false;
    }

    const CompiledTemplate& templ_;
    Span span_;
    std::initializer_list<QuoteArg> args_;
};

}  // namespace

TokenStream quote(std::string_view templ, std::initializer_list<QuoteArg> args) {
    return quote_located(call_site_span, templ, args);
}

TokenStream quote_spanned(Span span, std::string_view templ, std::initializer_list<QuoteArg> args) {
    return quote_located(resolved_at_call_site(span), templ, args);
}

TokenStream quote_located(Span span, std::string_view templ, std::initializer_list<QuoteArg> args) {
    return Instantiation(cached_template(templ), span, args).run();
}

}  // namespace brevane
