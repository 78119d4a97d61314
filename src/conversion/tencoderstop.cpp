// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/tencoderstop.h"

namespace {
// Constant-initialised, so that a signal handler can reach it at any time.
constinit TEncoderStop ProgramQuit;
} // namespace

TEncoderStop &QuitRequest()
{
    return ProgramQuit;
}

void TEncoderStop::RequestStop()
{
    FStopRequested.store(true);
}

bool TEncoderStop::StopRequested() const
{
    return FStopRequested.load() || (FFollows && FFollows->StopRequested());
}

std::chrono::milliseconds TEncoderStop::GracePeriod() const
{
    return FGracePeriod;
}
