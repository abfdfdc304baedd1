// Attributes before the union, around the derive, belong to the declaration
// that the error spans.
/// A union documented with a comment.
#[derive(brevane::Error)]
#[repr(C)]
#[doc = "More documentation."]
pub union U {
    a: u32,
    b: f32,
}
