// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

#include <QList>

class QWidget;
class TEncoderStop;

// Runs work on a thread of its own while the UI thread waits for it as a blocked window would:
// nothing the user does reaches the program, except a click on one of the controls in open (the
// close and minimise pictures), and what needs no user (painting, timers, the conversion
// worker's calls, a close from the window manager, the program's quit) goes on. So a thumbnail
// that hangs on its source no longer takes away the means to end the program.
//
// When the wait is cut short (the application is told to quit, or the window closes and requests
// stop), stop is requested and the wait goes on until work has ended; work must end soon after
// stop is requested.
void RunBlocked(const std::function<void()> &work, TEncoderStop &stop,
                const QList<QWidget *> &open);
