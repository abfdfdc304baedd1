//! A growable array of plain values for code built at opt-level 0, where
//! every `Vec` method is a call with its own precondition checks: values are
//! stored and read by builtin indexing (a bounds check, no call), and the
//! storage grows by doubling, rarely. It starts uninitialised: zeroing it cost
//! more than writing it. The first `len` slots are initialised.

use std::mem::MaybeUninit;

pub(crate) struct Slots<T: Copy> {
    pub(crate) slots: Box<[MaybeUninit<T>]>,
    pub(crate) len: usize,
    /// `slots.len()`, kept as a field: the method is a call.
    pub(crate) cap: usize,
}

/// `n` uninitialised slots in one allocation.
fn uninit<T>(n: usize) -> Box<[MaybeUninit<T>]> {
    let mut slots = Vec::with_capacity(n);
    // SAFETY: the capacity is `n`, and `MaybeUninit` needs no initialisation.
    unsafe { slots.set_len(n) };
    slots.into_boxed_slice()
}

impl<T: Copy> Slots<T> {
    pub(crate) fn with_capacity(n: usize) -> Slots<T> {
        let cap = n.max(16);
        Slots {
            slots: uninit(cap),
            len: 0,
            cap,
        }
    }

    /// Stores `value` and returns its index.
    #[inline(always)]
    pub(crate) fn push(&mut self, value: T) -> usize {
        if self.len == self.cap {
            self.reserve(1);
        }
        let at = self.len;
        self.slots[at] = MaybeUninit::new(value);
        self.len = at + 1;
        at
    }

    /// A value already pushed.
    #[inline(always)]
    pub(crate) fn get(&self, i: usize) -> T {
        if i >= self.len {
            not_written(i);
        }
        // SAFETY: the slots below `len` are initialised.
        unsafe { self.slots[i].assume_init() }
    }

    /// A value already pushed, to change in place.
    #[inline(always)]
    pub(crate) fn get_mut(&mut self, i: usize) -> &mut T {
        if i >= self.len {
            not_written(i);
        }
        // SAFETY: the slots below `len` are initialised.
        unsafe { self.slots[i].assume_init_mut() }
    }

    /// Room for `n` more values.
    #[cold]
    pub(crate) fn reserve(&mut self, n: usize) {
        let needed = self.len.checked_add(n).expect("a buffer too large");
        if needed <= self.cap {
            return;
        }
        let cap = needed.max(self.cap * 2);
        let mut slots = uninit(cap);
        slots[..self.len].copy_from_slice(&self.slots[..self.len]);
        self.slots = slots;
        self.cap = cap;
    }

    /// The values pushed so far.
    pub(crate) fn as_slice(&self) -> &[T] {
        // SAFETY: the first `len` slots are initialised and lie within
        // `slots`, which the view borrows.
        unsafe { std::slice::from_raw_parts(self.slots.as_ptr() as *const T, self.len) }
    }
}

#[cold]
#[inline(never)]
fn not_written(i: usize) -> ! {
    panic!("slot {i} is not written yet")
}
