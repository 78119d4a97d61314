// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QVariantMap>

// The program's entry on the task bar or in the dock: shows a share of work done and a count on
// its icon, through the launcher-entry interface on the session bus
// (com.canonical.Unity.LauncherEntry) that the common task managers and docks read. They match
// the signal to the program by its desktop entry. Where there is no session bus, or no D-Bus at
// all, it shows nothing and says nothing.
class TLauncherEntry
{
public:
    // desktopId: the desktop entry's file name, e.g. "quenbry.desktop".
    explicit TLauncherEntry(const QString &desktopId);
    ~TLauncherEntry();
    TLauncherEntry(const TLauncherEntry &) = delete;
    TLauncherEntry &operator=(const TLauncherEntry &) = delete;

    // Shows progress (0 to 1) and, when above 0, count.
    void Update(double progress, qint64 count);
    // Takes both off the icon again; nothing is sent if nothing is shown.
    void Clear();

    QString AppUri() const { return FAppUri; }

    // The object path and the interface of the signal, for those that listen to it.
    static QString ObjectPath();
    static QString Interface();

private:
    void Send(const QVariantMap &properties);

    QString FAppUri;
    // A connection of its own, made at the first update: the bus of the session the program
    // runs in when it first has something to show.
    QString FConnectionName;
    bool FConnectTried = false;
    bool FShown = false;
};
