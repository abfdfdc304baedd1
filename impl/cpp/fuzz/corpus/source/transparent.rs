0
#[error(transparent)]
pub struct NamedWrapper<'a, T: 'a + ?Sized> {
    inner: &'a T,
}
