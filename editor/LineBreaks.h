#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Line-break normalisation, as a file is loaded and as the clipboard's text
// is pasted: CR LF stays; a lone CR and a lone LF each become CR LF; every
// other byte, NUL included, is kept.

// How many bytes normalising adds: one for each lone CR or lone LF. A CR at
// the very end counts as lone.
std::size_t countLoneLineBreaks(std::string_view bytes);

// Normalises bytes[0, size) in place into bytes[0, size + added), where added
// is what countLoneLineBreaks gave for them.
void spreadLineBreaks(char* bytes, std::size_t size, std::size_t added);

void normalizeLineBreaks(std::string& bytes);

// The text as the control takes it from the clipboard: up to its first NUL, normalised.
std::string normalizePastedText(std::string text);
