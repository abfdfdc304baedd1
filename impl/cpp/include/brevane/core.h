/* The C ABI between the Rust proc-macro bridge and the C++ core.
 *
 * The bridge flattens the derive input into a buffer (read by wire/wire.h),
 * calls `brevane_derive_error` once, and releases the output with
 * `brevane_free_output`. No C++ exception ever crosses this boundary: the
 * entry catches everything and reports it as a status with a message.
 *
 * Both directions use one layout, fixed-size records and a text area, so that
 * the bridge (built at opt-level 0) writes and reads them by plain field
 * stores and loads, in the host's byte order (both sides run in one process):
 *   header (16 bytes), BrevaneRecord * record_count, text_len bytes of text
 * The records are the trees in pre-order; a group's children follow it.
 *
 * Input (BrevaneInputHeader): GROUP, IDENT, PUNCT and LITERAL records, every
 * field unused by a record's kind 0. Each text follows the one before in the
 * text area, which they fill exactly; each is UTF-8 and not empty. An
 * identifier is one as `Ident::new` takes it, or "r#" and a name that
 * `Ident::new_raw` takes; a literal is as the compiler prints it. Anything
 * else is BREVANE_BAD_INPUT. The buffer need not be aligned.
 * Span ids index the bridge's span table (0 = call site); output tokens only
 * name ids that the input table holds.
 *
 * Output (BREVANE_OK, BrevaneOutputHeader), the text UTF-8. An identifier's text is written once: its first
 * use is an IDENT record, and every later use of the same text an IDENT_AGAIN record naming the first by its
 * number (identifiers are numbered in order of first use). Groups nest at most BREVANE_MAX_OUTPUT_DEPTH
 * levels, so the bridge may build them by recursion. The buffer is allocated with malloc, so the records are
 * aligned.
 */
#ifndef BREVANE_CORE_H
#define BREVANE_CORE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The output holds the token stream in the output layout above. */
#define BREVANE_OK 0
/* The output holds a UTF-8 message: the input buffer was malformed. */
#define BREVANE_BAD_INPUT 1
/* The output holds a UTF-8 message: a broken invariant inside the core. */
#define BREVANE_INTERNAL 2

#define BREVANE_RECORD_GROUP 0       /* code = delimiter, value = child count */
#define BREVANE_RECORD_IDENT 1       /* value = text offset, text_len = text length */
#define BREVANE_RECORD_IDENT_AGAIN 2 /* value = number of the identifier repeated */
#define BREVANE_RECORD_PUNCT 3       /* code = character (ASCII), joint = joint flag */
#define BREVANE_RECORD_LITERAL 4     /* value = text offset, text_len = text length */

#define BREVANE_MAX_OUTPUT_DEPTH 512

typedef struct BrevaneInputHeader {
    uint32_t root_count;
    uint32_t record_count;
    uint32_t text_len;
    uint32_t reserved; /* 0 */
} BrevaneInputHeader;

typedef struct BrevaneOutputHeader {
    uint32_t root_count;
    uint32_t record_count;
    uint32_t ident_count;
    uint32_t text_len;
} BrevaneOutputHeader;

/* One tree; the fields unused by its kind are 0. */
typedef struct BrevaneRecord {
    uint8_t kind;
    uint8_t code;
    uint8_t joint;
    uint8_t reserved;
    uint32_t span;
    uint32_t value;
    uint32_t text_len;
} BrevaneRecord;

/* Owned by the core until passed to `brevane_free_output`. */
typedef struct BrevaneOutput {
    uint8_t* data;
    size_t len;
} BrevaneOutput;

/* Expands one `#[derive(Error)]` input. Always fills `output` (possibly empty)
 * unless `output` itself is null, which yields BREVANE_BAD_INPUT. */
int brevane_derive_error(const uint8_t* input, size_t input_len, BrevaneOutput* output);

/* Flags of `brevane_derive_error_with_flags`; 0 is the output of
 * `brevane_derive_error`. Unknown bits yield BREVANE_BAD_INPUT. */
/* The user's crate is `#![no_std]`: generated code names only `::core` items,
 * and backtrace fields are a compile error. */
#define BREVANE_FLAG_NO_STD 1u
/* The compiler lacks `std::error::Request`: no `provide` method is generated
 * (a backtrace field is still filled by `From`). */
#define BREVANE_FLAG_NO_PROVIDE 2u

/* The same as `brevane_derive_error`, for the target that `flags` describe. */
int brevane_derive_error_with_flags(const uint8_t* input, size_t input_len, uint32_t flags,
                                    BrevaneOutput* output);

/* Releases `output->data` and empties `output`; accepts an empty output. */
void brevane_free_output(BrevaneOutput* output);

#ifdef __cplusplus
}
#endif

#endif /* BREVANE_CORE_H */
