// In an enum variant, an optional `#[backtrace]` field is checked by what
// the `Option` holds, at that type.
#![cfg_attr(brevane_provide, feature(error_generic_member_access))]

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error("read failed")]
    Read {
        #[from]
        source: std::io::Error,
        #[backtrace]
        trace: Option<std::string::String>,
    },
    #[error("empty")]
    Empty,
}
