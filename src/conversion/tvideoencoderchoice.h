// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>

class TEncoderStop;

// Which video encoder to name in the conversion command for an encoder program: xvid when that
// build has it, else its native MPEG-4 Visual encoder. Each program is asked once and its answer
// kept for the life of this object; a program that cannot be run, or a question ended by a stop,
// gives xvid without being remembered, so it is asked again next time. Used by one thread.
class TVideoEncoderChoice
{
public:
    QString For(const QString &program, TEncoderStop *stop = nullptr);

private:
    QHash<QString, QString> FKnown;
};
