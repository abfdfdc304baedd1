// A flat chain is no deeper than its first link, and 129 closures nest 129
// levels: both reach the compiler, which reports only what it finds wrong
// with the closures (they do not implement `Display`).

// a sum of 258 terms
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
     + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a + .a
)]
pub struct Sum {
    a: u32,
}

// 129 closures
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    || || || || || || || || || || || || || || || || || || || ||
    || || || || || || || || || || || || || || || || || || || ||
    || || || || || || || || || || || || || || || || || || || ||
    || || || || || || || || || || || || || || || || || || || ||
    || || || || || || || || || || || || || || || || || || || ||
    || || || || || || || || || || || || || || || || || || || ||
    || || || || || || || || ||
    .a
)]
pub struct Closures {
    a: u32,
}

pub fn show(error: &Sum) -> String {
    error.to_string()
}
