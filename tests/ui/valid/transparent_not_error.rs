// A transparent struct forwards `source()` to its field, so the field's type
// must be an error type.
#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Opaque {
    code: u16,
}
