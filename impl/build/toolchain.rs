//! From the build environment to the commands that build the core: which
//! compiler, archiver and C++ runtime, found the way Rust users expect of a
//! build script that compiles C or C++ (per-target variables first). Pure:
//! the environment comes in as a lookup function, so every toolchain family
//! can be tested on any machine.

use super::flags::CoreFlags;
use super::text::{self, cat, contains, push_copies, words};

/// What the build script reads from its environment.
pub struct BuildEnv<'a> {
    pub target: &'a str,
    pub host: &'a str,
    pub var: &'a dyn Fn(&str) -> Option<String>,
}

// The derives are for the tests only: each one is more code for rustc to
// check in the build script, which is compiled before every clean build.
#[cfg_attr(test, derive(Debug, PartialEq, Eq))]
pub enum Style {
    /// gcc, clang, MinGW: `-c x.cpp -o x.o`, `ar crs`.
    Gnu,
    /// cl.exe and clang-cl: `/c x.cpp /Fox.obj`, `lib.exe /OUT:`.
    Msvc,
}

/// A program and its leading arguments, and the variable it came from
/// (`None` for the platform default), for error messages.
#[cfg_attr(test, derive(Debug, PartialEq, Eq))]
pub struct Tool {
    pub program: String,
    pub args: Vec<String>,
    pub from: Option<String>,
}

#[cfg_attr(test, derive(Debug))]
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
}

/// Launchers that may stand before the compiler in `CXX`.
const LAUNCHERS: &[&str] = &["ccache", "sccache", "distcc", "buildcache"];

pub const LIBRARY: &str = "brevane_core";

/// The variables tried for `base` (`CXX`, `CXXFLAGS`, `AR`, `CXXSTDLIB`), in
/// order of precedence.
// Pushes rather than `vec![]`, whose boxed-array code rustc would compile
// into the script.
#[allow(clippy::vec_init_then_push)]
pub fn candidates(base: &str, env: &BuildEnv) -> Vec<String> {
    let kind = if text::equal(env.target, env.host) {
        "HOST"
    } else {
        "TARGET"
    };
    let mut names = Vec::with_capacity(4);
    names.push(cat(&[base, "_", env.target]));
    names.push(cat(&[
        base,
        "_",
        &text::replace_byte(env.target, b'-', "_"),
    ]));
    names.push(cat(&[kind, "_", base]));
    names.push(base.to_owned());
    names
}

/// The first candidate that is set, with its name. `CXXSTDLIB` may be set to
/// the empty string on purpose, the others count only when not blank.
fn lookup(base: &str, env: &BuildEnv, allow_empty: bool) -> Option<(String, String)> {
    let names = candidates(base, env);
    let names: &[String] = &names;
    let mut at = 0;
    while at < names.len() {
        if let Some(value) = (env.var)(&names[at]) {
            if allow_empty || !text::is_blank(&value) {
                return Some((names[at].clone(), value));
            }
        }
        at += 1;
    }
    None
}

