//! A placeholder spelled as a keyword, `{type}`, names the field declared as
//! the raw identifier `r#type`, exactly like `{r#type}`.
#![deny(warnings)]

use std::path::PathBuf;

#[derive(Debug, brevane::Error)]
#[error("unknown {type} in {async:?}; {gen}/{match:>4}|{r#type} {while}")]
pub struct Keywords {
    r#type: &'static str,
    r#async: bool,
    r#gen: PathBuf,
    r#match: u8,
    r#while: u16,
}

#[derive(Debug, brevane::Error)]
pub enum Variants {
    #[error("loop {loop:#x} for {fn}")]
    Loop { r#loop: u32, r#fn: String },
    #[error("{dyn}")]
    Dyn { r#dyn: char },
}

/// A message on the enum, taken by each variant against its own fields.
#[derive(Debug, brevane::Error)]
#[error("{in} -> {return}")]
pub enum Inherited {
    Pair { r#in: i8, r#return: i8 },
}

#[test]
fn keyword_placeholders_name_raw_fields() {
    let keywords = Keywords {
        r#type: "widget",
        r#async: true,
        r#gen: PathBuf::from("/out/gen"),
        r#match: 7,
        r#while: 9,
    };
    let cases: [(&dyn std::fmt::Display, &str); 4] = [
        (&keywords, "unknown widget in true; /out/gen/   7|widget 9"),
        (
            &Variants::Loop {
                r#loop: 255,
                r#fn: "main".into(),
            },
            "loop 0xff for main",
        ),
        (&Variants::Dyn { r#dyn: 'd' }, "d"),
        (
            &Inherited::Pair {
                r#in: -1,
                r#return: 2,
            },
            "-1 -> 2",
        ),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
    }
}
