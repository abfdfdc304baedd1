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
    pub fn parse(text: &str) -> Result<CoreFlags, String> {
        let mut flags = CoreFlags {
            standard: String::new(),
            optimize: String::new(),
            warnings: Vec::new(),
            msvc_warnings: Vec::new(),
            werror: Vec::new(),
            msvc_werror: Vec::new(),
        };
        for line in text.lines() {
            let line = line.trim();
            if line.is_empty() || line.starts_with('#') {
                continue;
            }
            let Some(colon) = line.find(':') else {
                return Err(format!("not a `key: value` line: {line}"));
            };
            let value = line[colon + 1..].trim();
            match line[..colon].trim() {
                "standard" => flags.standard = value.to_owned(),
                "optimize" => flags.optimize = value.to_owned(),
                "warnings" => flags.warnings = words(value),
                "msvc-warnings" => flags.msvc_warnings = words(value),
                "werror" => flags.werror = words(value),
                "msvc-werror" => flags.msvc_werror = words(value),
                other => return Err(format!("unknown key `{other}`")),
            }
        }
        if flags.standard.is_empty() || flags.optimize.is_empty() {
            return Err("`standard` and `optimize` are required".to_owned());
        }
        Ok(flags)
    }
}

/// The whitespace-separated words of `text`. A plain loop rather than
/// `split_whitespace().map().collect()`: the build script is compiled in
/// debug before every clean build, and each iterator chain costs code.
pub fn words(text: &str) -> Vec<String> {
    let mut words = Vec::new();
    for word in text.split_whitespace() {
        words.push(word.to_owned());
    }
    words
}
