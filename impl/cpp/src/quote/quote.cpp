#include "quote/quote.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "quote/template.h"
#include "tokens/always_inline.h"
#include "tokens/process_lock.h"
#include "tokens/result.h"
#include "tokens/token_pool.h"

namespace brevane {

namespace {

// The compiled templates of the process. The core's templates are the
// string literals of its sources, so the cache stays small however many
// threads call it; it is never freed (a thread may be expanding while the
// process exits). Nothing of it is per thread: a thread-local object with a
// destructor is unsound where TLS is emulated (MinGW frees the variable's
// storage before running its destructor), and a per-thread cache would be
// kept, or leaked, by every thread of a long-lived proc-macro server.
//
// An entry is immutable once published and chained in front of its bucket,
// so a hit reads with no lock; a miss compiles under the one lock, which
// also keeps two threads from adding the same template.
class TemplateCache {
 public:
    // Found by the literal's address and size, which no other text shares
    // while the process runs.
    const CompiledTemplate& get(TemplateLiteral literal) {
        const char* const address = literal.text.data();
        // The low bits of an address are mostly alike; a multiply spreads them.
        const auto hash = static_cast<std::uint32_t>(
            (reinterpret_cast<std::uintptr_t>(address) * 0x9e3779b97f4a7c15ull) >> 32);
        std::atomic<const Entry*>& bucket = buckets_[hash & (bucket_count - 1)];
        if (const Entry* found = find(bucket.load(std::memory_order_acquire), literal)) {
            return found->compiled;
        }
        ProcessLock lock(miss_mutex());
        const Entry* head = bucket.load(std::memory_order_relaxed);
        if (const Entry* found = find(head, literal)) {
            return found->compiled;
        }
        Entry* entry = new Entry();
        try {
            read_template(literal.text, entry->compiled);
        } catch (...) {
            // A template that fails to read is a broken invariant of the
            // core, reported by the entry's guard; the entry is not kept.
            delete entry;
            throw;
        }
        entry->literal = address;
        entry->next = head;
        bucket.store(entry, std::memory_order_release);
        return entry->compiled;
    }

 private:
    struct Entry {
        CompiledTemplate compiled;
        const Entry* next = nullptr;
        const char* literal = nullptr;
    };

    // A power of two, a few times the number of the core's templates.
    static constexpr std::size_t bucket_count = 512;

    static const Entry* find(const Entry* entry, TemplateLiteral literal) {
        for (; entry != nullptr; entry = entry->next) {
            if (entry->literal == literal.text.data() && entry->compiled.text.size() == literal.text.size()) {
                return entry;
            }
        }
        return nullptr;
    }

    // Made on the first miss and never destroyed, like the entries.
    static ProcessMutex& miss_mutex() {
        static ProcessMutex& mutex = new_process_mutex();
        return mutex;
    }

    std::atomic<const Entry*> buckets_[bucket_count] = {};
};

// Constant-initialised (every bucket empty) and without a destructor, so it
// needs no guard on the hit path and nothing runs at exit.
TemplateCache template_cache;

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
        out_.reserve(templ_.repeats ? measure(0, end, no_iteration) : size_without_repetition());
        emit(0, end, no_iteration);
        return std::move(out_);
    }

 private:
    static constexpr std::size_t no_iteration = static_cast<std::size_t>(-1);
    static constexpr std::size_t small_count = 16;

    // Finds each name's binding once, so that placing one is an index.
    void bind() {
        std::size_t count = templ_.names.entry_count();
        bound_ = count <= small_count ? small_ : new BoundArg[count];
        std::memset(static_cast<void*>(bound_), 0, count * sizeof(BoundArg));
        // Call sites mostly pass their bindings in the order the template
        // names them: that position is tried first.
        const QuoteArg* unused = nullptr;
        std::size_t position = 0;
        for (const QuoteArg& arg : args_) {
            std::size_t index = position < count && templ_.names.entries()[position].text == arg.name
                                    ? position
                                    : find_name(arg.name);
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
                fail({"quote template names unbound #", templ_.names.entries()[i].text, ": "});
            }
        }
        if (unused != nullptr) {
            fail({"quote template never uses #", unused->name, ": "});
        }
    }

    std::size_t find_name(TextView name) const {
        for (std::size_t i = 0; i < templ_.names.entry_count(); ++i) {
            if (templ_.names.entries()[i].text == name) {
                return i;
            }
        }
        return templ_.names.entry_count();
    }

    void emit(std::uint32_t begin, std::uint32_t end, std::size_t iteration) {
        const TemplateStep* steps = templ_.steps.data();
        for (std::uint32_t i = begin; i < end;) {
            const TemplateStep& step = steps[i];
            switch (step.kind) {
                case TemplateStep::Kind::Tokens: {
                    TokenTree* at = out_.extend(step.count);
                    std::memcpy(static_cast<void*>(at), templ_.tokens.entries() + step.index,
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

    // What `measure` gives for a template without repetitions, from the
    // counts made when it was read.
    std::size_t size_without_repetition() const {
        std::size_t entries = templ_.fixed_entries;
        for (std::size_t i = 0; i < templ_.names.entry_count(); ++i) {
            entries += templ_.name_uses[i] * bound_[i].size;
        }
        return entries;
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
                fail({"quote repetition over lists of unequal length (#",
                      templ_.names.entries()[steps[k].index].text, "): "});
            }
            count = bound.list_size;
        }
        if (count == no_iteration) {
            fail({"quote repetition names no list binding: "});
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
            fail({"quote list #", templ_.names.entries()[step.index].text, " used outside a repetition: "});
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

    // `what`, then the template's text.
    [[noreturn]] void fail(std::initializer_list<TextView> what) const {
        TextBuffer message = concat(what);
        message += templ_.text;
        throw InternalError(message);
    }

    const CompiledTemplate& templ_;
    Span span_;
    std::initializer_list<QuoteArg> args_;
    TokenStream out_;
    BoundArg small_[small_count];
    BoundArg* bound_ = small_;
};

}  // namespace

TokenStream quote(TemplateLiteral templ, std::initializer_list<QuoteArg> args) {
    return quote_located(call_site_span, templ, args);
}

TokenStream quote_spanned(Span span, TemplateLiteral templ, std::initializer_list<QuoteArg> args) {
    return quote_located(resolved_at_call_site(span), templ, args);
}

TokenStream quote_located(Span span, TemplateLiteral templ, std::initializer_list<QuoteArg> args) {
    return Instantiation(template_cache.get(templ), span, args).run();
}

}  // namespace brevane
