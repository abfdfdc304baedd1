// A second display attribute with malformed arguments: the arguments are read
// before the duplicate is noticed, so the argument error is reported.
#[derive(Debug, brevane::Error)]
#[error("bad status")]
#[error("status {}", .0u8)]
pub struct Status(pub u8);

pub fn use_it(e: Status) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Status) -> String {
    e.to_string()
}
