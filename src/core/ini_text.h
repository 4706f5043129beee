#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The settings file's content, read and changed one key at a time by the
// rules of the profile-string functions, apart from any file on disk.
//
// Text: UTF-8, or UTF-16 in either byte order when the content starts with
// the byte-order mark FF FE or FE FF; a UTF-8 byte-order mark is no part of
// the first line. A line ends at CR LF, at LF or at a lone CR. A line "[name]"
// opens a section, a line "key=value" is a key; section and key names match
// without regard to letter case and to blanks and tabs around them; every
// other line is skipped by the reader and kept by the writer.
//
// Names the writer can give back: a section name holds no "]", a key name no
// "=" and does not start with "["; neither holds a line break.

// The value of Key in the first section named Section, blanks and tabs around
// it and one pair of enclosing quotes removed; nothing when the section or the
// key is missing.
std::optional<QString> IniTextRead(const QByteArray& Content, const QString& Section,
                                   const QString& Key);

// Content with Key in Section set to Value: the key's line replaced in place,
// or a new line after the section's last line, or a new section at the end.
// Every other byte stays as it was; new lines take the file's encoding and the
// line break of its first line (LF when it has none). A line break inside
// Value becomes a blank, since one line holds one key.
QByteArray IniTextWrite(const QByteArray& Content, const QString& Section, const QString& Key,
                        const QString& Value);
