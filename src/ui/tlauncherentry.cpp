// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tlauncherentry.h"

#include <algorithm>

#ifdef QUENBRY_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

using namespace Qt::StringLiterals;

// The object's address in hex makes the connection name distinct for each live entry in the
// process, so two entries never share a connection or close each other's.
TLauncherEntry::TLauncherEntry(const QString &desktopId)
    : FAppUri(u"application://"_s + desktopId)
    , FConnectionName(u"quenbry-launcher-entry-%1"_s.arg(quintptr(this), 0, 16))
{
}

TLauncherEntry::~TLauncherEntry()
{
#ifdef QUENBRY_HAVE_DBUS
    // Task managers drop the entry's progress when its sender leaves the bus.
    if (FConnectTried)
        QDBusConnection::disconnectFromBus(FConnectionName);
#endif
}

QString TLauncherEntry::ObjectPath()
{
    return u"/com/canonical/unity/launcherentry/quenbry"_s;
}

QString TLauncherEntry::Interface()
{
    return u"com.canonical.Unity.LauncherEntry"_s;
}

void TLauncherEntry::Update(double progress, qint64 count)
{
    // Progress is clamped to 0..1 and a negative count is sent as 0. For example, Update(1.4, -2)
    // sends progress 1 with the count hidden.
    Send({{u"progress"_s, std::clamp(progress, 0.0, 1.0)},
          {u"progress-visible"_s, true},
          {u"count"_s, std::max<qint64>(count, 0)},
          {u"count-visible"_s, count > 0}});
    // Marked as shown even when no bus took the signal, so a later Clear still sends.
    FShown = true;
}

void TLauncherEntry::Clear()
{
    if (!FShown)
        return;
    Send({{u"progress"_s, 0.0},
          {u"progress-visible"_s, false},
          {u"count"_s, qint64(0)},
          {u"count-visible"_s, false}});
    FShown = false;
}

void TLauncherEntry::Send(const QVariantMap &properties)
{
#ifdef QUENBRY_HAVE_DBUS
    // The connection is tried once; after a failure, each later Send finds it unconnected and
    // returns without trying again.
    if (!FConnectTried) {
        FConnectTried = true;
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, FConnectionName);
    }
    QDBusConnection bus(FConnectionName);
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath(), Interface(), u"Update"_s);
    // The app address goes first, naming the program that the property map belongs to.
    signal << FAppUri << properties;
    bus.send(signal);
#else
    Q_UNUSED(properties);
#endif
}
