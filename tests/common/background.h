// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Runs work on a thread of its own, as the worker runs the encoder, so that the test's thread can
// play the window that asks it to stop. The end is handed over through an atomic flag rather
// than QThread::isFinished(), whose ordering ThreadSanitizer cannot see inside Qt; what work
// wrote may be read once Finished() holds. The destructor waits for the work to end.
class TBackgroundRun
{
public:
    explicit TBackgroundRun(std::function<void()> work);
    ~TBackgroundRun();
    TBackgroundRun(const TBackgroundRun &) = delete;
    TBackgroundRun &operator=(const TBackgroundRun &) = delete;

    bool Finished() const { return FFinished.load(); }

private:
    std::atomic<bool> FFinished = false;
    std::unique_ptr<QThread> FThread;
};
