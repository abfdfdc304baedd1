#include "quote/quote.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "lex/lexer.h"
#include "tokens/always_inline.h"
#include "tokens/result.h"
#include "tokens/token_pool.h"

namespace brevane {

namespace {

// A template compiled to a flat list of steps, ready to be instantiated at
// any span. A group or a repetition is followed by its body and records where
// the body ends, so instantiation walks one array; consecutive plain tokens
// are one step, copied at once.
struct TemplateStep {
    enum class Kind : std::uint8_t { Tokens, Binding, Group, Repetition };

    Kind kind = Kind::Tokens;
    // Repetition only: the separator between two iterations, or 0 for none.
    char separator = 0;
    // Tokens: the first, in `CompiledTemplate::tokens`. Binding: the index
    // of its name.
    std::uint32_t index = 0;
    // Tokens only: how many.
    std::uint32_t count = 0;
    // Group and repetition: one past the last step of the body.
    std::uint32_t end = 0;
    // Group only: the delimiter.
    Delimiter delimiter = Delimiter::None;
    // Group only: whether its body has no placeholder, and then the group as
    // lexed (in `CompiledTemplate::lexed`), which is what the body gives at
    // the call site.
    bool constant = false;
    const TokenTree* lexed = nullptr;
};

struct CompiledTemplate {
    // The text of the template's tokens; lives as long as the cache entry.
    TokenPool pool;
    std::string text;
    // The template's tokens, which constant groups are copied from.
    TokenStream lexed;
    std::vector<TemplateStep> steps;
    // The plain tokens, in order; their spans are replaced.
    std::vector<TokenTree> tokens;
    // The identifiers the placeholders name, each once.
    std::vector<TokenTree> names;
};

// The top-level trees of a range by index, as the compiler below reads them.
class IndexedTrees {
 public:
    explicit IndexedTrees(TokenRange range) {
        for (const TokenTree& tree : range) {
            trees_.push_back(&tree);
        }
    }
    std::size_t size() const { return trees_.size(); }
    const TokenTree& operator[](std::size_t i) const { return *trees_[i]; }

 private:
    std::vector<const TokenTree*> trees_;
};

BREVANE_ALWAYS_INLINE bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

std::uint32_t name_index(std::vector<TokenTree>& names, const TokenTree& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].text == name.text) {
            return static_cast<std::uint32_t>(i);
        }
    }
    names.push_back(name);
    return static_cast<std::uint32_t>(names.size() - 1);
}

bool starts_placeholder(const IndexedTrees& stream, std::size_t i) {
    return i + 1 < stream.size() && stream[i].is_punct('#') &&
           (stream[i + 1].is_ident() || stream[i + 1].is_group(Delimiter::Parenthesis));
}

class TemplateCompiler {
 public:
    explicit TemplateCompiler(CompiledTemplate& out) : out_(out) {}

