// A `#[backtrace]` field that is not the source holds the error's own
// backtrace: a `String` cannot, and one error says so at the field, on a
// compiler with generic member access as on one without.
#![cfg_attr(brevane_provide, feature(error_generic_member_access))]

#[derive(Debug, brevane::Error)]
#[error("failed")]
pub struct Failed {
    pub code: u8,
    #[backtrace]
    pub trace: String,
}
