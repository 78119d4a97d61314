// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tapplication.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    return TApplication::RunMainForm();
}
