//! From the build environment to the commands that build the core: which
//! compiler, archiver and C++ runtime, found the way Rust users expect of a
//! build script that compiles C or C++ (per-target variables first). Pure:
//! the environment comes in as a lookup function, so every toolchain family
//! can be tested on any machine.

use super::flags::CoreFlags;

/// What the build script reads from its environment.
pub struct BuildEnv<'a> {
    pub target: &'a str,
    pub host: &'a str,
    pub var: &'a dyn Fn(&str) -> Option<String>,
}

#[derive(Debug, PartialEq, Eq)]
pub enum Style {
    /// gcc, clang, MinGW: `-c x.cpp -o x.o`, `ar crs`.
    Gnu,
    /// cl.exe and clang-cl: `/c x.cpp /Fox.obj`, `lib.exe /OUT:`.
    Msvc,
}

/// A program and its leading arguments, and the variable it came from
/// (`None` for the platform default), for error messages.
#[derive(Debug, PartialEq, Eq)]
pub struct Tool {
    pub program: String,
    pub args: Vec<String>,
    pub from: Option<String>,
}

impl Tool {
    /// Where the tool came from, for error messages.
    pub fn origin(&self) -> String {
        match &self.from {
            Some(name) => format!("from {name}"),
            None => "the platform default".to_owned(),
        }
    }
}

#[derive(Debug)]
pub struct Toolchain {
    pub cxx: Tool,
    pub style: Style,
    pub ar: Tool,
    /// Flags shared by every compile, before the source and output.
    pub flags: Vec<String>,
    /// The C++ runtime to link (`stdc++`, `c++`), or none.
    pub stdlib: Option<String>,
    /// Link `stdlib` statically when the compiler has its archive: the
    /// platform's choice on Linux, never one the user made in `CXXSTDLIB`.
    /// rustc itself does not load a shared C++ runtime, so a shared one
    /// would be loaded into every compilation just for the derive.
    pub static_stdlib: bool,
    pub library_file: String,
    pub object_extension: &'static str,
    /// Whether `HOST_CXX` is set, for the message of a compiler that fails.
    pub host_cxx_set: bool,
}

/// Launchers that may stand before the compiler in `CXX`.
const LAUNCHERS: &[&str] = &["ccache", "sccache", "distcc", "buildcache"];

pub const LIBRARY: &str = "brevane_core";

/// The variables tried for `base` (`CXX`, `CXXFLAGS`, `AR`, `CXXSTDLIB`), in
/// order of precedence.
pub fn candidates(base: &str, env: &BuildEnv) -> Vec<String> {
    let kind = if env.target == env.host {
        "HOST"
    } else {
        "TARGET"
    };
    vec![
        format!("{base}_{}", env.target),
        format!("{base}_{}", env.target.replace('-', "_")),
        format!("{kind}_{base}"),
        base.to_owned(),
    ]
}

/// Every variable `toolchain` reads, for `cargo:rerun-if-env-changed`.
pub fn watched_vars(env: &BuildEnv) -> Vec<String> {
    let mut names = Vec::new();
    for base in &["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        names.extend_from_slice(&candidates(base, env));
    }
    names
}

/// The first candidate that is set, with its name. `CXXSTDLIB` may be set to
/// the empty string on purpose, the others count only when not blank.
fn lookup(base: &str, env: &BuildEnv, allow_empty: bool) -> Option<(String, String)> {
    for name in &candidates(base, env) {
        if let Some(value) = (env.var)(name) {
            if allow_empty || !value.trim().is_empty() {
                return Some((name.clone(), value));
            }
        }
    }
    None
}

/// The whitespace-separated words of `text`.
fn words(text: &str) -> Vec<String> {
    let mut words = Vec::new();
    for word in text.split_whitespace() {
        words.push(word.to_owned());
    }
    words
}

/// Whether the target triple has `part` as one of its components.
fn has_part(target: &str, part: &str) -> bool {
    for component in target.split('-') {
        if component == part {
            return true;
        }
    }
    false
}

fn tool(base: &str, env: &BuildEnv, default: &str) -> Tool {
    match lookup(base, env, false) {
        Some((name, value)) => {
            let mut args = words(&value);
            Tool {
                program: args.remove(0),
                args,
                from: Some(name),
            }
        }
        None => Tool {
            program: default.to_owned(),
            args: Vec::new(),
            from: None,
        },
    }
}

/// `cl` for `C:\LLVM\bin\CL.exe`: the last path component, lower case,
/// without `.exe`.
fn file_stem(path: &str) -> String {
    let start = path.rfind(['/', '\\']).map_or(0, |at| at + 1);
    let name = path[start..].to_ascii_lowercase();
    match name.strip_suffix(".exe") {
        Some(stem) => stem.to_owned(),
        None => name,
    }
}

/// The compiler's own name, past any launcher: `ccache g++` is `g++`.
fn compiler_name(cxx: &Tool) -> String {
    let mut stem = file_stem(&cxx.program);
    let mut args = cxx.args.iter();
    while LAUNCHERS.contains(&stem.as_str()) {
        match args.next() {
            Some(word) => stem = file_stem(word),
            None => return String::new(),
        }
    }
    stem
}

