//! Unity builds: the core's sources grouped into a few translation units, so
//! that the standard headers are parsed once per chunk instead of per file.

/// Splits files of the given sizes into at most `chunks` groups of similar
/// size (largest first onto the lightest group); each group keeps the files'
/// order, so the same sources always give the same chunks.
pub fn plan(sizes: &[u64], chunks: usize) -> Vec<Vec<usize>> {
    let chunks = chunks.clamp(1, sizes.len().max(1));
    let mut order: Vec<usize> = (0..sizes.len()).collect();
    order.sort_unstable_by_key(|&file| (std::cmp::Reverse(sizes[file]), file));
    let mut load = vec![0u64; chunks];
    let mut group_of = vec![0usize; sizes.len()];
    for file in order {
        let mut lightest = 0;
        for group in 1..chunks {
            if load[group] < load[lightest] {
                lightest = group;
            }
        }
        load[lightest] += sizes[file];
        group_of[file] = lightest;
    }
    // Listing files in index order keeps each group sorted.
    let mut groups = vec![Vec::new(); chunks];
    for (file, &group) in group_of.iter().enumerate() {
        groups[group].push(file);
    }
    groups.retain(|files| !files.is_empty());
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
