#include "quote/quote.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "quote/template.h"
#include "tokens/always_inline.h"
#include "tokens/result.h"
#include "tokens/text_table.h"
#include "tokens/token_pool.h"

namespace brevane {

namespace {

// The compiled templates of one thread, kept until the thread ends: with a
// cache per thread no lookup takes a lock, and each thread reads the few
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

    // Found by their text, whose stored copy is the key.
    const CompiledTemplate& get(std::string_view text) {
        std::uint32_t index = by_text_.find(text);
        if (index != TextTable::none) {
            return *owned_[index];
        }
        // Owned before it is read, so that a template that fails to read is
        // still freed.
        owned_.push_back(nullptr);
        owned_.back() = new CompiledTemplate();
        CompiledTemplate& compiled = *owned_.back();
        read_template(text, compiled);
        by_text_.find_or_add(compiled.text, static_cast<std::uint32_t>(owned_.size() - 1));
        return compiled;
    }

 private:
    TextTable by_text_;
    std::vector<CompiledTemplate*> owned_;
};

// Where an instantiation builds its trees: one buffer per thread that keeps
// its size between calls, so a call allocates only the streams it returns.
// A group's trees are built at the end of the buffer and copied out whole.
class TreeBuffer {
 public:
    TreeBuffer() = default;
    TreeBuffer(const TreeBuffer&) = delete;
    TreeBuffer& operator=(const TreeBuffer&) = delete;
    ~TreeBuffer() { delete[] data_; }

    BREVANE_ALWAYS_INLINE TokenTree* extend(std::size_t n) {
        if (capacity_ - size_ < n) {
            grow(n);
        }
        TokenTree* at = data_ + size_;
        size_ += n;
        return at;
    }
    std::size_t size() const { return size_; }
    // The trees from `start` on, as a stream, removed from the buffer.
    TokenStream take_from(std::size_t start) {
        TokenStream out(data_ + start, data_ + size_);
        size_ = start;
        return out;
    }
    void truncate(std::size_t size) { size_ = size; }

 private:
    void grow(std::size_t n) {
        std::size_t capacity = 2 * capacity_ > size_ + n ? 2 * capacity_ : size_ + n;
        if (capacity < 256) {
            capacity = 256;
        }
        auto* data = new TokenTree[capacity];
        if (size_ != 0) {
            std::memcpy(static_cast<void*>(data), data_, size_ * sizeof(TokenTree));
        }
        delete[] data_;
        data_ = data;
        capacity_ = capacity;
    }

    TokenTree* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

struct QuoteThreadState {
    TemplateCache cache;
    TreeBuffer buffer;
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
    const TokenStream* list;
    std::size_t list_size;
    bool is_list;
    bool found;
};

class Instantiation {
 public:
    Instantiation(const CompiledTemplate& templ, Span span, std::initializer_list<QuoteArg> args,
                  TreeBuffer& buffer)
        : templ_(templ), span_(span), args_(args), buffer_(buffer), base_(buffer.size()) {}
    ~Instantiation() {
        if (bound_ != small_) {
            delete[] bound_;
        }
        buffer_.truncate(base_);
    }
    Instantiation(const Instantiation&) = delete;
    Instantiation& operator=(const Instantiation&) = delete;

    TokenStream run() {
        bind();
        emit(0, static_cast<std::uint32_t>(templ_.steps.size()), no_iteration);
        return buffer_.take_from(base_);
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
            bound.list = arg.list == nullptr ? nullptr : arg.list->data();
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
                    TokenTree* at = buffer_.extend(step.count);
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
                        // Its contents are immutable and live in the cache.
                        *buffer_.extend(1) = step.lexed;
                        i = step.end;
                        break;
                    }
                    std::size_t start = buffer_.size();
                    emit(i + 1, step.end, iteration);
                    TokenTree group{};
                    if (buffer_.size() == start) {
                        group.kind = TokenTree::Kind::Group;
                        group.delimiter = step.delimiter;
                        group.span = span_;
                    } else {
                        group = TokenTree::make_group(step.delimiter, buffer_.take_from(start), span_);
                    }
                    *buffer_.extend(1) = group;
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

    void repeat(const TemplateStep& step, std::uint32_t body) {
        // The body's placeholders are the binding steps up to its end, nested
        // groups included: the lists among them are walked in lock-step.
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
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0 && step.separator != 0) {
                *buffer_.extend(1) = TokenTree::make_punct(step.separator, Spacing::Alone, span_);
            }
            emit(body, step.end, k);
        }
    }

    void place_binding(const TemplateStep& step, std::size_t iteration) {
        const BoundArg& bound = bound_[step.index];
        const TokenTree* trees = bound.trees;
        std::size_t size = bound.size;
        if (bound.is_list) {
            if (iteration == no_iteration) {
                fail("quote list #" + std::string(templ_.names[step.index].text.view()) +
                     " used outside a repetition: ");
            }
            const TokenStream& element = bound.list[iteration];
            trees = element.data();
            size = element.size();
        }
        if (size != 0) {
            std::memcpy(static_cast<void*>(buffer_.extend(size)), trees, size * sizeof(TokenTree));
        }
    }

    [[noreturn]] void fail(const std::string& what) const { throw InternalError(what + templ_.text); }

    const CompiledTemplate& templ_;
    Span span_;
    std::initializer_list<QuoteArg> args_;
    TreeBuffer& buffer_;
    std::size_t base_;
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
    return Instantiation(state.cache.get(templ), span, args, state.buffer).run();
}

}  // namespace brevane
