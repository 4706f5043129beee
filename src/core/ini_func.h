#pragma once

#include <QString>

// Access to the settings file kadrel2.ini beside the executable, one key per
// call. The file follows the profile-string rules of INI files (see
// ini_text.h): section and key names match without regard to letter case and
// may contain blanks, a written key is replaced in place, every other line is
// kept as it was, and the file and the section are created by the first
// write. Each call opens the file, does its one read or write and lets go;
// nothing is cached, so a value written is seen by the next read.

// The executable's folder with a trailing "/", so file names append directly.
QString GetAppDir();
// Redirects GetAppDir to Dir (a trailing "/" is added when missing); an empty
// Dir restores the executable's folder. Only tests call it.
void SetAppDirForTests(const QString& Dir);

// The text of the key, blanks around it removed; Default when the file,
// section or key is missing or the file cannot be read.
QString IniReadString(const QString& Section, const QString& Key, const QString& Default);
// The key as a whole integer (decimal, or hexadecimal after "0x"/"0X");
// Default when it is missing or is not an integer ("12abc").
int IniReadInteger(const QString& Section, const QString& Key, int Default);
// The key read as an integer, true when not 0; a text that is not an integer
// ("true", "yes") gives Default.
bool IniReadBool(const QString& Section, const QString& Key, bool Default);

// Writers raise EInOutError "Unable to write to <path>" when the file or its
// folder refuses the write; the file on disk is then left as it was. A key
// that already holds the value leaves the file untouched.
void IniWriteString(const QString& Section, const QString& Key, const QString& Value);
void IniWriteInteger(const QString& Section, const QString& Key, int Value);
// Writes "1" for true, "0" for false.
void IniWriteBool(const QString& Section, const QString& Key, bool Value);
