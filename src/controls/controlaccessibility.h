// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Makes assistive technology see the painted controls as what they act as: picture buttons and
// tabs, the grid as a list of videos, the progress bar with its value. Once per program, before
// the first window shows.
void InstallControlAccessibility();