/// Everything needed to compile and archive the core for `env`; `werror`
/// turns warnings into errors (the project's CI, never a user's build).
pub fn toolchain(env: &BuildEnv, core: &CoreFlags, werror: bool) -> Toolchain {
    let msvc_target = env.target.ends_with("-msvc");
    let windows = has_part(env.target, "windows");
    let default_cxx = if msvc_target {
        "cl.exe"
    } else if windows {
        "g++"
    } else {
        "c++"
    };
    let cxx = tool("CXX", env, default_cxx);
    let style = match compiler_name(&cxx).as_str() {
        "cl" | "clang-cl" => Style::Msvc,
        _ => Style::Gnu,
    };
    let default_ar = match style {
        Style::Msvc => "lib.exe",
        Style::Gnu => "ar",
    };
    let ar = tool("AR", env, default_ar);

    let mut flags = cxx.args.clone();
    match style {
        Style::Gnu => {
            flags.push(format!("-std={}", core.standard));
            flags.push(format!("-O{}", core.optimize));
            // Nobody steps through the derive in a debugger; debug info only
            // makes the objects and the link bigger.
            flags.push("-g0".to_owned());
            if !windows {
                flags.push("-fPIC".to_owned());
            }
            flags.extend_from_slice(&core.warnings);
            if werror {
                flags.extend_from_slice(&core.werror);
            }
        }
        Style::Msvc => {
            flags.push("/nologo".to_owned());
            flags.push(format!("/std:{}", core.standard));
            flags.push("/EHsc".to_owned());
            // Rust links the dynamic C runtime; cl's default is the static one.
            flags.push("/MD".to_owned());
            let optimize = if core.optimize == "0" { "/Od" } else { "/O2" };
            flags.push(optimize.to_owned());
            flags.extend_from_slice(&core.msvc_warnings);
            if werror {
                flags.extend_from_slice(&core.msvc_werror);
            }
        }
    }
    // Last, so that a user's flags win over ours.
    if let Some((_, value)) = lookup("CXXFLAGS", env, false) {
        flags.extend_from_slice(&words(&value));
    }

    let mut static_stdlib = false;
    let stdlib = match lookup("CXXSTDLIB", env, true) {
        Some((_, value)) if value.trim().is_empty() => None,
        Some((_, value)) => Some(value.trim().to_owned()),
        None if msvc_target => None,
        None if has_part(env.target, "apple")
            || has_part(env.target, "freebsd")
            || has_part(env.target, "openbsd") =>
        {
            Some("c++".to_owned())
        }
        None => {
            static_stdlib = has_part(env.target, "linux") && style == Style::Gnu;
            Some("stdc++".to_owned())
        }
    };

    let (library_file, object_extension) = match style {
        Style::Gnu => (format!("lib{LIBRARY}.a"), "o"),
        Style::Msvc => (format!("{LIBRARY}.lib"), "obj"),
    };
    Toolchain {
        cxx,
        style,
        ar,
        flags,
        stdlib,
        static_stdlib,
        library_file,
        object_extension,
        host_cxx_set: (env.var)("HOST_CXX").is_some_and(|value| !value.trim().is_empty()),
    }
}

impl Toolchain {
    /// Arguments after the compiler program for one translation unit.
    pub fn compile_args(&self, includes: &[String], source: &str, object: &str) -> Vec<String> {
        let mut args = self.flags.clone();
        let include = match self.style {
            Style::Gnu => "-I",
            Style::Msvc => "/I",
        };
        for dir in includes {
            args.push(format!("{include}{dir}"));
        }
        match self.style {
            Style::Gnu => {
                args.push("-c".to_owned());
                args.push(source.to_owned());
                args.push("-o".to_owned());
                args.push(object.to_owned());
            }
            Style::Msvc => {
                args.push("/c".to_owned());
                args.push(source.to_owned());
                args.push(format!("/Fo{object}"));
            }
        }
        args
    }

    /// Arguments after the archiver program.
    pub fn archive_args(&self, library: &str, objects: &[String]) -> Vec<String> {
        let mut args = self.ar.args.clone();
        match self.style {
            Style::Gnu => {
                args.push("crs".to_owned());
                args.push(library.to_owned());
            }
            Style::Msvc => {
                args.push("/nologo".to_owned());
                args.push(format!("/OUT:{library}"));
            }
        }
        args.extend_from_slice(objects);
        args
    }

    /// The hint that ends a "cannot run the compiler" message.
    pub fn cxx_hint(&self) -> &'static str {
        "Set CXX (or CXX_<target>, HOST_CXX) to a C++17 compiler"
    }

    /// The note for a compiler that cannot run or fails, when it came from a
    /// variable that also names the user's target compiler and `HOST_CXX`
    /// is not set. The derive runs inside rustc, so its core is built for
    /// the host: a plain `CXX` that names a cross compiler is the usual
    /// cause, and `HOST_CXX` the way out.
    pub fn host_note(&self, host: &str) -> Option<String> {
        let shared = matches!(self.cxx.from.as_deref(), Some("CXX" | "TARGET_CXX"));
        if !shared || self.host_cxx_set {
            return None;
        }
        Some(format!(
            "note: the derive runs on the host ({host}), inside rustc, so its C++ core is \
                 built for the host, here with `{}` from {}. If that is a cross compiler \
                 for your target, set HOST_CXX: it chooses the derive's C++ compiler.",
            self.cxx.program,
            self.cxx.from.as_deref().unwrap_or("CXX")
        ))
    }
}
