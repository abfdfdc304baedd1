//! The runtime items of `brevane::__private`, called from another crate in the
//! shapes the derived code uses: `self.field.as_dyn_error()`, a `&T` binding
//! from a match, `.as_ref()?` on an optional source, transparent forwarding,
//! and `name = name.as_display()` on a `&Field` binding.

use brevane::__private::{AsDisplay as _, AsDynError as _};
use std::error::Error;
use std::fmt::{self, Display};
use std::io;
use std::path::{Path, PathBuf};

#[derive(Debug)]
struct Leaf(&'static str);

impl Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(self.0)
    }
}

impl Error for Leaf {}

/// The address of an error object, to prove `as_dyn_error` returns the field
/// itself and not some other value.
fn address(error: &dyn Error) -> *const u8 {
    error as *const dyn Error as *const u8
}

struct Field<S> {
    source: S,
}

impl<S: Error + 'static> Field<S> {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(self.source.as_dyn_error())
    }
}

#[test]
fn as_dyn_error_views_a_concrete_error_field() {
    let field = Field {
        source: io::Error::other("disk full"),
    };
    let source = field.source().unwrap();
    assert_eq!(
        address(source),
        &field.source as *const io::Error as *const u8
    );
    assert_eq!(source.to_string(), "disk full");
    assert!(source.downcast_ref::<io::Error>().is_some());
}

#[test]
fn as_dyn_error_reaches_boxed_trait_objects_through_deref() {
    struct Boxed {
        plain: Box<dyn Error>,
        send: Box<dyn Error + Send>,
        sync: Box<dyn Error + Sync>,
        both: Box<dyn Error + Send + Sync>,
    }
    let boxed = Boxed {
        plain: Box::new(Leaf("plain")),
        send: Box::new(Leaf("send")),
        sync: Box::new(Leaf("sync")),
        both: Box::new(Leaf("both")),
    };
    let views: [(&(dyn Error + 'static), &dyn Error); 4] = [
        (boxed.plain.as_dyn_error(), &*boxed.plain),
        (boxed.send.as_dyn_error(), &*boxed.send),
        (boxed.sync.as_dyn_error(), &*boxed.sync),
        (boxed.both.as_dyn_error(), &*boxed.both),
    ];
    for ((view, inner), name) in views.into_iter().zip(["plain", "send", "sync", "both"]) {
        // The boxed error itself, not the box seen as an error.
        assert_eq!(address(view), address(inner), "{name}");
        assert_eq!(view.downcast_ref::<Leaf>().map(|leaf| leaf.0), Some(name));
    }
}

#[test]
fn as_dyn_error_on_a_generic_field_and_a_match_binding() {
    enum Either<T> {
        Generic { source: T },
        Io(io::Error),
    }
    fn source<T: Error + 'static>(either: &Either<T>) -> Option<&(dyn Error + 'static)> {
        match either {
            Either::Generic { source } => Some(source.as_dyn_error()),
            Either::Io(source) => Some(source.as_dyn_error()),
        }
    }
    let generic = Either::Generic {
        source: Leaf("generic"),
    };
    assert_eq!(source(&generic).unwrap().to_string(), "generic");
    let io = Either::<Leaf>::Io(io::Error::other("io"));
    assert!(source(&io).unwrap().downcast_ref::<io::Error>().is_some());
}

#[test]
fn as_dyn_error_after_as_ref_on_an_optional_source() {
    struct Optional<T> {
        source: Option<T>,
    }
    impl<T: Error + 'static> Optional<T> {
        fn source(&self) -> Option<&(dyn Error + 'static)> {
            Some(self.source.as_ref()?.as_dyn_error())
        }
    }
    assert_eq!(
        Optional {
            source: Some(Leaf("present"))
        }
        .source()
        .unwrap()
        .to_string(),
        "present"
    );
    assert!(Optional::<Leaf> { source: None }.source().is_none());
    struct OptionalBox {
        source: Option<Box<dyn Error + Send + Sync>>,
    }
    impl OptionalBox {
        fn source(&self) -> Option<&(dyn Error + 'static)> {
            Some(self.source.as_ref()?.as_dyn_error())
        }
    }
    assert_eq!(
        OptionalBox {
            source: Some("boxed".into())
        }
        .source()
        .unwrap()
        .to_string(),
        "boxed"
    );
}

/// A transparent wrapper around a `T: Error` that need not be `'static`.
#[derive(Debug)]
struct Transparent<T>(T);

impl<T: Display> Display for Transparent<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        Display::fmt(&self.0, f)
    }
}

impl<T: Error> Error for Transparent<T> {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        std::error::Error::source(self.0.as_dyn_error())
    }
}

