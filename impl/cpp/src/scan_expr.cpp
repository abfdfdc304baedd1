/*
 * Moves a parser past one Rust expression without building a syntax tree, and stops at the end of
 * the input or before the comma that follows. The grammar is held in constexpr tables: each state
 * has an ordered list of rules, and a rule pairs a pattern with an action. `scan_expr` runs the
 * loop: `first_match` tries the current state's rules through `matches`, whose `eval_*` helpers
 * advance the parser on a hit, and the chosen action gives the next state. Besides the state, the
 * loop carries a count of open control constructs, which decides whether a brace is a control body
 * or part of an operand. Rules that match a group skip it whole, without looking at its contents.
 */
#include "scan_expr.h"

#include <cstdint>

#include "parse/ty.h"

namespace brevane {

namespace {

// Where the scanner stands inside one expression; each has its own rule list.
enum class State : std::uint8_t {
    Init,
    Postfix,
    // Separate from `Postfix` because `!` after a path is a macro call: `vec![1]` goes back to
    // `Init`, which takes `[1]` as a group. By the same route the braces of `m! { }` in an `if`
    // condition belong to the macro and are not mistaken for the `if` body.
    Path,
    Dot,
    // A field and a method look alike up to here. Call parentheses need no rule of their own,
    // since `Postfix` takes them as a group.
    Method,
    CastType,
    Range,
    IfThen,
    // `else if` returns to `Init` without entering a new construct: the whole chain holds the one
    // level its first `if` opened, and gives it up after the last brace body.
    IfElse,
    Block,
    Async,
    Const,
    // Also reads the binder of a higher-ranked closure: in `for<'a, 'b> |x| x` the `For` state
    // takes `<`, then this state loops over `'a`, `,`, `'b` and `>` until `|` opens the
    // parameters.
    Closure,
    // An empty list needs no special case: for `||`, the first `|` leads here and the second
    // leaves at once. Input that ends before the closing `|` matches no rule and is an error.
    ClosureArgs,
    ClosureRet,
    ClosureRetType,
    For,
    // Shared by `let`, which leaves at `=`, and `for`, which leaves at `in`. The control level of
    // a loop is opened at `in`, not at `for`, because `for` may also begin a closure binder, which
    // has no body to wait for.
    Pattern,
    BreakLabel,
    BreakValue,
    Continue,
    Return,
    Reference,
    // Without `const` or `mut` after it, `raw` was an ordinary variable, so `&raw` is already a
    // complete operand and scanning goes on in `Postfix`.
    Raw,
    Attribute,
    LabelColon,
};

// What a rule looks for at the cursor.
enum class Kind : std::uint8_t {
    Word,
    Symbol,
    AnyToken,
    BinaryOperator,
    BraceGroup,
    AnyGroup,
    PlainIdentifier,
    LifetimeToken,
    LiteralToken,
    NestedBraceGroup,
    PathExpression,
    OptionalTurbofish,
    TypeNoPlus,
    ExpressionStart,
    // Consumes nothing and cannot miss, so it has to be the last rule of its list; a rule placed
    // after it would never be tried.
    Always,
    ArgumentEnd,
};

// What a rule matches: a kind of token or construct (words and symbols by text).
struct RulePattern {
    Kind kind;
    // Word and Symbol only.
    TextView text;
};

// `EnterControl` and `LeaveControl` are the two steps that change the depth kept by `scan_expr`;
// `Accept` ends the scan, successfully only at depth zero.
enum class Step : std::uint8_t { Goto, EnterControl, LeaveControl, Accept };

struct Action {
    Step step;
    // Goto only.
    State target;
};

struct Rule {
    RulePattern pattern;
    Action action;
};

constexpr RulePattern word(TextView text) {
    return {Kind::Word, text};
}
constexpr RulePattern symbol(TextView text) {
    return {Kind::Symbol, text};
}
constexpr RulePattern any_token{Kind::AnyToken, {}};
constexpr RulePattern binary_operator{Kind::BinaryOperator, {}};
constexpr RulePattern brace_group{Kind::BraceGroup, {}};
constexpr RulePattern any_group{Kind::AnyGroup, {}};
constexpr RulePattern plain_identifier{Kind::PlainIdentifier, {}};
constexpr RulePattern lifetime_token{Kind::LifetimeToken, {}};
constexpr RulePattern literal_token{Kind::LiteralToken, {}};
constexpr RulePattern nested_brace_group{Kind::NestedBraceGroup, {}};
constexpr RulePattern path_expression{Kind::PathExpression, {}};
constexpr RulePattern optional_turbofish{Kind::OptionalTurbofish, {}};
constexpr RulePattern type_no_plus{Kind::TypeNoPlus, {}};
constexpr RulePattern expression_start{Kind::ExpressionStart, {}};
constexpr RulePattern always{Kind::Always, {}};
constexpr RulePattern argument_end{Kind::ArgumentEnd, {}};

constexpr Action go(State target) {
    return {Step::Goto, target};
}
// `scan_expr` sets the state for these steps itself, so the targets given here are placeholders
// and changing them has no effect.
constexpr Action enter_control{Step::EnterControl, State::Init};
constexpr Action leave_control{Step::LeaveControl, State::Postfix};
constexpr Action accept{Step::Accept, State::Init};

using S = State;

// The rules of each state, in the order they are tried. Longer symbols come
// before their prefixes: `Symbol(.)` also matches the first dot of `..`.
// clang-format off

// At the start of an operand.
constexpr Rule init_rules[] = {
    {any_group, go(S::Postfix)},
    {word("async"), go(S::Async)},
    {word("break"), go(S::BreakLabel)},
    {word("const"), go(S::Const)},
    {word("continue"), go(S::Continue)},
    {word("for"), go(S::For)},
    {word("if"), enter_control},
    {word("let"), go(S::Pattern)},
    {word("loop"), go(S::Block)},
    {word("match"), enter_control},
    {word("move"), go(S::Closure)},
    {word("return"), go(S::Return)},
    {word("static"), go(S::Closure)},
    {word("unsafe"), go(S::Block)},
    {word("while"), enter_control},
    {word("yield"), go(S::Return)},
    {word("_"), go(S::Postfix)},
    {symbol("!"), go(S::Init)},
    {symbol("#"), go(S::Attribute)},
    {symbol("&"), go(S::Reference)},
    {symbol("*"), go(S::Init)},
    {symbol("-"), go(S::Init)},
    {symbol("..="), go(S::Init)},
    {symbol(".."), go(S::Range)},
    {symbol("|"), go(S::ClosureArgs)},
    {lifetime_token, go(S::LabelColon)},
    {literal_token, go(S::Postfix)},
    {path_expression, go(S::Path)},
};

// After a complete operand.
constexpr Rule postfix_rules[] = {
    {word("as"), go(S::CastType)},
    {symbol("..="), go(S::Init)},
    {symbol(".."), go(S::Range)},
    {symbol("."), go(S::Dot)},
    {symbol("?"), go(S::Postfix)},
    {binary_operator, go(S::Init)},
    {symbol("="), go(S::Init)},
    {nested_brace_group, go(S::IfThen)},
    {any_group, go(S::Postfix)},
    {argument_end, accept},
};

// After a path.
constexpr Rule path_rules[] = {
    {symbol("!="), go(S::Init)},
    {symbol("!"), go(S::Init)},
    {nested_brace_group, go(S::IfThen)},
    {always, go(S::Postfix)},
};

// After `.`.
constexpr Rule dot_rules[] = {
    {word("await"), go(S::Postfix)},
    {plain_identifier, go(S::Method)},
    {literal_token, go(S::Postfix)},
};

// After `.` and a field or method name.
constexpr Rule method_rules[] = {
    {optional_turbofish, go(S::Postfix)},
};

// After `as`.
constexpr Rule cast_type_rules[] = {
    {type_no_plus, go(S::Postfix)},
};

// After `..`.
constexpr Rule range_rules[] = {
    {symbol("..="), go(S::Init)},
    {symbol(".."), go(S::Range)},
    {symbol("."), go(S::Dot)},
    {nested_brace_group, go(S::IfThen)},
    {argument_end, accept},
    {always, go(S::Init)},
};

// After the brace body of a control construct.
constexpr Rule if_then_rules[] = {
    {word("else"), go(S::IfElse)},
    {always, leave_control},
};

// After `else`.
constexpr Rule if_else_rules[] = {
    {word("if"), go(S::Init)},
    {brace_group, leave_control},
};

// Where a brace block must follow.
constexpr Rule block_rules[] = {
    {brace_group, go(S::Postfix)},
};

// After `async`.
constexpr Rule async_rules[] = {
    {word("move"), go(S::Async)},
    {symbol("|"), go(S::ClosureArgs)},
    {brace_group, go(S::Postfix)},
};

// After `const`.
constexpr Rule const_rules[] = {
    {symbol("|"), go(S::ClosureArgs)},
    {brace_group, go(S::Postfix)},
};

// In the prefix of a closure, before its opening `|`.
constexpr Rule closure_rules[] = {
    {word("async"), go(S::Closure)},
    {word("move"), go(S::Closure)},
    {symbol(","), go(S::Closure)},
    {symbol(">"), go(S::Closure)},
    {symbol("|"), go(S::ClosureArgs)},
    {lifetime_token, go(S::Closure)},
};

// Inside the parameter list of a closure.
constexpr Rule closure_args_rules[] = {
    {symbol("|"), go(S::ClosureRet)},
    {any_token, go(S::ClosureArgs)},
};

// After the parameter list of a closure.
constexpr Rule closure_ret_rules[] = {
    {symbol("->"), go(S::ClosureRetType)},
    {always, go(S::Init)},
};

// After `->` of a closure.
constexpr Rule closure_ret_type_rules[] = {
    {type_no_plus, go(S::Block)},
};

// After `for`.
constexpr Rule for_rules[] = {
    {symbol("<"), go(S::Closure)},
    {always, go(S::Pattern)},
};

// Inside the pattern of `let` or `for`.
constexpr Rule pattern_rules[] = {
    {any_group, go(S::Pattern)},
    {word("box"), go(S::Pattern)},
    {word("in"), enter_control},
    {word("mut"), go(S::Pattern)},
    {word("ref"), go(S::Pattern)},
    {word("_"), go(S::Pattern)},
    {symbol("!"), go(S::Pattern)},
    {symbol("&"), go(S::Pattern)},
    {symbol("..="), go(S::Pattern)},
    {symbol(".."), go(S::Pattern)},
    {symbol("="), go(S::Init)},
    {symbol("@"), go(S::Pattern)},
    {symbol("|"), go(S::Pattern)},
    {literal_token, go(S::Pattern)},
    {path_expression, go(S::Pattern)},
};

// After `break`.
constexpr Rule break_label_rules[] = {
    {lifetime_token, go(S::BreakValue)},
    {always, go(S::BreakValue)},
};

// After `break` and its optional label.
constexpr Rule break_value_rules[] = {
    {nested_brace_group, go(S::IfThen)},
    {expression_start, go(S::Init)},
    {always, go(S::Postfix)},
};

// After `continue`.
constexpr Rule continue_rules[] = {
    {lifetime_token, go(S::Postfix)},
    {always, go(S::Postfix)},
};

// After `return` or `yield`.
constexpr Rule return_rules[] = {
    {expression_start, go(S::Init)},
    {always, go(S::Postfix)},
};

// After `&`.
constexpr Rule reference_rules[] = {
    {word("mut"), go(S::Init)},
    {word("raw"), go(S::Raw)},
    {always, go(S::Init)},
};

// After `&raw`.
constexpr Rule raw_rules[] = {
    {word("const"), go(S::Init)},
    {word("mut"), go(S::Init)},
    {always, go(S::Postfix)},
};

// After `#`.
constexpr Rule attribute_rules[] = {
    {any_group, go(S::Init)},
};

// After a lifetime at the start of an operand.
constexpr Rule label_colon_rules[] = {
    {symbol(":"), go(S::Init)},
};

// clang-format on

struct RuleList {
    // Read only by the compile-time check below; lookup goes by position in `states`.
    State state;
    const Rule* rules;
    std::size_t size;
};

template <std::size_t N>
constexpr RuleList rules_of(State state, const Rule (&rules)[N]) {
    return {state, rules, N};
}

// Indexed by `State`.
constexpr RuleList states[] = {
    rules_of(S::Init, init_rules),
    rules_of(S::Postfix, postfix_rules),
    rules_of(S::Path, path_rules),
    rules_of(S::Dot, dot_rules),
    rules_of(S::Method, method_rules),
    rules_of(S::CastType, cast_type_rules),
    rules_of(S::Range, range_rules),
    rules_of(S::IfThen, if_then_rules),
    rules_of(S::IfElse, if_else_rules),
    rules_of(S::Block, block_rules),
    rules_of(S::Async, async_rules),
    rules_of(S::Const, const_rules),
    rules_of(S::Closure, closure_rules),
    rules_of(S::ClosureArgs, closure_args_rules),
    rules_of(S::ClosureRet, closure_ret_rules),
    rules_of(S::ClosureRetType, closure_ret_type_rules),
    rules_of(S::For, for_rules),
    rules_of(S::Pattern, pattern_rules),
    rules_of(S::BreakLabel, break_label_rules),
    rules_of(S::BreakValue, break_value_rules),
    rules_of(S::Continue, continue_rules),
    rules_of(S::Return, return_rules),
    rules_of(S::Reference, reference_rules),
    rules_of(S::Raw, raw_rules),
    rules_of(S::Attribute, attribute_rules),
    rules_of(S::LabelColon, label_colon_rules),
};

// `first_match` uses the state's numeric value as an index, so an entry out of place would run
// another state's rules. Evaluated at compile time, this turns such a slip into a build error.
constexpr bool states_indexed_by_state() {
    for (std::size_t i = 0; i < sizeof states / sizeof states[0]; ++i) {
        if (static_cast<std::size_t>(states[i].state) != i) {
            return false;
        }
    }
    return true;
}
static_assert(states_indexed_by_state(), "`states` must list every state in enum order");

// Binary and compound-assignment operators, longest first so that a prefix
// (`<` of `<<=`) never wins.
constexpr TextView binary_operators[] = {
    "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<=", ">>=", "&&", "||", "<<", ">>",
    "==", "<=", "!=", ">=", "+",  "-",  "*",  "/",  "%",   "^",   "&",  "|",  "<",  ">",
};

// ---------------------------------------------------------------------------
// The kinds of rule pattern. Each answers whether it matched; a match consumed what
// the kind describes, a miss consumed nothing, an error ends the scan.

Result<bool> eval_word(Parser& input, TextView text) {
    if (!input.peek_ident(text)) {
        return false;
    }
    BREVANE_TRY(input.parse_ident());
    return true;
}

Result<bool> eval_symbol(Parser& input, TextView text) {
    if (!input.peek_punct_seq(text)) {
        return false;
    }
    BREVANE_TRY(input.skip_punct_seq(text));
    return true;
}

Result<bool> eval_any_token(Parser& input) {
    if (input.is_empty()) {
        return false;
    }
    // A token tree may be a whole group, so in `|(a, b), c|` the pair is skipped in one step.
    BREVANE_TRY(input.parse_token_tree());
    return true;
}

Result<bool> eval_binary_operator(Parser& input) {
    // Plain `=` is not in the list. `Postfix` has its own rule for it, placed after this one so
    // that `==` is not read as `=` followed by a stray `=`.
    for (TextView op : binary_operators) {
        if (input.peek_punct_seq(op)) {
            BREVANE_TRY(input.skip_punct_seq(op));
            return true;
        }
    }
    return false;
}

Result<bool> eval_brace_group(Parser& input) {
    if (!input.peek_group(Delimiter::Brace)) {
        return false;
    }
    BREVANE_TRY(input.parse_group(Delimiter::Brace));
    return true;
}

// An invisible group counts as a group here, so it is taken whole.
Result<bool> eval_any_group(Parser& input) {
    const TokenTree* t = input.cursor().raw();
    if (t == nullptr || !t->is_group()) {
        return false;
    }
    BREVANE_TRY(input.parse_token_tree());
    return true;
}

Result<bool> eval_plain_identifier(Parser& input) {
    if (!input.peek_plain_ident()) {
        return false;
    }
    BREVANE_TRY(input.parse_ident());
    return true;
}

Result<bool> eval_lifetime_token(Parser& input) {
    if (!input.peek_lifetime()) {
        return false;
    }
    BREVANE_TRY(input.parse_lifetime());
    return true;
}

// Limits a leading minus to numbers: `-1` counts as one literal, while `-` before a string does
// not.
bool is_numeric_literal(const TokenTree* t) {
    return t != nullptr && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9';
}

// A literal, `true`, `false`, or a negative number written `-` and a literal.
bool peek_literal_token(const Parser& input) {
    const TokenTree* t = input.peek();
    if (t == nullptr) {
        return false;
    }
    // The negative form matters in patterns, which have no rule for `-`. In `Init` the `-` rule
    // comes first, so there `-1` is read as an operator and then a literal.
    return t->is_literal() || t->is_ident("true") || t->is_ident("false") ||
           (t->is_punct('-') && is_numeric_literal(input.peek(1)));
}

Result<bool> eval_literal_token(Parser& input) {
    if (!peek_literal_token(input)) {
        return false;
    }
    // After the check above, an identifier here can only be `true` or `false`.
    if (input.peek_ident()) {
        BREVANE_TRY(input.parse_ident());
        return true;
    }
    if (input.peek_punct('-')) {
        BREVANE_TRY(input.parse_punct('-'));
    }
    BREVANE_TRY(input.parse_literal());
    return true;
}

// At depth zero the brace is left for a later rule, so `S { a: 1 }` is read as a struct literal
// through `any_group`. Inside a construct still waiting for its body, as in `match s { }`, the
// same brace is that body. Rules using this pattern must therefore stand before `any_group`.
Result<bool> eval_nested_brace_group(Parser& input, std::size_t depth) {
    if (depth == 0) {
        return false;
    }
    return eval_brace_group(input);
}

// Has no miss: input that is no path ends the scan with the path parser's error. It therefore
// stands last in its lists, after every alternative has been tried.
Result<bool> eval_path_expression(Parser& input) {
    BREVANE_TRY(parse_expr_path(input));
    return true;
}

// Matches in any case, consuming nothing when there is no `::`, so a plain field `x.y` passes
// through as well as `x.collect::<Vec<_>>()`.
Result<bool> eval_optional_turbofish(Parser& input) {
    if (input.peek_punct_seq("::")) {
        BREVANE_TRY(input.skip_punct_seq("::"));
        BREVANE_TRY(parse_angle_bracketed(input));
    }
    return true;
}

// In `a as u8 + 1` the `+` must stay unread, so that `Postfix` can take it as a binary operator.
// Like the path rule, this one either matches or ends the scan.
Result<bool> eval_type_no_plus(Parser& input) {
    BREVANE_TRY(check_type(input, false));
    return true;
}

// Decides whether `return`, `yield` or `break` has a value. A character that can be a prefix
// operator is refused when it begins a compound assignment or, for `-`, an arrow. `||` and `&&`
// pass, being an empty closure parameter list and a double reference.
bool punct_starts_expression(const Parser& input, char c) {
    switch (c) {
        case '!':
            return !input.peek_punct_seq("!=");
        case '-':
            return !input.peek_punct_seq("-=") && !input.peek_punct_seq("->");
        case '*':
            return !input.peek_punct_seq("*=");
        case '|':
            return !input.peek_punct_seq("|=");
        case '&':
            return !input.peek_punct_seq("&=");
        case '.':
            return input.peek_punct_seq("..");
        // `<` opens a qualified path such as `<T as Tr>::f()`. `<<` is let through because such
        // paths can nest at their start.
        case '<':
            return !input.peek_punct_seq("<=") && !input.peek_punct_seq("<<=");
        case ':':
            return input.peek_punct_seq("::");
        case '#':
            return true;
        default:
            // Covers a label, as in `break 'a: loop { }`, whose first token is the quote
            // character.
            return input.peek_lifetime();
    }
}

// Only looks ahead; the token is read by the `Init` rules. At the end of the input the answer is
// no, which makes a bare `return` a complete operand.
bool eval_expression_start(const Parser& input) {
    const TokenTree* t = input.peek();
    if (t == nullptr) {
        return false;
    }
    if (t->is_ident()) {
        // `as` cannot begin an operand: in `return as T` it casts the `return` itself, which
        // `Postfix` handles.
        return !t->is_ident("as");
    }
    if (t->is_group() || t->is_literal()) {
        return true;
    }
    return punct_starts_expression(input, t->ch);
}

// Leaves the comma unread, so the caller finds it as the next token.
bool eval_argument_end(const Parser& input) {
    return input.is_empty() || input.peek_punct(',');
}

// `depth` matters to `NestedBraceGroup` alone; the other kinds depend just on the input. A new
// kind needs a case here, or reaching it throws.
Result<bool> matches(const RulePattern& kind, Parser& input, std::size_t depth) {
    switch (kind.kind) {
        case Kind::Word:
            return eval_word(input, kind.text);
        case Kind::Symbol:
            return eval_symbol(input, kind.text);
        case Kind::AnyToken:
            return eval_any_token(input);
        case Kind::BinaryOperator:
            return eval_binary_operator(input);
        case Kind::BraceGroup:
            return eval_brace_group(input);
        case Kind::AnyGroup:
            return eval_any_group(input);
        case Kind::PlainIdentifier:
            return eval_plain_identifier(input);
        case Kind::LifetimeToken:
            return eval_lifetime_token(input);
        case Kind::LiteralToken:
            return eval_literal_token(input);
        case Kind::NestedBraceGroup:
            return eval_nested_brace_group(input, depth);
        case Kind::PathExpression:
            return eval_path_expression(input);
        case Kind::OptionalTurbofish:
            return eval_optional_turbofish(input);
        case Kind::TypeNoPlus:
            return eval_type_no_plus(input);
        case Kind::ExpressionStart:
            return eval_expression_start(input);
        case Kind::Always:
            return true;
        case Kind::ArgumentEnd:
            return eval_argument_end(input);
    }
    throw InternalError("scan_expr: unknown pattern kind");
}

// The first rule of `state` whose input matches, or null when none does.
Result<const Rule*> first_match(State state, Parser& input, std::size_t depth) {
    const RuleList& list = states[static_cast<std::size_t>(state)];
    for (std::size_t i = 0; i < list.size; ++i) {
        // An error from a pattern that has begun to match is returned at once, without trying the
        // remaining rules, since the parser may already have moved.
        BREVANE_TRY_ASSIGN(matched, matches(list.rules[i].pattern, input, depth));
        if (matched) {
            return &list.rules[i];
        }
    }
    return static_cast<const Rule*>(nullptr);
}

}  // namespace

// For `if match x {} {}, y` the depth goes to 1 at `if` and 2 at `match`; the first `{}` brings it
// back to 1, the second to 0, and the scan succeeds before the comma. The loop ends because rules
// that consume nothing lead on to `Init`, `Postfix` or `Pattern`, whose rules consume input,
// accept or fail; new rules must keep it so. On an error the parser is not rewound here.
Status scan_expr(Parser& input) {
    State state = State::Init;
    // Control constructs (`if`, `match`, `while`, `for … in`) whose brace body
    // has not been read yet.
    std::size_t depth = 0;
    while (true) {
        BREVANE_TRY_ASSIGN(rule, first_match(state, input, depth));
        if (rule == nullptr) {
            return input.error("unsupported expression");
        }
        switch (rule->action.step) {
            case Step::Goto:
                state = rule->action.target;
                break;
            case Step::EnterControl:
                ++depth;
                state = State::Init;
                break;
            case Step::LeaveControl:
                // The tables rule this out: `IfThen` is entered only through `nested_brace_group`,
                // which needs a nonzero depth, and `IfElse` only from `IfThen`. Hence an internal
                // error rather than a parse error.
                if (depth == 0) {
                    throw InternalError("scan_expr: left a control construct that was never entered");
                }
                --depth;
                // A finished construct is an operand like any other, so `match x { }.f()`
                // continues with its method call.
                state = State::Postfix;
                break;
            case Step::Accept:
                // An expression that ends while a body is still awaited, such as `if a` with no
                // braces, is rejected below.
                if (depth == 0) {
                    return success();
                }
                return input.error("unsupported expression");
        }
    }
}

}  // namespace brevane
