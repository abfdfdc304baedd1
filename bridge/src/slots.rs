//! A growable array of plain values for code built at opt-level 0, where
//! every `Vec` method is a call with its own precondition checks: values are
//! stored and read by builtin indexing (a bounds check, no call), and the
//! storage grows by doubling, rarely. It starts uninitialised: zeroing it cost
//! more than writing it.
//!
//! The storage is a raw slice from one non-generic allocator, not a `Box`:
//! each derive creates a few of these, and at opt-level 0 the generic code
//! that boxes and frees a slice, once per element type, is long and cold.

use std::alloc::{self, Layout};
use std::mem::{self, MaybeUninit};
use std::ptr;

pub(crate) struct Slots<T: Copy> {
    /// `cap` slots from [`allocate`], owned; the first `len` are
    /// initialised.
    slots: *mut [MaybeUninit<T>],
    pub(crate) len: usize,
    pub(crate) cap: usize,
}

/// Room for `count` values of `size` bytes (not zero) aligned to `align`.
/// Not generic, so this code is there once for every element type.
fn allocate(size: usize, align: usize, count: usize) -> *mut u8 {
    let layout = size
        .checked_mul(count)
        .and_then(|bytes| Layout::from_size_align(bytes, align).ok())
        .expect("a buffer too large");
    // SAFETY: the size is not zero: `count` is at least one and `size` not
    // zero, both checked by the callers.
    let bytes = unsafe { alloc::alloc(layout) };
    if bytes.is_null() {
        alloc::handle_alloc_error(layout);
    }
    bytes
}

/// Frees what `allocate` returned for `size` bytes in all.
///
/// # Safety
/// `bytes` came from `allocate` with the same size and alignment, and is
/// not used again.
unsafe fn free(bytes: *mut u8, size: usize, align: usize) {
    // SAFETY: the caller vouches for the allocation and its layout, which
    // `allocate` checked.
    unsafe { alloc::dealloc(bytes, Layout::from_size_align_unchecked(size, align)) }
}

/// `cap` uninitialised slots, `cap` at least one.
#[inline(always)]
fn slots<T>(cap: usize) -> *mut [MaybeUninit<T>] {
    let bytes = allocate(mem::size_of::<T>(), mem::align_of::<T>(), cap);
    ptr::slice_from_raw_parts_mut(bytes as *mut MaybeUninit<T>, cap)
}

impl<T: Copy> Slots<T> {
    pub(crate) fn with_capacity(n: usize) -> Slots<T> {
        // `T` is never zero-sized here (spans, records, bytes, identifiers),
        // so every allocation has a size.
        const { assert!(mem::size_of::<T>() != 0) };
        let cap = n.max(16);
        Slots {
            slots: slots(cap),
            len: 0,
            cap,
        }
    }

    /// The storage, for builtin indexing.
    #[inline(always)]
    pub(crate) fn slots(&mut self) -> &mut [MaybeUninit<T>] {
        // SAFETY: `slots` is a live allocation of `cap` slots, owned by
        // `self`, which the view borrows mutably.
        unsafe { &mut *self.slots }
    }

    /// Stores `value` and returns its index.
    #[inline(always)]
    pub(crate) fn push(&mut self, value: T) -> usize {
        if self.len == self.cap {
            self.reserve(1);
        }
        let at = self.len;
        self.slots()[at] = MaybeUninit::new(value);
        self.len = at + 1;
        at
    }

    /// A value already pushed, to change in place.
    #[inline(always)]
    pub(crate) fn get_mut(&mut self, i: usize) -> &mut T {
        if i >= self.len {
            not_written(i);
        }
        // SAFETY: the slots below `len` are initialised.
        unsafe { self.slots()[i].assume_init_mut() }
    }

    /// Room for `n` more values.
    #[cold]
    pub(crate) fn reserve(&mut self, n: usize) {
        let needed = self.len.checked_add(n).expect("a buffer too large");
        if needed <= self.cap {
            return;
        }
        let cap = needed.max(self.cap * 2);
        let grown = slots::<T>(cap);
        // SAFETY: both are live, distinct allocations; the old one has `len`
        // initialised slots, the new one room for them. It is freed once,
        // and replaced.
        unsafe {
            let old = &*self.slots;
            (&mut *grown)[..self.len].copy_from_slice(&old[..self.len]);
            free(
                self.slots as *mut u8,
                mem::size_of::<T>() * self.cap,
                mem::align_of::<T>(),
            );
        }
        self.slots = grown;
        self.cap = cap;
    }

    /// The values pushed so far.
    pub(crate) fn as_slice(&self) -> &[T] {
        // SAFETY: the first `len` slots are initialised and lie within the
        // live allocation, which the view borrows.
        unsafe { std::slice::from_raw_parts(self.slots as *const T, self.len) }
    }
}

impl<T: Copy> Drop for Slots<T> {
    fn drop(&mut self) {
        // SAFETY: the allocation of `cap` slots, owned, freed once.
        unsafe {
            free(
                self.slots as *mut u8,
                mem::size_of::<T>() * self.cap,
                mem::align_of::<T>(),
            )
        }
    }
}

#[cold]
#[inline(never)]
fn not_written(i: usize) -> ! {
    panic!("slot {i} is not written yet")
}
