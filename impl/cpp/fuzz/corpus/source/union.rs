3
#[error("union")]
pub union Bits { word: u32, bytes: [u8; 4] }
