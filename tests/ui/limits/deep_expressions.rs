// Format arguments nested beyond 256 levels, and flat chains beyond 2048
// links: the compiler overflows its stack a few thousand levels or links
// down, so each shape is rejected at the token beyond the limit, with nothing
// else reported (the use of `Display` below finds the fallback
// implementation).

// unary minus
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    - - - - - - - - - - - - - - - - - - - - 
    x
)]
pub struct Minus {
    x: u32,
}

// not
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    x
)]
pub struct Not {
    x: u32,
}

// references
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    & & & & & & & & & & & & & & & & & & & & 
    x
)]
pub struct Reference {
    x: u32,
}

// dereferences
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    * * * * * * * * * * * * * * * * * * * * 
    x
)]
pub struct Deref {
    x: u32,
}

// a method chain
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    x
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
    .clone().clone().clone().clone().clone().clone().clone().clone().clone().clone()
)]
pub struct Chain {
    x: u32,
}

// casts
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    x
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
     as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32 as i32
)]
pub struct Cast {
    x: u32,
}

// a sum
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
     + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
)]
pub struct Sum {
    x: u32,
}

// question marks
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    x
    ????????????????????????????????????????
    ????????????????????????????????????????
    ????????????????????????????????????????
    ????????????????????????????????????????
    ????????????????????????????????????????
    ????????????????????????????????????????
    ????????????????????????????????????????
    ????????????????????
)]
pub struct Try {
    x: u32,
}

// closures
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    || || || || || || || || || || || || || || || || || || || || 
    x
)]
pub struct Closure {
    x: u32,
}

// ranges
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. 
    x
)]
pub struct Range {
    x: u32,
}

// a turbofish
#[derive(Debug, brevane::Error)]
#[error(
    "{}",
    f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    ::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f::<f
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>
)]
pub struct Turbofish {
    x: u32,
}

pub fn show(error: &Minus) -> String {
    error.to_string()
}
