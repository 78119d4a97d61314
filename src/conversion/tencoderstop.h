// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <chrono>

// Lets one thread stop the encoder that another thread waits for in a blocking run: the UI thread
// closing the window while the worker converts. A request is final; it also keeps every later
// run with this object from starting its encoder.
//
// A stop may also follow another one (it is then requested whenever that one is), so that one
// object tells a run everything that may end it. Time limits belong to the run (see TEncoderJob).
class TEncoderStop
{
public:
    // gracePeriod: how long each polite step gets before the next, firmer one. follows: a stop
    // whose requests count as this one's too; it must outlive this object.
    explicit constexpr TEncoderStop(std::chrono::milliseconds gracePeriod = std::chrono::seconds(2),
                                    const TEncoderStop *follows = nullptr)
        : FGracePeriod(gracePeriod)
        , FFollows(follows)
    {
    }

    // Callable from any thread, any number of times, and from a signal handler.
    void RequestStop();
    // Own request, or the followed stop's.
    bool StopRequested() const;

    std::chrono::milliseconds GracePeriod() const;

private:
    std::atomic<bool> FStopRequested {false};
    const std::chrono::milliseconds FGracePeriod;
    const TEncoderStop *FFollows;
};

// The program's own stop: requested when the session ends the program (SIGTERM, SIGINT, SIGHUP),
// from the signal handler itself, since the UI thread may be waiting for an encoder and see no
// event until it has ended. Every thumbnail run follows it; it is never cleared.
TEncoderStop &QuitRequest();
