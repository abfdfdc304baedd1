// `.0u8` in the format arguments is not a field index: the suffix is rejected
// at the literal.
#[derive(Debug, brevane::Error)]
#[error("code {}", .0u8)]
pub struct Status(pub u8);

pub fn use_it(e: Status) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Status) -> String {
    e.to_string()
}
