// A union is rejected with one error at the declaration; the placeholder
// implementations keep the uses below free of follow-on errors.
use std::error::Error;
use std::fmt;

#[derive(brevane::Error)]
pub union U {
    a: u32,
    b: f32,
}

impl fmt::Debug for U {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("U")
    }
}

pub fn boxed(u: U) -> Box<dyn Error> {
    Box::new(u)
}

pub fn shown(u: &U) -> String {
    u.to_string()
}
