//! End-to-end tests of brevane live in `tests/`: `runtime.rs` runs the
//! runtime items and derived code, `ui.rs` checks the compile-fail cases under
//! `ui/`. This library only makes cargo build `brevane` for them.
