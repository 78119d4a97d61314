// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "conversion/tencoderresult.h"
#include "support/tresult.h"

// Why a conversion did not produce a file the PSP can use.
struct TConversionFailure
{
    QString Reason; // one line or a few, meant for the user
    TEncoderResult Run; // the encoder's own result; Run.Status tells a stop from a failure
};

// A conversion gives the encoder's run when it produced a usable file.
using TConversionResult = TResult<TEncoderResult, TConversionFailure>;

// Whether a run of the encoder ended by itself with exit code 0; if not, why (not started, a
// source refused, stopped, out of time, abandoned, crashed, failed), followed by its last stderr
// lines where they help. A source without a video or an audio track is said so plainly, without
// the encoder's words.
TResult<void> JudgeRun(const TEncoderResult &run);

// Whether run failed for its source's sake in a way that another run on the same source would
// only repeat: the source was refused, did not answer in time, or its reader had to be abandoned.
bool SourceDidNotAnswer(const TEncoderResult &run);

// A conversion succeeded only if the encoder ended by itself with exit code 0, the file at output
// exists and is not empty, and its profile atom was patched (profile says why not). Everything
// else is a failure with a reason.
TConversionResult JudgeConversion(const TEncoderResult &run, const QString &output,
                                  const TResult<void> &profile);
