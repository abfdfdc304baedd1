//! The few string operations the build script needs, over bytes. `str`'s
//! pattern methods (`split_whitespace`, `lines`, `find`, `replace`,
//! `strip_prefix`) are generic, and each use is compiled into the script, in
//! debug, before every clean build: one `split_whitespace` loop alone adds
//! about 20 ms to that compile. Whitespace is ASCII whitespace, all that
//! build variables and the flag file use. Every position found is that of an
//! ASCII byte, so slicing there stays on a character boundary.

/// The position of the first `byte` in `text`.
pub fn find(text: &str, byte: u8) -> Option<usize> {
    let bytes = text.as_bytes();
    let mut at = 0;
    while at < bytes.len() {
        if bytes[at] == byte {
            return Some(at);
        }
        at += 1;
    }
    None
}

/// `text` before and after the first `byte`.
pub fn split_once(text: &str, byte: u8) -> Option<(&str, &str)> {
    let at = find(text, byte)?;
    Some((&text[..at], &text[at + 1..]))
}

/// The next piece of `rest` up to `byte` (or the end), and `rest` moved
/// past it; `None` once `rest` is empty. A loop over this is `split`.
pub fn next_piece<'a>(rest: &mut &'a str, byte: u8) -> Option<&'a str> {
    if rest.is_empty() {
        return None;
    }
    let text = *rest;
    match split_once(text, byte) {
        Some((piece, after)) => {
            *rest = after;
            Some(piece)
        }
        None => {
            *rest = "";
            Some(text)
        }
    }
}

fn is_space(byte: u8) -> bool {
    matches!(byte, b' ' | b'\t' | b'\n' | b'\r' | b'\x0c')
}

/// The whitespace-separated words of `text`.
pub fn words(text: &str) -> Vec<String> {
    let bytes = text.as_bytes();
    let mut words = Vec::new();
    let mut at = 0;
    while at < bytes.len() {
        if is_space(bytes[at]) {
            at += 1;
            continue;
        }
        let start = at;
        while at < bytes.len() && !is_space(bytes[at]) {
            at += 1;
        }
        words.push(text[start..at].to_owned());
    }
    words
}

/// Whether `text` has no visible character.
pub fn is_blank(text: &str) -> bool {
    text.trim_ascii().is_empty()
}

/// Whether `a` and `b` are the same text: `==` on `str` and `String` goes
/// through several generic comparison impls, each compiled into the script.
pub fn equal(a: &str, b: &str) -> bool {
    same(a.as_bytes(), b.as_bytes())
}

fn same(a: &[u8], b: &[u8]) -> bool {
    if a.len() != b.len() {
        return false;
    }
    let mut at = 0;
    while at < a.len() {
        if a[at] != b[at] {
            return false;
        }
        at += 1;
    }
    true
}

/// `text` past `prefix`, if it starts with it.
pub fn strip_prefix<'a>(text: &'a str, prefix: &str) -> Option<&'a str> {
    let n = prefix.len();
    if text.len() >= n && same(&text.as_bytes()[..n], prefix.as_bytes()) {
        Some(&text[n..])
    } else {
        None
    }
}

pub fn ends_with(text: &str, suffix: &str) -> bool {
    text.len() >= suffix.len()
        && same(
            &text.as_bytes()[text.len() - suffix.len()..],
            suffix.as_bytes(),
        )
}

pub fn contains(text: &str, needle: &str) -> bool {
    let (text, needle) = (text.as_bytes(), needle.as_bytes());
    let mut at = 0;
    while at + needle.len() <= text.len() {
        if same(&text[at..at + needle.len()], needle) {
            return true;
        }
        at += 1;
    }
    false
}

/// `text` with every `from` (an ASCII byte) replaced by `to`.
pub fn replace_byte(text: &str, from: u8, to: &str) -> String {
    let mut replaced = String::with_capacity(text.len());
    let mut rest = text;
    while let Some((before, after)) = split_once(rest, from) {
        replaced.push_str(before);
        replaced.push_str(to);
        rest = after;
    }
    replaced.push_str(rest);
    replaced
}

/// The pieces joined: `format!` instantiates its argument machinery at every
/// call, and this script is compiled unoptimised before every clean build.
pub fn cat(pieces: &[&str]) -> String {
    let mut len = 0;
    let mut at = 0;
    while at < pieces.len() {
        len += pieces[at].len();
        at += 1;
    }
    let mut text = String::with_capacity(len);
    let mut at = 0;
    while at < pieces.len() {
        text.push_str(pieces[at]);
        at += 1;
    }
    text
}

/// `n` in decimal, without the formatting machinery.
pub fn decimal(mut n: usize) -> String {
    let mut digits = [0u8; 20];
    let mut at = digits.len();
    loop {
        at -= 1;
        digits[at] = (n % 10) as u8;
        n /= 10;
        if n == 0 {
            break;
        }
    }
    // Each digit as a slice of this text: `String::push` of a `char` brings
    // UTF-8 encoding code into the script.
    const DIGITS: &str = "0123456789";
    let mut text = String::with_capacity(digits.len() - at);
    while at < digits.len() {
        let digit = usize::from(digits[at]);
        text.push_str(&DIGITS[digit..digit + 1]);
        at += 1;
    }
    text
}

/// `items` cloned onto the end of `into`: `clone` and `extend_from_slice`
/// of a `Vec<String>` each bring their own generic code into the script.
pub fn push_copies(into: &mut Vec<String>, items: &[String]) {
    let mut at = 0;
    while at < items.len() {
        into.push(items[at].clone());
        at += 1;
    }
}
