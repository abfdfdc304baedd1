//! Unity builds: the core's sources grouped into a few translation units, so
//! that the standard headers are parsed once per chunk instead of per file.

/// How much compiling `source` costs, as the number of calls it writes (a
/// name directly followed by `(`). What a C++ file costs to compile is
/// mostly the code emitted at its call sites, with their temporaries and
/// cleanups. On the core, two chunks balanced by this count compiled in
/// about equal time, where chunks of equal bytes did not: the parsers pack
/// more calls into each line than the generators do.
pub fn weight(source: &[u8]) -> usize {
    let mut calls = 0;
    let mut at = 1;
    while at < source.len() {
        let before = source[at - 1];
        if source[at] == b'(' && (before.is_ascii_alphanumeric() || before == b'_') {
            calls += 1;
        }
        at += 1;
    }
    calls
}

/// Splits files of the given weights into at most `chunks` groups of similar
/// weight (heaviest first onto the lightest group); each group keeps the
/// files' order, so the same sources always give the same chunks.
// By hand, swaps included: `slice::swap` is generic code of its own.
#[allow(clippy::manual_swap)]
pub fn plan(weights: &[usize], chunks: usize) -> Vec<Vec<usize>> {
    // Plain loops over slices of a few dozen files: the build script is
    // compiled unoptimised in every clean build, and sorting, iterator or
    // closure machinery costs more to compile than it could ever save here.
    let files = weights.len();
    let mut chunks = if chunks < files { chunks } else { files };
    if chunks == 0 {
        chunks = 1;
    }
    // Largest first, equal weights in file order: insertion, one file at a
    // time moved up past the lighter ones.
    let mut order = Vec::with_capacity(files);
    let mut load = Vec::with_capacity(chunks);
    let mut group_of = Vec::with_capacity(files);
    let mut file = 0;
    while file < files {
        order.push(file);
        group_of.push(0);
        file += 1;
    }
    while load.len() < chunks {
        load.push(0);
    }
    let order: &mut [usize] = &mut order;
    let load: &mut [usize] = &mut load;
    let group_of: &mut [usize] = &mut group_of;
    let mut file = 1;
    while file < files {
        let mut at = file;
        while at > 0 && weights[order[at - 1]] < weights[order[at]] {
            let lighter = order[at - 1];
            order[at - 1] = order[at];
            order[at] = lighter;
            at -= 1;
        }
        file += 1;
    }
    let mut at = 0;
    while at < files {
        let file = order[at];
        at += 1;
        let mut lightest = 0;
        let mut group = 1;
        while group < chunks {
            if load[group] < load[lightest] {
                lightest = group;
            }
            group += 1;
        }
        load[lightest] += weights[file];
        group_of[file] = lightest;
    }
    // Listing files in index order keeps each group sorted.
    let mut groups = Vec::with_capacity(chunks);
    let mut group = 0;
    while group < chunks {
        let mut members = Vec::new();
        let mut file = 0;
        while file < files {
            if group_of[file] == group {
                members.push(file);
            }
            file += 1;
        }
        if !members.is_empty() {
            groups.push(members);
        }
        group += 1;
    }
    groups
}

/// The text of a chunk that includes `paths`, as C++ string literals.
pub fn chunk_source(paths: &[String]) -> String {
    let mut text = String::new();
    let mut at = 0;
    while at < paths.len() {
        text.push_str("#include \"");
        text.push_str(&super::text::replace_byte(&paths[at], b'\\', "\\\\"));
        text.push_str("\"\n");
        at += 1;
    }
    text
}
