// The whole derive on mutated declarations: whatever tokens arrive, the answer
// is generated code or a compile error, never a broken invariant (which the
// bridge would have to report as a failed derive) and never a crash.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib.h"
#include "support.h"
#include "tokens/result.h"

namespace brevane {
namespace {

const char* const seeds[] = {
    "#[error(\"io: {0}\")] struct E(#[from] std::io::Error);",
    "enum E<T: Clone> where T: Send { #[error(\"{x:?} {}\", .y)] A { x: T, y: u8 },"
    " #[error(transparent)] B(Box<dyn std::error::Error + Send + Sync>), C = 3 }",
    "#[error(\"{a} {b:#x} {{}} {r#type}\", a = f::<A, B>(|x, y| x + y), b = .c.0)]"
    " struct S<'a, const N: usize> { r#type: &'a [u8; N], c: (u8,), #[backtrace] bt: Option<Backtrace> }",
    "#[error(\"x\")] enum E { #[error(\"{source}\")] A { #[source] source: Option<io::Error>, backtrace: "
    "Backtrace } }",
    "union U<T> where T: Copy { a: T, b: f32 }",
};

TokenTree random_token(std::mt19937& rng) {
    static const char* const words[] = {"error", "source", "from",   "backtrace", "transparent", "struct",
                                        "enum",  "where",  "Option", "_",         "self",        "r#type"};
    static const char puncts[] = "#!,;:.<>=&'*+-?|";
    switch (rng() % 5) {
        case 0:
            return TokenTree::make_ident(words[rng() % (sizeof words / sizeof words[0])], 0);
        case 1:
            return TokenTree::make_punct(puncts[rng() % (sizeof puncts - 1)],
                                         rng() % 2 ? Spacing::Joint : Spacing::Alone, 0);
        case 2:
            return TokenTree::make_literal(rng() % 2 ? "\"{0} {x\"" : "0.1", 0);
        case 3:
            return testing::group(static_cast<Delimiter>(rng() % 4), {}).front();
        default:
            return TokenTree::make_literal("42u8", 0);
    }
}

// Deletes, duplicates, replaces or inserts a token at some depth.
TokenStream mutate(TokenRange stream, std::mt19937& rng, int depth = 0) {
    TreeList trees(stream);
    std::size_t at = trees.empty() ? 0 : rng() % trees.size();
    if (!trees.empty() && depth < 4 && rng() % 4 != 0) {
        // Prefer the groups: attribute arguments and bodies, where the derive's
        // own grammar lives.
        for (int tries = 0; tries < 4 && !trees[at].is_group(); ++tries) {
            at = rng() % trees.size();
        }
        if (trees[at].is_group()) {
            TokenStream out;
            for (std::size_t i = 0; i < trees.size(); ++i) {
                if (i == at) {
                    out.push_group(trees[i].delimiter, trees[i].span,
                                   mutate(trees[i].contents(), rng, depth + 1));
                } else {
                    out.push_back(trees[i]);
                }
            }
            return out;
        }
    }
    // Deletes (0), duplicates (1), replaces (2) or inserts before (3) the
    // tree at `at`.
    unsigned change = rng() % 4;
    TokenStream out;
    for (std::size_t i = 0; i <= trees.size(); ++i) {
        bool here = i == at;
        if (here && change == 3) {
            out.push_back(random_token(rng));
        }
        if (i == trees.size()) {
            break;
        }
        if (here && change == 2) {
            out.push_back(random_token(rng));
            continue;
        }
        if (!(here && change == 0)) {
            out.push_back(trees[i]);
        }
        if (here && change == 1) {
            out.push_back(trees[i]);
        }
    }
    return out;
}

TEST(Robustness, MutatedDeclarationsNeverBreakAnInvariant) {
    std::mt19937 rng(20261222);
    int expanded = 0;
    int generated = 0;
    int modelled = 0;
    for (const char* seed : seeds) {
        TokenStream original = testing::lex_or_die(seed);
        for (int round = 0; round < 2000; ++round) {
            TokenStream tokens = original;
            int mutations = 1 + static_cast<int>(rng() % 2);
            for (int i = 0; i < mutations; ++i) {
                tokens = mutate(tokens, rng);
            }
            try {
                TokenStream out = derive_error(tokens, Target{});
                ASSERT_FALSE(out.empty()) << to_string(tokens);
                ++expanded;
                // Generated code rather than a compile error first.
                generated += out.front().is_punct('#') ? 1 : 0;
                // Past the parser: generated code, or an error with the fallback.
                modelled += TreeList(out).size() > 8 ? 1 : 0;
            } catch (const InternalError& error) {
                FAIL() << error.what() << "\ninput: " << to_string(tokens);
            }
        }
    }
    EXPECT_EQ(expanded, 10000);
    // The mutations must reach the model and generation often, not only the
    // parser's errors.
    EXPECT_GT(modelled, 1500) << modelled;
    EXPECT_GT(generated, 500) << generated;
}

}  // namespace
}  // namespace brevane
