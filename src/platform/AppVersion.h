#pragma once

#include <QString>

// The build's version, from the project's version in CMake, wherever the program shows it: the About page, the
// error log, `orvella --version`; the Debian package and the Windows resources take the same number.
namespace AppVersion {

// "1.0.0": major, minor and patch.
QString number();
// "Orvella 1.0.0".
QString text();

// With "--version" among the arguments: prints the text on stdout and answers true, before anything needs a
// display, so the caller can end with status 0.
bool printIfAsked(int argc, char** argv);

}  // namespace AppVersion
