// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <utility>
#include <variant>

#include <QString>
#include <QtGlobal>

// How everything below the window says that it failed and why: a value, or the error that took
// its place. The error is a reason for the user (QString) unless a caller needs more of it; the
// window turns it into the boxes the program shows. (std::expected is C++23.)

// The error part, on its way into a TResult: return Failure(u"why"_s).
template<typename E> struct TFailure
{
    E Error;
};

inline TFailure<QString> Failure(const QString &reason)
{
    return {reason};
}

template<typename T, typename E = QString> class TResult
{
public:
    TResult(const T &value)
        : FState(std::in_place_index<0>, value)
    {
    }
    TResult(T &&value)
        : FState(std::in_place_index<0>, std::move(value))
    {
    }
    TResult(TFailure<E> failure)
        : FState(std::in_place_index<1>, std::move(failure.Error))
    {
    }

    bool HasValue() const { return FState.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    const T &Value() const
    {
        Q_ASSERT(HasValue());
        return std::get<0>(FState);
    }
    const E &Error() const
    {
        Q_ASSERT(!HasValue());
        return std::get<1>(FState);
    }

private:
    std::variant<T, E> FState;
};

// Success without a value.
template<typename E> class TResult<void, E>
{
public:
    TResult() = default;
    TResult(TFailure<E> failure)
        : FError(std::move(failure.Error))
    {
    }

    bool HasValue() const { return !FError.has_value(); }
    explicit operator bool() const { return HasValue(); }

    const E &Error() const
    {
        Q_ASSERT(!HasValue());
        return *FError;
    }

private:
    std::optional<E> FError;
};