    // Appends the steps of `stream`.
    void compile(TokenRange range, bool in_repetition) {
        IndexedTrees stream(range);
        // The step of the plain tokens just before, if the last step is one.
        std::size_t run = no_run;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const TokenTree& tree = stream[i];
            if (starts_placeholder(stream, i) && stream[i + 1].is_ident()) {
                TemplateStep step;
                step.kind = TemplateStep::Kind::Binding;
                step.index = name_index(out_.names, stream[i + 1]);
                out_.steps.push_back(step);
                ++i;
            } else if (starts_placeholder(stream, i)) {
                repetition(stream, i, in_repetition);
            } else if (tree.is_group()) {
                std::size_t at = out_.steps.size();
                TemplateStep group;
                group.kind = TemplateStep::Kind::Group;
                group.delimiter = tree.delimiter;
                out_.steps.push_back(group);
                compile(tree.contents(), in_repetition);
                TemplateStep& placed = out_.steps[at];
                placed.end = static_cast<std::uint32_t>(out_.steps.size());
                placed.constant = true;
                for (std::size_t k = at + 1; k < placed.end && placed.constant; ++k) {
                    const TemplateStep& inner = out_.steps[k];
                    placed.constant = inner.kind == TemplateStep::Kind::Tokens ||
                                      (inner.kind == TemplateStep::Kind::Group && inner.constant);
                }
                if (placed.constant) {
                    placed.lexed = &tree;
                }
            } else {
                TokenTree token = tree;
                // `::#variant` lexes the second `:` as joint to the `#`; joined
                // to an identifier it would print as one word.
                if (tree.is_punct() && starts_placeholder(stream, i + 1)) {
                    token.spacing = Spacing::Alone;
                }
                if (run == no_run) {
                    run = out_.steps.size();
                    TemplateStep step;
                    step.index = static_cast<std::uint32_t>(out_.tokens.size());
                    out_.steps.push_back(step);
                }
                out_.tokens.push_back(token);
                ++out_.steps[run].count;
                continue;
            }
            run = no_run;
        }
    }

 private:
    static constexpr std::size_t no_run = static_cast<std::size_t>(-1);

    // `#( body )*` or `#( body ) sep *` starting at `stream[i]`; advances `i`
    // to its last token.
    void repetition(const IndexedTrees& stream, std::size_t& i, bool in_repetition) {
        if (in_repetition) {
            fail("nested repetition");
        }
        TemplateStep step;
        step.kind = TemplateStep::Kind::Repetition;
        std::size_t star = i + 2;
        if (star < stream.size() && stream[star].is_punct() && !stream[star].is_punct('*')) {
            step.separator = stream[star].ch;
            ++star;
        }
        if (star >= stream.size() || !stream[star].is_punct('*')) {
            fail("`#(...)` without `*`");
        }
        std::size_t at = out_.steps.size();
        out_.steps.push_back(step);
        compile(stream[i + 1].contents(), true);
        out_.steps[at].end = static_cast<std::uint32_t>(out_.steps.size());
        i = star;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw InternalError("quote template has a " + what + ": " + out_.text);
    }

    CompiledTemplate& out_;
};

void compile_template(std::string_view text, CompiledTemplate& compiled) {
    // The cache outlives the call that compiles a template: its tokens'
    // text must not land in the call's pool.
    TokenPool::Scope scope(compiled.pool);
    compiled.text = std::string(text);
    auto lexed = lex(text, call_site_span);
    if (!lexed.ok()) {
        throw InternalError("quote template does not lex: " + lexed.error().message + ": " +
                            std::string(text));
    }
    compiled.lexed = std::move(lexed).value();
    TemplateCompiler(compiled).compile(compiled.lexed, false);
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
        delete[] slots_;
    }

    // Templates are string literals: the text's address finds one without
    // hashing its characters, and the stored text guards against a reused
    // buffer with other contents.
    const CompiledTemplate& get(std::string_view text) {
        if (slots_ == nullptr) {
            slots_ = new Slot[capacity_]();
        }
        std::size_t mask = capacity_ - 1;
        std::size_t i = slot_hash(text.data()) & mask;
        while (slots_[i].compiled != nullptr && slots_[i].data != text.data()) {
            i = (i + 1) & mask;
        }
        Slot& slot = slots_[i];
        if (slot.compiled != nullptr && same_text(slot.compiled->text, text)) {
            return *slot.compiled;
        }
        // Owned before it is compiled, so that a template that fails to
        // compile is still freed. A replaced one is kept until the cache
        // dies: nothing is freed while a caller may hold it.
        owned_.push_back(nullptr);
        owned_.back() = new CompiledTemplate();
        CompiledTemplate& compiled = *owned_.back();
        compile_template(text, compiled);
        bool added = slot.compiled == nullptr;
        slot.data = text.data();
        slot.compiled = &compiled;
        if (added && 2 * ++used_ > capacity_) {
            grow();
        }
        return compiled;
    }

 private:
    struct Slot {
        const char* data;
        const CompiledTemplate* compiled;
    };

    static std::size_t slot_hash(const char* data) {
        // Literals are a few bytes apart at least: the low bits carry little.
        auto bits = reinterpret_cast<std::uintptr_t>(data);
        return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> 20);
    }

    void grow() {
        Slot* old = slots_;
        std::size_t old_capacity = capacity_;
        capacity_ *= 2;
        slots_ = new Slot[capacity_]();
        std::size_t mask = capacity_ - 1;
        for (std::size_t k = 0; k < old_capacity; ++k) {
            if (old[k].compiled == nullptr) {
                continue;
            }
            std::size_t i = slot_hash(old[k].data) & mask;
            while (slots_[i].compiled != nullptr) {
                i = (i + 1) & mask;
            }
            slots_[i] = old[k];
        }
        delete[] old;
    }

    // Open addressing at most half full; the capacity is a power of two.
    Slot* slots_ = nullptr;
    std::size_t capacity_ = 64;
    std::size_t used_ = 0;
    std::vector<CompiledTemplate*> owned_;
};

