#pragma once

#include <QString>

// Access to the settings file kadrel2.ini (in the folder app_paths.h decides),
// one key per call. The file follows the profile-string rules of INI files (see
// ini_text.h): section and key names match without regard to letter case and
// may contain blanks, a written key is replaced in place, every other line is
// kept as it was, and the file and the section are created by the first
// write. Each call does its one read or write on the file as it stands: a
// value written is seen by the next read, and a change made by someone else is
// seen by the next call. The content is kept between calls and the file is
// read again only when its size or time stamps change, so saving many keys of
// a large file does not read it once per key.

// How many times the settings file has been read from disk so far. Only
// tests call it.
int IniFileReadsForTests();

// The text of the key, blanks around it removed; Default when the file,
// section or key is missing or the file cannot be read.
QString IniReadString(const QString& Section, const QString& Key, const QString& Default);
// The key as a whole integer (decimal, or hexadecimal after "0x"/"0X");
// Default when it is missing or is not an integer ("12abc").
int IniReadInteger(const QString& Section, const QString& Key, int Default);
// The key read as an integer, true when not 0; a text that is not an integer
// ("true", "yes") gives Default.
bool IniReadBool(const QString& Section, const QString& Key, bool Default);

// Gathers the writes made while it lives and puts them in the file together,
// with one replace of the file, when Commit is called: saving many keys then
// costs one write, and a failure keeps either all of them or none. Reads see
// the gathered writes. Whatever is not committed is dropped with the batch.
// One batch at a time.
class IniBatch {
public:
    IniBatch();
    ~IniBatch();
    IniBatch(const IniBatch&) = delete;
    IniBatch& operator=(const IniBatch&) = delete;
    // Raises EInOutError as the writers below do; the file is then left as it
    // was. The batch stays open for further writes.
    void Commit();
};

// Writers raise EInOutError "Unable to write to <path>" when the file or its
// folder refuses the write; the file on disk is then left as it was. A key
// that already holds the value leaves the file untouched.
void IniWriteString(const QString& Section, const QString& Key, const QString& Value);
void IniWriteInteger(const QString& Section, const QString& Key, int Value);
// Writes "1" for true, "0" for false.
void IniWriteBool(const QString& Section, const QString& Key, bool Value);
