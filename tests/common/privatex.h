// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Tests that need what only a real X server shows (the captions it holds, key presses from
// outside the program) run themselves again under a private one.

// Replaces this process with itself under xvfb-run, once (marker names the environment variable
// that says it happened), on the xcb platform. Returns when xvfb-run or xdotool is missing or
// cannot be run; the test then goes on where it is, and skips what needs X.
void RunAgainOnPrivateX(int argc, char *argv[], const char *marker);
