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
    return FStopRequested.load() || TimedOut() || (FFollows && FFollows->StopRequested());
}

void TEncoderStop::SetTimeLimit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    FDeadline.store(deadline.time_since_epoch().count());
}

bool TEncoderStop::TimedOut() const
{
    const auto deadline = FDeadline.load();
    return deadline != 0 && std::chrono::steady_clock::now().time_since_epoch().count() >= deadline;
}

std::chrono::milliseconds TEncoderStop::GracePeriod() const
{
    return FGracePeriod;
}
