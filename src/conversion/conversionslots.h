// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

struct TSourceInfo;

// How many files a batch converts at once: one per core, since each encoder keeps about one core
// busy (its MPEG-4 and AAC encoders run on one thread). QUENBRY_CONVERSIONS (1 to 64) sets it
// instead, e.g. 1 for one file after another.
int ConversionSlots();

// About how much memory one encoder converting a source of info's frame size takes: the program
// itself, then the decoder's reference and queued frames, the filter's and the encoder's. A
// source of unknown size counts as 1080p.
qint64 EncoderMemoryEstimate(const TSourceInfo *info);

// The memory the system can still give (MemAvailable); -1 when it cannot be told, and then memory
// bounds nothing.
qint64 AvailableMemory();
