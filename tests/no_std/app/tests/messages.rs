use std::error::Error;

use brevane_no_std_alloc::{parse, Context, ParseError};
use brevane_no_std_core::{read, BusFault, DeviceError};

fn chain(error: &dyn Error) -> Vec<String> {
    let mut out = vec![error.to_string()];
    let mut next = error.source();
    while let Some(source) = next {
        out.push(source.to_string());
        next = source.source();
    }
    out
}

#[test]
fn alloc_library_errors() {
    let cases: Vec<(Box<dyn Error>, Vec<&str>)> = vec![
        (Box::new(parse("").unwrap_err()), vec!["empty input"]),
        (
            Box::new(parse("12x").unwrap_err()),
            vec!["cannot parse 12x", "invalid digit 'x' at 2"],
        ),
        // Transparent: the ParseIntError's message, and no source of its own.
        (
            Box::new(parse("99999999999").unwrap_err()),
            vec!["number too large to fit in target type"],
        ),
        (
            Box::new(ParseError::Unknown(vec!["a".into(), "b".into()])),
            vec!["unknown names: a, b"],
        ),
        (
            Box::new(Context {
                step: "loading",
                source: parse("").unwrap_err(),
            }),
            vec!["while loading", "empty input"],
        ),
    ];
    for (error, expected) in cases {
        assert_eq!(chain(error.as_ref()), expected);
    }
    assert_eq!(parse("42").unwrap(), 42);
}

#[test]
fn core_only_library_errors() {
    let error = read(0x2a).unwrap_err();
    assert_eq!(chain(&error), ["bus fault", "bus fault at 0x002a"]);
    let source = error.source().expect("the device error's source");
    assert!(source.downcast_ref::<BusFault>().is_some());
    assert_eq!(DeviceError::Busy(3).to_string(), "device 3 is busy");
    assert_eq!(
        DeviceError::Timeout { ms: 50 }.to_string(),
        "timed out after 50 ms"
    );
}

#[test]
fn trait_object_sources_with_every_set_of_auto_traits() {
    let samples = brevane_no_std_alloc::trait_objects::samples();
    assert_eq!(samples.len(), 16);
    let expected: [&[&str]; 4] = [
        &["marked", "invalid digit 'x' at 0"],
        &["invalid digit 'x' at 0"],
        &["converted", "invalid digit 'x' at 0"],
        &["invalid digit 'x' at 0"],
    ];
    for (set, errors) in samples {
        let chains: Vec<Vec<String>> = errors.iter().map(|error| chain(error.as_ref())).collect();
        assert_eq!(chains, expected, "{set}");
    }
}

#[test]
fn core_only_library_records_caller_locations() {
    let error = brevane_no_std_core::locate(7).unwrap_err();
    assert!(error.location.file().ends_with("lib.rs"), "{error:?}");
    assert_eq!(error.location.line(), brevane_no_std_core::LOCATE_LINE);
    assert_eq!(
        chain(&error),
        [
            format!("fault converted at {}", error.location),
            "bus fault at 0x0007".into()
        ]
    );
}
