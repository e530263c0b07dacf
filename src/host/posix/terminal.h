#pragma once
// The keyboard when standard input is a terminal. The program edits each line
// itself, as a DOS screen did (LineEditor): the terminal is put in
// non-canonical mode without echo, signals kept, only while a line is read,
// and its own settings are put back on every way out.

#include <memory>

#include "text/byte_stream.h"

namespace orb {

// Whether the character set of the locale the environment names (LC_CTYPE)
// is UTF-8. The program itself stays in the C locale.
bool localeIsUtf8();

// Keyboard lines typed on the terminal `descriptor`, each as its CP437
// characters followed by CR LF; what the editor shows goes to `echo`. `utf8`:
// the terminal sends and shows UTF-8. Installs the handlers that put the
// terminal's settings back around a stop (SIGTSTP) and take up editing again
// on SIGCONT. One at a time.
std::unique_ptr<ByteSource> openTerminalKeyboard(int descriptor, ByteSink& echo, bool utf8);

// Puts the terminal's own settings back if a line is being edited; for the
// handlers of the signals that end the program. Async-signal-safe.
void restoreTerminalSettings();

}  // namespace orb
