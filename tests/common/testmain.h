// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTest>

#include "common/privatex.h"
#include "ui/tapplication.h"

// Like QTEST_MAIN, but with the program's own application object, so that tests see its error
// report and its title.
#define QUENBRY_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// The same, run again under a private X server first where one can be started (marker: the
// environment variable that tells the second run from the first).
#define QUENBRY_TEST_MAIN_ON_X(TestObject, marker)                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        RunAgainOnPrivateX(argc, argv, marker);                                                    \
        TApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
