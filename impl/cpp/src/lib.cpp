/*
 * Carries one derive request from input bytes to output bytes: check the pointer and flags,
 * decode, parse, derive, encode. Mistakes in the declaration, including too deep nesting, come
 * back as generated compile errors under BREVANE_OK, while malformed bytes and unknown flags give
 * BREVANE_BAD_INPUT with a message as the output. The output buffer comes from malloc and belongs
 * to the caller until brevane_free_output takes it back.
 */
#include "lib.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include "brevane/core.h"
#include "entry_guard.h"
#include "expand/compile_error.h"
#include "expand/expand.h"
#include "parse/item.h"
#include "target.h"
#include "tokens/result.h"
#include "tokens/token_pool.h"
#include "tokens/vec.h"
#include "wire/wire.h"

namespace brevane {

TokenStream derive_error(TokenStream input, const Target& target) {
    auto declaration = parse_declaration(std::move(input));
    if (!declaration.ok()) {
        // No name or generics to give the fallback impls: the parser's error
        // stands alone.
        return to_compile_error(declaration.error());
    }
    return derive(*declaration, target);
}

}  // namespace brevane

namespace {

// Copies `bytes` into a buffer that `brevane_free_output` releases. Never
// throws: on exhaustion the output stays empty.
bool hand_over(const void* bytes, std::size_t len, BrevaneOutput* output) {
    // Cleared first, so both early returns leave an empty output. A zero length succeeds without
    // calling malloc, whose null result for size 0 would look like exhaustion.
    output->data = nullptr;
    output->len = 0;
    if (len == 0) {
        return true;
    }
    auto* data = static_cast<std::uint8_t*>(std::malloc(len));
    if (data == nullptr) {
        return false;
    }
    std::memcpy(data, bytes, len);
    output->data = data;
    output->len = len;
    return true;
}

int report(int status, const char* message, BrevaneOutput* output) {
    return brevane::report_status(status, message, output);
}

brevane::TextBuffer too_deep_message() {
    return brevane::concat({"brevane: the declaration nests groups more than ",
                            brevane::Decimal(brevane::max_nesting_depth), " levels deep"});
}

int expand(const std::uint8_t* input, std::size_t input_len, const brevane::Target& target,
           BrevaneOutput* output) {
    // Every token of this call dies before it returns: their text needs no
    // copy of its own, only this pool.
    brevane::TokenPool text_pool;
    // Opened before decoding, because decoding already makes tokens. Locals die in reverse order,
    // so `tokens` and `decoded` are gone before the scope closes and the pool is released.
    brevane::TokenPool::Scope text_scope(text_pool);
    brevane::Decoded decoded = brevane::decode(input, input_len);
    brevane::TokenStream tokens;
    switch (decoded.kind) {
        case brevane::Decoded::Kind::Malformed:
            return report(BREVANE_BAD_INPUT, decoded.message.c_str(), output);
        case brevane::Decoded::Kind::TooDeep:
            tokens = brevane::to_compile_error(brevane::Error::at(decoded.too_deep_span, too_deep_message()));
            break;
        case brevane::Decoded::Kind::Tokens:
            tokens = brevane::derive_error(std::move(decoded.tokens), target);
            break;
    }
    // Straight into the handed-over buffer, in the bridge's record layout.
    brevane::encode_output(tokens, output);
    return BREVANE_OK;
}

}  // namespace

int brevane::report_status(int status, const char* message, BrevaneOutput* output) noexcept {
    // The terminating zero is not copied, so readers must go by `len`. If the copy cannot be
    // allocated, the status is still returned, with an empty output.
    hand_over(message, std::strlen(message), output);
    return status;
}

extern "C" int brevane_derive_error(const std::uint8_t* input, std::size_t input_len, BrevaneOutput* output) {
    return brevane_derive_error_with_flags(input, input_len, 0, output);
}

extern "C" int brevane_derive_error_with_flags(const std::uint8_t* input, std::size_t input_len,
                                               std::uint32_t flags, BrevaneOutput* output) {
    if (output == nullptr) {
        return BREVANE_BAD_INPUT;
    }
    // Cleared before the first check that can fail with a usable `output`, so the caller may free
    // it after any status.
    output->data = nullptr;
    output->len = 0;
    if ((flags & ~(BREVANE_FLAG_NO_STD | BREVANE_FLAG_NO_PROVIDE)) != 0) {
        return report(BREVANE_BAD_INPUT, "unknown flags", output);
    }
    brevane::Target target;
    // The flags switch features off: 0, which brevane_derive_error passes, means both std and
    // provide are available.
    target.has_std = (flags & BREVANE_FLAG_NO_STD) == 0;
    target.has_provide = (flags & BREVANE_FLAG_NO_PROVIDE) == 0;
    return brevane::run_guarded(output, [&] { return expand(input, input_len, target, output); });
}

extern "C" void brevane_free_output(BrevaneOutput* output) {
    if (output == nullptr) {
        return;
    }
    // Freeing null does nothing, so the reset below makes a repeated call on the same output
    // harmless.
    std::free(output->data);
    output->data = nullptr;
    output->len = 0;
}