fn tool(base: &str, env: &BuildEnv, default: &str) -> Tool {
    match lookup(base, env, false) {
        Some((name, value)) => {
            let all = words(&value);
            let program = all[0].clone();
            let mut args = Vec::new();
            push_copies(&mut args, &all[1..]);
            Tool {
                program,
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

/// The compiler's own name, past any launcher: `ccache g++` is `g++`.
fn compiler_name(cxx: &Tool) -> String {
    let mut stem = file_stem(&cxx.program);
    let mut next = 0;
    while is_launcher(&stem) {
        let Some(word) = cxx.args.get(next) else {
            return String::new();
        };
        stem = file_stem(word);
        next += 1;
    }
    stem
}

fn is_launcher(stem: &str) -> bool {
    let mut at = 0;
    while at < LAUNCHERS.len() {
        if text::equal(LAUNCHERS[at], stem) {
            return true;
        }
        at += 1;
    }
    false
}

/// `cl` for `C:\LLVM\bin\CL.exe`: the last path component, lower case,
/// without `.exe`.
fn file_stem(path: &str) -> String {
    let bytes = path.as_bytes();
    let mut start = bytes.len();
    while start > 0 && bytes[start - 1] != b'/' && bytes[start - 1] != b'\\' {
        start -= 1;
    }
    let name = path[start..].to_ascii_lowercase();
    if text::ends_with(&name, ".exe") {
        name[..name.len() - 4].to_owned()
    } else {
        name
    }
}

/// Everything needed to compile and archive the core for `env`; `werror`
/// turns warnings into errors (the project's CI, never a user's build).
pub fn toolchain(env: &BuildEnv, core: &CoreFlags, werror: bool) -> Toolchain {
    let msvc_target = text::ends_with(env.target, "-msvc");
    let windows = contains(env.target, "-windows");
    let default_cxx = if msvc_target {
        "cl.exe"
    } else if windows {
        "g++"
    } else {
        "c++"
    };
    let cxx = tool("CXX", env, default_cxx);
    let name = compiler_name(&cxx);
    let style = if text::equal(&name, "cl") || text::equal(&name, "clang-cl") {
        Style::Msvc
    } else {
        Style::Gnu
    };
    let ar = tool(
        "AR",
        env,
        if matches!(style, Style::Msvc) {
            "lib.exe"
        } else {
            "ar"
        },
    );

    let mut flags = Vec::new();
    push_copies(&mut flags, &cxx.args);
    match style {
        Style::Gnu => {
            flags.push(cat(&["-std=", &core.standard]));
            flags.push(cat(&["-O", &core.optimize]));
            // Nobody steps through the derive in a debugger; debug info only
            // makes the objects and the link bigger.
            flags.push("-g0".to_owned());
            if !windows {
                flags.push("-fPIC".to_owned());
            }
            push_copies(&mut flags, &core.warnings);
            if werror {
                push_copies(&mut flags, &core.werror);
            }
        }
        Style::Msvc => {
            flags.push("/nologo".to_owned());
            flags.push(cat(&["/std:", &core.standard]));
            flags.push("/EHsc".to_owned());
            // Rust links the dynamic C runtime; cl's default is the static one.
            flags.push("/MD".to_owned());
            flags.push(
                if text::equal(&core.optimize, "0") {
                    "/Od"
                } else {
                    "/O2"
                }
                .to_owned(),
            );
            push_copies(&mut flags, &core.msvc_warnings);
            if werror {
                push_copies(&mut flags, &core.msvc_werror);
            }
        }
    }
    // Last, so that a user's flags win over ours.
    if let Some((_, value)) = lookup("CXXFLAGS", env, false) {
        push_copies(&mut flags, &words(&value));
    }

    let mut static_stdlib = false;
    let stdlib = match lookup("CXXSTDLIB", env, true) {
        Some((_, value)) if text::is_blank(&value) => None,
        Some((_, value)) => Some(value.trim_ascii().to_owned()),
        None if msvc_target => None,
        None if contains(env.target, "apple")
            || contains(env.target, "freebsd")
            || contains(env.target, "openbsd") =>
        {
            Some("c++".to_owned())
        }
        None => {
            static_stdlib = contains(env.target, "-linux-") && matches!(style, Style::Gnu);
            Some("stdc++".to_owned())
        }
    };

    let (library_file, object_extension) = match style {
        Style::Gnu => (cat(&["lib", LIBRARY, ".a"]), "o"),
        Style::Msvc => (cat(&[LIBRARY, ".lib"]), "obj"),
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
    }
}

impl Toolchain {
    /// Arguments after the compiler program for one translation unit.
    pub fn compile_args(&self, includes: &[String], source: &str, object: &str) -> Vec<String> {
        let mut args = Vec::new();
        push_copies(&mut args, &self.flags);
        let include = match self.style {
            Style::Gnu => "-I",
            Style::Msvc => "/I",
        };
        let mut at = 0;
        while at < includes.len() {
            args.push(cat(&[include, &includes[at]]));
            at += 1;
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
                args.push(cat(&["/Fo", object]));
            }
        }
        args
    }

    /// Arguments after the archiver program.
    pub fn archive_args(&self, library: &str, objects: &[String]) -> Vec<String> {
        let mut args = Vec::new();
        push_copies(&mut args, &self.ar.args);
        match self.style {
            Style::Gnu => {
                args.push("crs".to_owned());
                args.push(library.to_owned());
            }
            Style::Msvc => {
                args.push("/nologo".to_owned());
                args.push(cat(&["/OUT:", library]));
            }
        }
        push_copies(&mut args, objects);
        args
    }

    /// The hint that ends a "cannot run the compiler" message.
    pub fn cxx_hint(&self) -> &'static str {
        "Set CXX (or CXX_<target>, HOST_CXX) to a C++17 compiler"
    }
}

/// Every variable `toolchain` reads, for `cargo:rerun-if-env-changed`.
pub fn watched_vars(env: &BuildEnv) -> Vec<String> {
    let bases = ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"];
    let mut names = Vec::new();
    let mut at = 0;
    while at < bases.len() {
        push_copies(&mut names, &candidates(bases[at], env));
        at += 1;
    }
    names
}
