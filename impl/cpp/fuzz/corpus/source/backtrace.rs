2
#[error("by attribute")]
pub struct ByAttribute {
    #[backtrace]
    trace: std::backtrace::Backtrace,
    #[from]
    source: Inner,
}