/// The same with a boxed trait object, which is not itself an `Error`.
struct TransparentBox(Box<dyn Error + Send + Sync>);

impl TransparentBox {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        std::error::Error::source(self.0.as_dyn_error())
    }
}

#[derive(Debug)]
struct Wrapped {
    source: Leaf,
}

impl Display for Wrapped {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("wrapped")
    }
}

impl Error for Wrapped {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(self.source.as_dyn_error())
    }
}

#[test]
fn transparent_forwarding_works_for_a_borrowed_error() {
    let wrapped = Wrapped {
        source: Leaf("root cause"),
    };
    // `&Wrapped` is an error type that is not 'static.
    let transparent = Transparent(&wrapped);
    let source = transparent.source().unwrap();
    assert_eq!(address(source), &wrapped.source as *const Leaf as *const u8);
    assert_eq!(transparent.to_string(), "wrapped");

    let boxed = TransparentBox(Box::new(wrapped));
    assert_eq!(boxed.source().unwrap().to_string(), "root cause");
}

/// What a derived `fmt` does with a field named in the format string.
macro_rules! shown {
    ($value:expr) => {{
        let field = $value;
        let name = &field;
        format!("[{name}]", name = name.as_display())
    }};
}

struct Named {
    first: &'static str,
}

impl Display for Named {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "named {}", self.first)
    }
}

#[test]
fn as_display_prints_display_values_as_themselves() {
    let cases: [(&str, String, &str); 5] = [
        ("String", shown!(String::from("text")), "[text]"),
        ("&str", shown!("slice"), "[slice]"),
        ("Box<str>", shown!(Box::<str>::from("boxed")), "[boxed]"),
        ("user type", shown!(Named { first: "x" }), "[named x]"),
        ("integer with a spec-free placeholder", shown!(42u8), "[42]"),
    ];
    for (name, actual, expected) in cases {
        assert_eq!(actual, expected, "{name}");
    }
}

#[test]
fn as_display_prints_paths_through_display() {
    let owned = PathBuf::from("/var/log/app \"main\".log");
    let expected = format!("[{}]", owned.display());
    // Debug would quote and escape it; Display of the path does not.
    assert_eq!(expected, "[/var/log/app \"main\".log]");
    assert_eq!(shown!(owned.clone()), expected, "PathBuf");
    assert_eq!(shown!(owned.as_path()), expected, "&Path");
    assert_eq!(
        shown!(Box::<Path>::from(owned.as_path())),
        expected,
        "Box<Path>"
    );
}

#[cfg(unix)]
#[test]
fn as_display_prints_a_non_utf8_path_lossily() {
    use std::ffi::OsStr;
    use std::os::unix::ffi::OsStrExt;
    let path = Path::new(OsStr::from_bytes(b"/tmp/\xff.txt"));
    assert_eq!(shown!(path), "[/tmp/\u{fffd}.txt]");
}

/// A generic field, bound only by `T: Display`, as the derived where clause does.
struct Generic<T> {
    value: T,
}

impl<T: Display> Display for Generic<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let Self { value } = self;
        write!(f, "<{value}>", value = value.as_display())
    }
}

#[test]
fn as_display_on_a_generic_field() {
    assert_eq!(Generic { value: 7 }.to_string(), "<7>");
    assert_eq!(Generic { value: "seven" }.to_string(), "<seven>");
    assert_eq!(
        Generic {
            value: Named { first: "y" }
        }
        .to_string(),
        "<named y>"
    );
}

// Tokens through the bridge: raw identifiers, lifetimes and each literal form
// come back from the core as the compiler handed them over.
#[allow(non_camel_case_types)]
#[derive(Debug, brevane::Error)]
enum Bridged<'a> {
    #[error("quote=\" tab=\t e=\u{e9} {}", 0x_2a_u8)]
    Escapes { r#ref: &'a str },
    #[error(r#"raw "string" {} {}"#, -1i8, b'x')]
    r#match,
    #[error("char={} float={}", 'c', 1.5e0f32)]
    r#Type {
        #[source]
        r#in: fmt::Error,
    },
}

#[test]
fn tokens_cross_the_bridge_intact() {
    let escapes = Bridged::Escapes { r#ref: "borrowed" };
    assert_eq!(escapes.to_string(), "quote=\" tab=\t e=\u{e9} 42");
    let Bridged::Escapes { r#ref } = escapes else {
        unreachable!()
    };
    assert_eq!(r#ref, "borrowed");
    assert_eq!(Bridged::r#match.to_string(), "raw \"string\" -1 120");
    let typed = Bridged::r#Type { r#in: fmt::Error };
    assert_eq!(typed.to_string(), "char=c float=1.5");
    assert!(typed.source().unwrap().is::<fmt::Error>());
}
