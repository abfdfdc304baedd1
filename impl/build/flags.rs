use super::text;

/// The shared flag file `cpp/flags.txt`: `key: value` lines, `#` comments.
pub struct CoreFlags {
    pub standard: String,
    pub optimize: String,
    pub warnings: Vec<String>,
    pub msvc_warnings: Vec<String>,
    pub werror: Vec<String>,
    pub msvc_werror: Vec<String>,
}

impl CoreFlags {
    pub fn parse(file: &str) -> Result<CoreFlags, String> {
        let mut flags = CoreFlags {
            standard: String::new(),
            optimize: String::new(),
            warnings: Vec::new(),
            msvc_warnings: Vec::new(),
            werror: Vec::new(),
            msvc_werror: Vec::new(),
        };
        let mut rest = file;
        while let Some(line) = text::next_piece(&mut rest, b'\n') {
            let line = line.trim_ascii();
            if line.is_empty() || line.as_bytes()[0] == b'#' {
                continue;
            }
            let Some((key, value)) = text::split_once(line, b':') else {
                return Err(text::cat(&["not a `key: value` line: ", line]));
            };
            let value = value.trim_ascii();
            match key.trim_ascii() {
                "standard" => flags.standard = value.to_owned(),
                "optimize" => flags.optimize = value.to_owned(),
                "warnings" => flags.warnings = text::words(value),
                "msvc-warnings" => flags.msvc_warnings = text::words(value),
                "werror" => flags.werror = text::words(value),
                "msvc-werror" => flags.msvc_werror = text::words(value),
                other => return Err(text::cat(&["unknown key `", other, "`"])),
            }
        }
        if flags.standard.is_empty() || flags.optimize.is_empty() {
            return Err("`standard` and `optimize` are required".to_owned());
        }
        Ok(flags)
    }
}
