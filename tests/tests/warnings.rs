//! The generated code is warning-free: deprecated fields, variants and types
//! used by every generated method, and a crate that denies the
//! allow-by-default lints users commonly turn on.
#![deny(warnings)]
#![deny(
    rust_2018_idioms,
    future_incompatible,
    nonstandard_style,
    unused,
    unused_qualifications,
    unused_results,
    unreachable_pub,
    single_use_lifetimes,
    unused_lifetimes,
    redundant_lifetimes,
    trivial_casts,
    trivial_numeric_casts,
    explicit_outlives_requirements,
    missing_debug_implementations,
    missing_docs,
    unsafe_code,
    let_underscore_drop,
    unit_bindings,
    meta_variable_misuse
)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::io;

/// Deprecated fields read by the message, through `{old}` and `.older`.
#[derive(Debug, brevane::Error)]
#[error("{old} {}", .older)]
pub struct DeprecatedDisplayFields {
    /// Read by a placeholder.
    #[deprecated]
    pub old: u8,
    /// Read by an argument.
    #[deprecated = "use something else"]
    pub older: u8,
}

/// A source without deprecation, for the enum below.
#[derive(Debug, brevane::Error)]
#[error("converted")]
pub struct Converted(#[from] io::Error);

/// Deprecated variants and variant fields, read by every generated method.
#[derive(Debug, brevane::Error)]
pub enum DeprecatedVariants {
    /// A deprecated unit variant.
    #[deprecated]
    #[error("old unit")]
    OldUnit,
    /// A deprecated variant with a from field.
    #[deprecated]
    #[error("old io {0}")]
    OldIo(#[from] io::Error),
    /// A current variant with deprecated fields.
    #[error("field {value}")]
    Current {
        /// Deprecated field.
        #[deprecated]
        value: u8,
        /// Deprecated source.
        #[deprecated]
        source: Converted,
    },
    /// A current variant with a deprecated from field.
    #[error("from")]
    CurrentFrom(
        #[deprecated]
        #[from]
        std::fmt::Error,
    ),
    /// A deprecated transparent variant.
    #[deprecated]
    #[error(transparent)]
    OldTransparent(Converted),
    /// A transparent variant with a deprecated field.
    #[error(transparent)]
    TransparentField {
        /// Deprecated.
        #[deprecated]
        inner: Converted,
    },
}

/// Lifetime and generic parameters used once in the declaration.
#[derive(Debug, brevane::Error)]
#[error("{name} {value}")]
pub struct Parameters<'a, T> {
    name: &'a str,
    value: T,
    #[source]
    source: Option<io::Error>,
}

#[test]
#[allow(deprecated)]
fn deprecated_items_still_work() {
    let fields = DeprecatedDisplayFields { old: 1, older: 2 };
    assert_eq!(fields.to_string(), "1 2");

    assert_eq!(DeprecatedVariants::OldUnit.to_string(), "old unit");
    assert!(DeprecatedVariants::OldUnit.source().is_none());
    let io = DeprecatedVariants::from(io::Error::other("disk"));
    assert_eq!(io.to_string(), "old io disk");
    assert_eq!(io.source().unwrap().to_string(), "disk");
    let current = DeprecatedVariants::Current {
        value: 2,
        source: Converted::from(io::Error::other("c")),
    };
    assert_eq!(current.to_string(), "field 2");
    assert_eq!(current.source().unwrap().to_string(), "converted");
    let from = DeprecatedVariants::from(std::fmt::Error);
    assert!(from.source().unwrap().is::<std::fmt::Error>());
    let old = DeprecatedVariants::OldTransparent(Converted::from(io::Error::other("o")));
    assert_eq!(old.to_string(), "converted");
    assert_eq!(old.source().unwrap().to_string(), "o");
    let field = DeprecatedVariants::TransparentField {
        inner: Converted::from(io::Error::other("f")),
    };
    assert_eq!(field.to_string(), "converted");
    assert_eq!(field.source().unwrap().to_string(), "f");

    let parameters = Parameters {
        name: "n",
        value: 1,
        source: None,
    };
    assert_eq!(parameters.to_string(), "n 1");
    assert!(parameters.source().is_none());
}

/// Deprecated struct fields read by `source()`, and a deprecated type named
/// in the impl headers: the generated code allows `deprecated` exactly there.
pub mod deprecated_reads {
    use std::error::Error as _;
    use std::io;

    /// A deprecated source field.
    #[derive(Debug, brevane::Error)]
    #[error("{0:?}", .old)]
    pub struct DeprecatedSource {
        /// Read by the message.
        #[deprecated]
        pub old: u8,
        /// The source.
        #[deprecated]
        #[source]
        pub cause: io::Error,
    }

    /// A deprecated from field.
    #[derive(Debug, brevane::Error)]
    #[error("converted")]
    pub struct DeprecatedFrom {
        #[deprecated(note = "old")]
        #[from]
        source: io::Error,
    }

    /// A deprecated transparent field.
    #[derive(Debug, brevane::Error)]
    #[error(transparent)]
    pub struct DeprecatedTransparent(#[deprecated] DeprecatedFrom);

    /// A deprecated type.
    #[deprecated]
    #[derive(Debug, brevane::Error)]
    #[error("old type {0}")]
    pub struct DeprecatedType(#[from] pub std::fmt::Error);

    #[test]
    #[allow(deprecated)]
    fn deprecated_struct_sources_and_types() {
        let fields = DeprecatedSource {
            old: 1,
            cause: io::Error::other("inner"),
        };
        assert_eq!(fields.to_string(), "1");
        assert_eq!(fields.source().unwrap().to_string(), "inner");
        let from = DeprecatedFrom::from(io::Error::other("from"));
        assert_eq!(from.source().unwrap().to_string(), "from");
        let transparent = DeprecatedTransparent(DeprecatedFrom::from(io::Error::other("t")));
        assert_eq!(transparent.to_string(), "converted");
        assert_eq!(transparent.source().unwrap().to_string(), "t");
        let old_type = DeprecatedType::from(std::fmt::Error);
        assert_eq!(
            old_type.to_string(),
            "old type an error occurred when formatting an argument"
        );
    }
}
