// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Reads one value from an INI file the way the Windows profile reader does, and nothing more:
// - lines end at LF, CR or CRLF; blanks (spaces and tabs) around every line are ignored;
// - "[name]" opens a section; section and key names are compared without regard to case;
// - "key=value": the value is the raw text after the first '=', blanks around it and one pair of
//   enclosing quotes (" or ') removed; backslashes, commas, semicolons, '@' and anything else
//   are kept as written;
// - the first matching key wins; a line without '=' names no key;
// - the text is UTF-8 (a byte-order mark is skipped), UTF-16 with its byte-order mark, and
//   otherwise the system's 8-bit encoding (Latin-1 where the system's own is UTF-8);
// - a value longer than maxLength characters is cut to its first maxLength characters.
// A missing section or key gives defaultValue; a key present with nothing after '=' gives empty
// text.
QString ReadIniValue(const QByteArray &content, const QString &section, const QString &key,
                     const QString &defaultValue, qsizetype maxLength);

// The most of an INI file that is read: 64 KiB, as the profile reader of the old Windows versions
// took, and a thousand times what a file of a few settings needs. A huge file costs no more.
inline constexpr qsizetype IniFileReadLimit = 64 * 1024;

// The same for the file at path. A file that is missing, is not a regular file or cannot be read
// gives defaultValue. Only the whole lines within its first IniFileReadLimit bytes are read; the
// rest counts as absent. The file is only read, never written or locked.
QString ReadIniFileValue(const QString &path, const QString &section, const QString &key,
                         const QString &defaultValue, qsizetype maxLength);

// The text of an INI file's bytes, by the encoding rule above.
QString DecodeIniText(const QByteArray &content);
