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

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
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

#[derive(Debug)]
pub struct Toolchain {
    pub cxx: Tool,
    pub style: Style,
    pub ar: Tool,
    /// Flags shared by every compile, before the source and output.
    pub flags: Vec<String>,
    /// The C++ runtime to link (`stdc++`, `c++`), or none.
    pub stdlib: Option<String>,
    pub library_file: String,
    pub object_extension: &'static str,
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

/// The first candidate that is set, with its name. `CXXSTDLIB` may be set to
/// the empty string on purpose, the others count only when not blank.
fn lookup(base: &str, env: &BuildEnv, allow_empty: bool) -> Option<(String, String)> {
    candidates(base, env).into_iter().find_map(|name| {
        let value = (env.var)(&name)?;
        (allow_empty || !value.trim().is_empty()).then_some((name, value))
    })
}

fn tool(base: &str, env: &BuildEnv, default: &str) -> Tool {
    match lookup(base, env, false) {
        Some((name, value)) => {
            let mut words = value.split_whitespace().map(String::from);
            let program = words.next().unwrap_or_default();
            Tool {
                program,
                args: words.collect(),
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
    let words = std::iter::once(&cxx.program).chain(&cxx.args);
    words
        .map(|w| file_stem(w))
        .find(|stem| !LAUNCHERS.contains(&stem.as_str()))
        .unwrap_or_default()
}

fn file_stem(path: &str) -> String {
    let name = path.rsplit(['/', '\\']).next().unwrap_or(path);
    let name = name.to_ascii_lowercase();
    name.strip_suffix(".exe").map(String::from).unwrap_or(name)
}

/// Everything needed to compile and archive the core for `env`; `werror`
/// turns warnings into errors (the project's CI, never a user's build).
pub fn toolchain(env: &BuildEnv, core: &CoreFlags, werror: bool) -> Toolchain {
    let msvc_target = env.target.ends_with("-msvc");
    let windows = env.target.contains("-windows");
    let default_cxx = if msvc_target {
        "cl.exe"
    } else if windows {
        "g++"
    } else {
        "c++"
    };
    let cxx = tool("CXX", env, default_cxx);
    let name = compiler_name(&cxx);
    let style = if name == "cl" || name == "clang-cl" {
        Style::Msvc
    } else {
        Style::Gnu
    };
    let ar = tool(
        "AR",
        env,
        if style == Style::Msvc {
            "lib.exe"
        } else {
            "ar"
        },
    );

    let mut flags: Vec<String> = cxx.args.clone();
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
            flags.extend(core.warnings.iter().cloned());
            if werror {
                flags.extend(core.werror.iter().cloned());
            }
        }
        Style::Msvc => {
            flags.push("/nologo".to_owned());
            flags.push(format!("/std:{}", core.standard));
            flags.push("/EHsc".to_owned());
            // Rust links the dynamic C runtime; cl's default is the static one.
            flags.push("/MD".to_owned());
            flags.push(if core.optimize == "0" { "/Od" } else { "/O2" }.to_owned());
            flags.extend(core.msvc_warnings.iter().cloned());
            if werror {
                flags.extend(core.msvc_werror.iter().cloned());
            }
        }
    }
    // Last, so that a user's flags win over ours.
    if let Some((_, value)) = lookup("CXXFLAGS", env, false) {
        flags.extend(value.split_whitespace().map(String::from));
    }

    let stdlib = match lookup("CXXSTDLIB", env, true) {
        Some((_, value)) => Some(value.trim().to_owned()).filter(|v| !v.is_empty()),
        None if msvc_target => None,
        None if ["apple", "freebsd", "openbsd"]
            .iter()
            .any(|os| env.target.contains(os)) =>
        {
            Some("c++".to_owned())
        }
        None => Some("stdc++".to_owned()),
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
        library_file,
        object_extension,
    }
}

impl Toolchain {
    /// Arguments after the compiler program for one translation unit.
    pub fn compile_args(&self, includes: &[&str], source: &str, object: &str) -> Vec<String> {
        let mut args = Vec::with_capacity(self.flags.len() + includes.len() + 4);
        match self.style {
            Style::Gnu => {
                args.extend(self.flags.iter().cloned());
                args.extend(includes.iter().map(|dir| format!("-I{dir}")));
                args.extend([
                    "-c".to_owned(),
                    source.to_owned(),
                    "-o".to_owned(),
                    object.to_owned(),
                ]);
            }
            Style::Msvc => {
                args.extend(self.flags.iter().cloned());
                args.extend(includes.iter().map(|dir| format!("/I{dir}")));
                args.extend(["/c".to_owned(), source.to_owned(), format!("/Fo{object}")]);
            }
        }
        args
    }

    /// Arguments after the archiver program.
    pub fn archive_args(&self, library: &str, objects: &[String]) -> Vec<String> {
        let mut args = self.ar.args.clone();
        match self.style {
            Style::Gnu => args.extend(["crs".to_owned(), library.to_owned()]),
            Style::Msvc => args.extend(["/nologo".to_owned(), format!("/OUT:{library}")]),
        }
        args.extend(objects.iter().cloned());
        args
    }

    /// The hint that ends a "cannot run the compiler" message.
    pub fn cxx_hint(&self) -> &'static str {
        "Set CXX (or CXX_<target>, HOST_CXX) to a C++17 compiler"
    }
}

/// Every variable `toolchain` reads, for `cargo:rerun-if-env-changed`.
pub fn watched_vars(env: &BuildEnv) -> Vec<String> {
    let mut names = Vec::new();
    for base in ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        names.extend(candidates(base, env));
    }
    names
}
