2
#[error("hex {0:#x} and {1:?}")]
pub struct HexValue<T: Copy, U = ()>(T, U);
