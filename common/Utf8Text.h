// Well-formed UTF-8, the one rule for every byte text the app takes in: a service reply read as
// text, a catalogue's strings, a stored file's string.
//
// Promises:
// - Well formed is RFC 3629: no overlong forms, no surrogates (U+D800 to U+DFFF), nothing above
//   U+10FFFF, no lone or missing continuation bytes. NUL and other control characters are
//   UTF-8; whether they may stand in a text is the reader's rule.
#pragma once

#include <cstddef>
#include <string_view>

// Whether the bytes are well-formed UTF-8 (what a reply must be to be read as text).
bool isUtf8Text(std::string_view text);
// The length of the one well-formed UTF-8 sequence that opens the bytes (1 to 4), 0 when none.
size_t utf8SequenceLength(std::string_view bytes);
