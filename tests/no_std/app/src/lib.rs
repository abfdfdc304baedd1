//! A std program linking the `#![no_std]` libraries; its tests check what
//! their derived errors print and which sources they report.
