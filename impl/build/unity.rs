//! Unity builds: the core's sources grouped into a few translation units, so
//! that the standard headers are parsed once per chunk instead of per file.

/// How much compiling `source` costs, as the number of calls it writes (a
/// name directly followed by `(`). What a C++ file costs to compile is
/// mostly the code emitted at its call sites, with their temporaries and
/// cleanups. On the core, two chunks balanced by this count compiled in
/// about equal time, where chunks of equal bytes did not: the parsers pack
/// more calls into each line than the generators do.
pub fn weight(source: &[u8]) -> u64 {
    let mut calls = 0;
    for pair in source.windows(2) {
        if pair[1] == b'(' && (pair[0].is_ascii_alphanumeric() || pair[0] == b'_') {
            calls += 1;
        }
    }
    calls
}

/// Splits files of the given weights into at most `chunks` groups of similar
/// weight (heaviest first onto the lightest group); each group keeps the
/// files' order, so the same sources always give the same chunks.
pub fn plan(weights: &[u64], chunks: usize) -> Vec<Vec<usize>> {
    // Plain loops over a few dozen files: the build script is compiled
    // unoptimised in every clean build, and sorting or closure machinery
    // costs more to compile than it could ever save here.
    let chunks = chunks.clamp(1, weights.len().max(1));
    // Largest first, equal weights in file order.
    let mut order: Vec<usize> = Vec::with_capacity(weights.len());
    for file in 0..weights.len() {
        let mut at = order.len();
        while at > 0 && weights[order[at - 1]] < weights[file] {
            at -= 1;
        }
        order.insert(at, file);
    }
    let mut load: Vec<u64> = vec![0; chunks];
    let mut group_of: Vec<usize> = vec![0; weights.len()];
    for &file in &order {
        let mut lightest = 0;
        for group in 1..chunks {
            if load[group] < load[lightest] {
                lightest = group;
            }
        }
        load[lightest] += weights[file];
        group_of[file] = lightest;
    }
    // Listing files in index order keeps each group sorted.
    let mut groups = Vec::with_capacity(chunks);
    for group in 0..chunks {
        let mut files = Vec::new();
        for (file, &owner) in group_of.iter().enumerate() {
            if owner == group {
                files.push(file);
            }
        }
        if !files.is_empty() {
            groups.push(files);
        }
    }
    groups
}

/// The text of a chunk that includes `paths`, as C++ string literals.
pub fn chunk_source(paths: &[String]) -> String {
    let mut text = String::new();
    for path in paths {
        text.push_str("#include \"");
        text.push_str(&super::text::replace_byte(path, b'\\', "\\\\"));
        text.push_str("\"\n");
    }
    text
}