struct QuoteThreadState {
    TemplateCache cache;
};

// A plain pointer in front of the state: reading it is one thread-local
// access, where the state itself (constructed on first use) also checks
// its guard on every call.
thread_local QuoteThreadState* quote_state = nullptr;

QuoteThreadState& thread_state() {
    if (quote_state != nullptr) {
        return *quote_state;
    }
    thread_local QuoteThreadState state;
    quote_state = &state;
    return state;
}

// The binding of one name of the template, found once per call.
// Plain data, cleared per call for the template's names only.
struct BoundArg {
    const TokenTree* trees;
    std::size_t size;
    const TokenList* list;
    std::size_t list_size;
    bool is_list;
    bool found;
};

class Instantiation {
 public:
    Instantiation(const CompiledTemplate& templ, Span span, std::initializer_list<QuoteArg> args)
        : templ_(templ), span_(span), args_(args) {}
    ~Instantiation() {
        if (bound_ != small_) {
            delete[] bound_;
        }
    }
    Instantiation(const Instantiation&) = delete;
    Instantiation& operator=(const Instantiation&) = delete;

    // The output is measured first and then written where it is returned,
    // in one allocation: a group is built in place (its entry, its contents,
    // then its extent).
    TokenStream run() {
        bind();
        const auto end = static_cast<std::uint32_t>(templ_.steps.size());
        out_.reserve(measure(0, end, no_iteration));
        emit(0, end, no_iteration);
        return std::move(out_);
    }

 private:
    static constexpr std::size_t no_iteration = static_cast<std::size_t>(-1);
    static constexpr std::size_t small_count = 16;

