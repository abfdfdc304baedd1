// `Value<T>` prints `{value}`, so the derive bounds its `Display` by
// `T: Display`: the struct itself accepts any `T`, and using it with a type
// without `Display` is rejected where the message is asked for.
#[derive(Debug, brevane::Error)]
#[error("value {value}")]
pub struct Value<T> {
    pub value: T,
}

#[derive(Debug)]
pub struct NoDisplay;

pub fn accepted(value: NoDisplay) -> Value<NoDisplay> {
    Value { value }
}

pub fn show(error: &Value<NoDisplay>) -> String {
    error.to_string()
}
