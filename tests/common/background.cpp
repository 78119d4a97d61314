// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/background.h"

#include <QThread>

TBackgroundRun::TBackgroundRun(std::function<void()> work)
    : FThread(QThread::create([this, work = std::move(work)] {
        work();
        // Set only after work returns, so a thread that reads Finished() as true also sees
        // everything work wrote.
        FFinished.store(true);
    }))
{
    FThread->start();
}

TBackgroundRun::~TBackgroundRun()
{
    FThread->wait();
}