    // Finds each name's binding once, so that placing one is an index.
    void bind() {
        std::size_t count = templ_.names.size();
        bound_ = count <= small_count ? small_ : new BoundArg[count];
        std::memset(static_cast<void*>(bound_), 0, count * sizeof(BoundArg));
        // Call sites mostly pass their bindings in the order the template
        // names them: that position is tried first.
        const QuoteArg* unused = nullptr;
        std::size_t position = 0;
        for (const QuoteArg& arg : args_) {
            std::size_t index =
                position < count && templ_.names[position].text == arg.name ? position : find_name(arg.name);
            ++position;
            if (index == count) {
                if (unused == nullptr) {
                    unused = &arg;
                }
                continue;
            }
            BoundArg& bound = bound_[index];
            if (bound.found) {
                continue;
            }
            bound.found = true;
            bound.trees = arg.trees;
            bound.size = arg.size;
            bound.list = arg.list;
            bound.list_size = arg.list == nullptr ? 0 : arg.list->size();
            bound.is_list = arg.list != nullptr;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!bound_[i].found) {
                fail("quote template names unbound #" + std::string(templ_.names[i].text.view()) + ": ");
            }
        }
        if (unused != nullptr) {
            fail("quote template never uses #" + std::string(unused->name) + ": ");
        }
    }

    std::size_t find_name(std::string_view name) const {
        for (std::size_t i = 0; i < templ_.names.size(); ++i) {
            if (templ_.names[i].text == name) {
                return i;
            }
        }
        return templ_.names.size();
    }

    void emit(std::uint32_t begin, std::uint32_t end, std::size_t iteration) {
        const TemplateStep* steps = templ_.steps.data();
        for (std::uint32_t i = begin; i < end;) {
            const TemplateStep& step = steps[i];
            switch (step.kind) {
                case TemplateStep::Kind::Tokens: {
                    TokenTree* at = out_.extend(step.count);
                    std::memcpy(static_cast<void*>(at), templ_.tokens.data() + step.index,
                                step.count * sizeof(TokenTree));
                    // The template was lexed at the call site: only another
                    // span needs writing.
                    if (span_ != call_site_span) {
                        for (std::uint32_t k = 0; k < step.count; ++k) {
                            at[k].span = span_;
                        }
                    }
                    ++i;
                    break;
                }
                case TemplateStep::Kind::Binding:
                    place_binding(step, iteration);
                    ++i;
                    break;
                case TemplateStep::Kind::Group: {
                    if (step.constant && span_ == call_site_span) {
                        out_.push_back(*step.lexed);
                        i = step.end;
                        break;
                    }
                    std::size_t group = out_.open_group(step.delimiter, span_);
                    emit(i + 1, step.end, iteration);
                    out_.close_group(group);
                    i = step.end;
                    break;
                }
                case TemplateStep::Kind::Repetition:
                    repeat(step, i + 1);
                    i = step.end;
                    break;
            }
        }
    }

    // The entries that `emit` writes for the same steps.
    std::size_t measure(std::uint32_t begin, std::uint32_t end, std::size_t iteration) const {
        const TemplateStep* steps = templ_.steps.data();
        std::size_t entries = 0;
        for (std::uint32_t i = begin; i < end;) {
            const TemplateStep& step = steps[i];
            switch (step.kind) {
                case TemplateStep::Kind::Tokens:
                    entries += step.count;
                    ++i;
                    break;
                case TemplateStep::Kind::Binding:
                    entries += bound_range(step, iteration).entry_count();
                    ++i;
                    break;
                case TemplateStep::Kind::Group:
                    entries += step.constant && span_ == call_site_span
                                   ? step.lexed->width()
                                   : 1 + measure(i + 1, step.end, iteration);
                    i = step.end;
                    break;
                case TemplateStep::Kind::Repetition: {
                    std::size_t count = repetition_count(step, i + 1);
                    entries += count > 0 && step.separator != 0 ? count - 1 : 0;
                    for (std::size_t k = 0; k < count; ++k) {
                        entries += measure(i + 1, step.end, k);
                    }
                    i = step.end;
                    break;
                }
            }
        }
        return entries;
    }

    void repeat(const TemplateStep& step, std::uint32_t body) {
        std::size_t count = repetition_count(step, body);
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0 && step.separator != 0) {
                *out_.extend(1) = TokenTree::make_punct(step.separator, Spacing::Alone, span_);
            }
            emit(body, step.end, k);
        }
    }

    // The body's placeholders are the binding steps up to its end, nested
    // groups included: the lists among them are walked in lock-step.
    std::size_t repetition_count(const TemplateStep& step, std::uint32_t body) const {
        std::size_t count = no_iteration;
        const TemplateStep* steps = templ_.steps.data();
        for (std::uint32_t k = body; k < step.end; ++k) {
            if (steps[k].kind != TemplateStep::Kind::Binding) {
                continue;
            }
            const BoundArg& bound = bound_[steps[k].index];
            if (!bound.is_list) {
                continue;
            }
            if (count != no_iteration && count != bound.list_size) {
                fail("quote repetition over lists of unequal length (#" +
                     std::string(templ_.names[steps[k].index].text.view()) + "): ");
            }
            count = bound.list_size;
        }
        if (count == no_iteration) {
            fail("quote repetition names no list binding: ");
        }
        return count;
    }

    // The entries bound to the binding step, in the given iteration.
    TokenRange bound_range(const TemplateStep& step, std::size_t iteration) const {
        const BoundArg& bound = bound_[step.index];
        if (!bound.is_list) {
            return TokenRange(bound.trees, bound.trees + bound.size);
        }
        if (iteration == no_iteration) {
            fail("quote list #" + std::string(templ_.names[step.index].text.view()) +
                 " used outside a repetition: ");
        }
        return (*bound.list)[iteration];
    }

    void place_binding(const TemplateStep& step, std::size_t iteration) {
        TokenRange bound = bound_range(step, iteration);
        if (!bound.empty()) {
            std::memcpy(static_cast<void*>(out_.extend(bound.entry_count())), bound.entries(),
                        bound.entry_count() * sizeof(TokenTree));
        }
    }

    [[noreturn]] void fail(const std::string& what) const { throw InternalError(what + templ_.text); }

    const CompiledTemplate& templ_;
    Span span_;
    std::initializer_list<QuoteArg> args_;
    TokenStream out_;
    BoundArg small_[small_count];
    BoundArg* bound_ = small_;
};

}  // namespace

TokenStream quote(std::string_view templ, std::initializer_list<QuoteArg> args) {
    return quote_located(call_site_span, templ, args);
}

TokenStream quote_spanned(Span span, std::string_view templ, std::initializer_list<QuoteArg> args) {
    return quote_located(resolved_at_call_site(span), templ, args);
}

TokenStream quote_located(Span span, std::string_view templ, std::initializer_list<QuoteArg> args) {
    QuoteThreadState& state = thread_state();
    return Instantiation(state.cache.get(templ), span, args).run();
}

}  // namespace brevane
