//! The one call into the C++ core (`cpp/include/brevane/core.h`).

use std::os::raw::c_int;
use std::ptr;

const BREVANE_OK: c_int = 0;
const BREVANE_BAD_INPUT: c_int = 1;
const BREVANE_INTERNAL: c_int = 2;

/// The user's crate is `#![no_std]`.
pub(crate) const FLAG_NO_STD: u32 = 1;
/// The compiler has no `std::error::Request`.
pub(crate) const FLAG_NO_PROVIDE: u32 = 2;

#[repr(C)]
struct RawOutput {
    data: *mut u8,
    len: usize,
}

extern "C" {
    fn brevane_derive_error_with_flags(
        input: *const u8,
        input_len: usize,
        flags: u32,
        output: *mut RawOutput,
    ) -> c_int;
    fn brevane_free_output(output: *mut RawOutput);
}

/// A buffer owned by the core, released when dropped.
pub(crate) struct Output(RawOutput);

impl Output {
    pub(crate) fn bytes(&self) -> &[u8] {
        if self.0.data.is_null() {
            return &[];
        }
        // SAFETY: the core hands over `len` initialised bytes at `data`, which
        // stay valid until `brevane_free_output`, called only on drop.
        unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: `self.0` came from `brevane_derive_error` and is freed once.
        unsafe { brevane_free_output(&mut self.0) }
    }
}

/// Runs the core on an encoded input for the target that `flags` describe;
/// the encoded output, or the message of a failure (a malformed input or a
/// broken invariant in the core).
pub(crate) fn derive_error(input: &[u8], flags: u32) -> Result<Output, String> {
    let mut raw = RawOutput {
        data: ptr::null_mut(),
        len: 0,
    };
    // SAFETY: `input` is a live slice and `raw` a valid output slot; the core
    // catches every exception before returning.
    let status =
        unsafe { brevane_derive_error_with_flags(input.as_ptr(), input.len(), flags, &mut raw) };
    let output = Output(raw);
    let message = || String::from_utf8_lossy(output.bytes()).into_owned();
    match status {
        BREVANE_OK => Ok(output),
        BREVANE_BAD_INPUT => Err(format!("the core rejected its input: {}", message())),
        BREVANE_INTERNAL => Err(message()),
        other => Err(format!("the core returned the unknown status {other}")),
    }
}
