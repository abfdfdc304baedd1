// Beside `#[from]`, the conversion would capture a backtrace into the field:
// still one error, at the field, and no `String: From<Backtrace>` besides.
#![cfg_attr(brevane_provide, feature(error_generic_member_access))]

#[derive(Debug, brevane::Error)]
#[error("read failed")]
pub struct ReadFailed {
    #[from]
    source: std::io::Error,
    #[backtrace]
    trace: String,
}
