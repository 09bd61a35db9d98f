#pragma once

// What the program settles in its own environment before the application object is created, where Qt
// reads it.
namespace cli {

// Where the user's locale names a character encoding other than UTF-8 ("C", or de_DE with ISO-8859-1),
// names the UTF-8 form of the same locale in the environment variable that chose it, when the system has
// that form. Called before the application object is created: Qt then finds UTF-8 in place, where it
// would switch to it itself and, since Qt 6.5, say so in four lines on standard error before every
// answer of the command line. Numbers, texts and languages stay the user's: only the encoding differs.
void PreferUtf8Locale();

// Keeps Qt's own use of the desktop portal away, unless the user has set QT_NO_XDG_DESKTOP_PORTAL: from
// Qt 6.8 on, Qt asks the portal at start for services the program never uses (a colour picker, and since
// Qt 6.10 a registry of applications), with calls that let the bus start a portal that is not running.
// The program asks the portal only for the contrast setting, and never starts one.
void KeepQtOffThePortal();

} // namespace cli
