// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// path with the extension of its file name replaced by extension (which starts with its dot), or
// extension appended when the name has none. The extension runs from the last dot on, unless that
// dot begins the name: ".avi" is a hidden file's whole name, as every file manager shows it, so it
// keeps all of it. One rule for every name the program derives, so that the names pair.
QString ReplaceExtension(const QString &path, const QString &extension);

// The name of the MP4 file a source converts to: its file name by ReplaceExtension with ".mp4".
// "movie" gives "movie.mp4", "a.b.avi" gives "a.b.mp4", ".avi" gives ".avi.mp4" (so ".avi" and
// ".mov" do not share one output).
QString OutputNameFor(const QString &source);

// Whether a and b name one existing file, however they are spelt (links, "..", "."). A path that
// does not exist names no file.
bool IsSameFile(const QString &a, const QString &b);
