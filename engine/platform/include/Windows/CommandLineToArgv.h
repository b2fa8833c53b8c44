#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"

// Splits an argument text into words the way a program built with the current Microsoft C runtime
// (the Universal CRT, and every Visual C++ runtime since 2008) splits the part of its command line that
// follows the program name:
// - blanks and tabs outside double quotes separate words; runs of them count as one; nothing else
//   (not even a line break) separates;
// - a double quote toggles quoting and is dropped; inside quotes, two double quotes in a row give one
//   literal double quote and quoting goes on;
// - 2n backslashes followed by a double quote give n backslashes, and the quote acts as above;
//   2n+1 backslashes followed by a double quote give n backslashes and a literal double quote;
// - backslashes not followed by a double quote are literal;
// - a word that was opened, even only by quotes (""), is kept, so it can be empty; an unclosed quote
//   runs to the end of the text.
// The empty text, or one of only blanks and tabs, gives no words.
TArray<FString> SplitWindowsCommandLine(const FString& Text);
