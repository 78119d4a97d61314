// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/tapplicationinfo.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "support/inifile.h"

using namespace Qt::StringLiterals;

TApplicationInfo ReadApplicationInfo(const QString &iniPath)
{
    TApplicationInfo info;
    // ReadIniFileValue gives the default when the file is missing, is not a regular file or cannot
    // be read. A longer value is cut to MaxConfigValueLength characters.
    info.Homepage = ReadIniFileValue(iniPath, u"ApplicationInfo"_s, u"Homepage"_s,
                                     QString::fromUtf16(DefaultHomepage), MaxConfigValueLength);
    return info;
}

TApplicationInfo DefaultApplicationInfo()
{
    // Homepage is the struct's only member.
    return {QString::fromUtf16(DefaultHomepage)};
}

TApplicationInfo ReadApplicationInfoWithin(const QString &iniPath,
                                           std::chrono::milliseconds timeLimit,
                                           const TApplicationInfoReader &reader)
{
    // Shared with the reading thread, which may outlive this call by any time: a read stuck on a
    // share cannot be interrupted, only left behind.
    struct TShared
    {
        std::mutex Mutex;
        std::condition_variable Done;
        std::optional<TApplicationInfo> Info;
    };
    // Both the caller and the thread hold the shared_ptr, so the state lives until whichever of
    // them finishes last.
    auto shared = std::make_shared<TShared>();
    // reader and iniPath are copied into the thread, because it can keep running after this call
    // has returned.
    std::thread([shared, reader, iniPath] {
        TApplicationInfo info = reader(iniPath);
        {
            const std::lock_guard lock(shared->Mutex);
            shared->Info = std::move(info);
        }
        shared->Done.notify_all();
    }).detach();

    std::unique_lock lock(shared->Mutex);
    // The predicate covers a thread that finished before the wait began, and any spurious wakeups.
    // A result that is already there is returned even when timeLimit is zero.
    if (shared->Done.wait_for(lock, timeLimit, [&shared] { return shared->Info.has_value(); }))
        return *shared->Info;
    return DefaultApplicationInfo();
}
