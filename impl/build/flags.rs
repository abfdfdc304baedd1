//! The core's compiler flags, `cpp/flags.txt`, which CMake reads too.

/// The flag file: `key: value` lines, `#` comments.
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
        for line in file.lines() {
            let line = line.trim();
            if line.is_empty() || line.starts_with('#') {
                continue;
            }
            let Some((key, value)) = line.split_once(':') else {
                return Err(format!("not a `key: value` line: {line}"));
            };
            let value = value.trim();
            let words = || {
                let mut words = Vec::new();
                for word in value.split_whitespace() {
                    words.push(word.to_owned());
                }
                words
            };
            match key.trim() {
                "standard" => flags.standard = value.to_owned(),
                "optimize" => flags.optimize = value.to_owned(),
                "warnings" => flags.warnings = words(),
                "msvc-warnings" => flags.msvc_warnings = words(),
                "werror" => flags.werror = words(),
                "msvc-werror" => flags.msvc_werror = words(),
                other => return Err(format!("unknown key `{other}`")),
            }
        }
        if flags.standard.is_empty() || flags.optimize.is_empty() {
            return Err("`standard` and `optimize` are required".to_owned());
        }
        Ok(flags)
    }
}
