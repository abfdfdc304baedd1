//! The core's translation units: its sources grouped into a few unity
//! chunks, so that the standard headers are parsed once per chunk instead of
//! once per file.
//!
//! A chunk is a file `unity<n>.cpp` of `#include`s, written in the objects'
//! directory, where the compiler runs: it is named there by its file name
//! alone, so that the same sources give the same command and the same
//! preprocessed text in every target directory, and a compiler cache
//! (ccache, sccache) hits in a new one.

use std::fs;
use std::path::{Path, PathBuf};

/// The `.cpp` files below the sources' directory, sorted, and every file and
/// directory below the directories given, for `cargo:rerun-if-changed` (a
/// new file in a directory must rerun the script).
pub struct Sources {
    pub files: Vec<PathBuf>,
    pub watched: Vec<PathBuf>,
}

impl Sources {
    pub fn find(src_dir: &Path, other_dirs: &[&Path]) -> Result<Sources, String> {
        let mut sources = Sources {
            files: Vec::new(),
            watched: Vec::new(),
        };
        let mut dirs = vec![src_dir];
        dirs.extend_from_slice(other_dirs);
        for &dir in &dirs {
            sources.watched.push(dir.to_owned());
            let mut pending = vec![dir.to_owned()];
            while let Some(dir) = pending.pop() {
                let entries = fs::read_dir(&dir)
                    .map_err(|e| format!("cannot read {}: {e}", dir.display()))?;
                for entry in entries {
                    let Ok(entry) = entry else {
                        continue;
                    };
                    let path = entry.path();
                    if path.is_dir() {
                        pending.push(path.clone());
                    } else if dir.starts_with(src_dir)
                        && path.extension().is_some_and(|ext| ext == "cpp")
                    {
                        // Sorted as found: the same sources give the same
                        // chunks whatever order the directory lists them in.
                        let at = sources.files.partition_point(|file| *file < path);
                        sources.files.insert(at, path.clone());
                    }
                    sources.watched.push(path);
                }
            }
        }
        if sources.files.is_empty() {
            return Err(format!("no C++ sources under {}", src_dir.display()));
        }
        Ok(sources)
    }
}

/// One translation unit, compiled in the objects' directory.
pub struct Unit {
    /// For messages: `unity chunk 1`, or the source below the sources'
    /// directory.
    pub name: String,
    /// The source as the compiler is given it: a chunk's file name, or a
    /// single source's own path.
    pub source: String,
    /// The object's file name.
    pub object: String,
}

/// The units for `sources`, at most `chunks` of them, balanced by the files'
/// sizes (on the core, two chunks of equal bytes compile within 7% of each
/// other's time); writes the chunks' files into `obj_dir`. A chunk whose
/// text is unchanged is left alone, so that its timestamp stays as it was.
pub fn units(
    sources: &[PathBuf],
    src_dir: &Path,
    chunks: usize,
    obj_dir: &Path,
    object_extension: &str,
) -> Result<Vec<Unit>, String> {
    let mut weights = Vec::new();
    for path in sources {
        // A file that cannot be read is left to the compiler to report.
        weights.push(fs::metadata(path).map_or(0, |meta| meta.len() as usize));
    }
    let mut units = Vec::new();
    let groups = plan(&weights, chunks);
    for (index, group) in groups.iter().enumerate() {
        if let [file] = group[..] {
            let path = &sources[file];
            let name = path
                .strip_prefix(src_dir)
                .unwrap_or(path)
                .to_string_lossy()
                .replace('\\', "/");
            let stem = name.strip_suffix(".cpp").unwrap_or(&name).replace('/', "_");
            units.push(Unit {
                name,
                source: path.to_string_lossy().into_owned(),
                object: format!("{stem}.{object_extension}"),
            });
            continue;
        }
        let mut paths = Vec::new();
        for &file in group {
            paths.push(sources[file].as_path());
        }
        let source = format!("unity{index}.cpp");
        let text = chunk_source(&paths);
        let path = obj_dir.join(&source);
        if fs::read(&path).ok().as_deref() != Some(text.as_bytes()) {
            fs::write(&path, text).map_err(|e| format!("cannot write {}: {e}", path.display()))?;
        }
        units.push(Unit {
            name: format!("unity chunk {index}"),
            source,
            object: format!("unity{index}.{object_extension}"),
        });
    }
    Ok(units)
}

/// Splits files of the given weights into at most `chunks` groups of similar
/// weight (heaviest first onto the lightest group); each group keeps the
/// files' order, so the same sources always give the same chunks.
pub fn plan(weights: &[usize], chunks: usize) -> Vec<Vec<usize>> {
    let chunks = chunks.clamp(1, weights.len().max(1));
    // Heaviest first, equal weights in file order.
    let mut order: Vec<usize> = Vec::new();
    for file in 0..weights.len() {
        let at = order.partition_point(|&other| weights[other] >= weights[file]);
        order.insert(at, file);
    }
    let mut load = vec![0; chunks];
    let mut group_of = vec![0; weights.len()];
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
    let mut groups = Vec::new();
    for group in 0..chunks {
        let mut members = Vec::new();
        for (file, &of) in group_of.iter().enumerate() {
            if of == group {
                members.push(file);
            }
        }
        if !members.is_empty() {
            groups.push(members);
        }
    }
    groups
}

/// The text of a chunk that includes `paths`, as C++ string literals.
pub fn chunk_source(paths: &[&Path]) -> String {
    let mut text = String::new();
    for path in paths {
        let path = path.to_string_lossy().replace('\\', "\\\\");
        text.push_str(&format!("#include \"{path}\"\n"));
    }
    text
}
