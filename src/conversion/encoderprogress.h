// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QStringList>

// How far one encode has come, as the encoder's machine-readable progress output says it: blocks
// of key=value lines, written about twice a second, each block ended by a "progress=" line.
struct TEncoderProgress
{
    qint64 OutTimeMs = -1; // media time written so far; -1 until the encoder has told it
    bool Ended = false; // the encoder wrote its last block ("progress=end")
};

// The options that make the encoder write its progress blocks to its standard output. Global
// options: they go before the first input.
QStringList EncoderProgressArguments();

// Takes complete lines from the start of pending and applies them to progress, up to and with
// the end of the first block, and returns true when a block ended: progress then holds a fresh
// report and pending may hold more, so call it until it returns false. A line still being
// written stays for the next chunk; a line that never ends is dropped once it grows beyond any
// real report.
bool ReadEncoderProgress(QByteArray &pending, TEncoderProgress &progress);
