// A generic union with a where clause: one error, and the placeholder
// implementations carry the union's generics and bounds.
use std::error::Error;
use std::fmt;

#[derive(brevane::Error)]
pub union U<'a, T>
where
    T: Copy + 'a,
{
    value: T,
    bytes: &'a [u8; 4],
}

impl<'a, T: Copy + 'a> fmt::Debug for U<'a, T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("U")
    }
}

pub fn boxed<T: Copy + 'static>(u: U<'static, T>) -> Box<dyn Error> {
    Box::new(u)
}

pub fn shown<'a, T: Copy + 'a>(u: &U<'a, T>) -> String {
    u.to_string()
}
