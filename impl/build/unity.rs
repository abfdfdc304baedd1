//! Unity builds: the core's sources grouped into a few translation units, so
//! that the standard headers are parsed once per chunk instead of per file.

/// Splits files of the given sizes into at most `chunks` groups of similar
/// size (largest first onto the lightest group); each group keeps the files'
/// order, so the same sources always give the same chunks.
pub fn plan(sizes: &[u64], chunks: usize) -> Vec<Vec<usize>> {
    let chunks = chunks.clamp(1, sizes.len().max(1));
    let mut groups: Vec<(u64, Vec<usize>)> = vec![(0, Vec::new()); chunks];
    let mut order: Vec<usize> = (0..sizes.len()).collect();
    order.sort_by(|&a, &b| sizes[b].cmp(&sizes[a]).then(a.cmp(&b)));
    for file in order {
        let lightest = (0..groups.len())
            .min_by_key(|&g| (groups[g].0, g))
            .unwrap_or(0);
        groups[lightest].0 += sizes[file];
        groups[lightest].1.push(file);
    }
    let mut groups: Vec<Vec<usize>> = groups
        .into_iter()
        .map(|(_, files)| files)
        .filter(|f| !f.is_empty())
        .collect();
    for files in &mut groups {
        files.sort_unstable();
    }
    groups
}

/// The text of a chunk that includes `paths`, as C++ string literals.
pub fn chunk_source(paths: &[String]) -> String {
    let mut text = String::new();
    for path in paths {
        text.push_str("#include \"");
        text.push_str(&path.replace('\\', "\\\\"));
        text.push_str("\"\n");
    }
    text
}
