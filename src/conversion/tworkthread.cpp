// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/tworkthread.h"

#include <exception>

#include <QDir>

#include "conversion/tworkthreadinfo.h"
#include "support/filehelpers.h"

TWorkThread::TWorkThread(TWorkThreadInfo *info, QObject *parent)
    : QThread(parent)
    , FInfo(info)
{
    FInfo->OutputDir = WithTrailingSeparator(FInfo->OutputDir);
    FInfo->OutputDir = ShortPathName(FInfo->OutputDir);
}

void TWorkThread::run()
{
    // Nothing may leave a thread's body: the end step must run whatever happened.
    try {
        ProcessJob();
    } catch (const std::exception &) {
    } catch (...) {
    }
}
