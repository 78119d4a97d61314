// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

#include <QString>

class TEncoderStop;

// Which video encoder to name in the conversion command for the program's encoder: xvid when its
// build has it, else its native MPEG-4 Visual encoder. The encoder is asked once and its answer
// kept for the life of this object; an encoder that cannot be run, or a question ended by a stop
// or its time limit, gives xvid without being remembered, so it is asked again next time. Used
// by one thread.
class TVideoEncoderChoice
{
public:
    QString For(TEncoderStop *stop = nullptr);

    // The program's one answer, shared by every thread: the encoder is asked at most once per
    // run of the program (again only after a question that gave no answer). Threads that ask
    // while it is being asked wait for that answer.
    static QString ForProgram(TEncoderStop *stop = nullptr);

private:
    std::optional<QString> FKnown;
};
