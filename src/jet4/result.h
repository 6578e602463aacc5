#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace Jet4 {

// Why bytes cannot be read as the format says. Damage is the one cause the format knows;
// the database layer over it gives its failures causes of its own (Adodb::Error).
struct Failure
{
    QString detail;
};

// A value, or the failure that kept it from being made: the one form in which the format's
// decoders and the database layer report what went wrong, with the layer's own failure.
// Taking the value of a failure, or the failure of a value, ends the program.
template<typename T, typename F = Failure>
class Result
{
public:
    Result(T value)
        : m_content(std::in_place_index<0>, std::move(value))
    {
    }
    Result(F failure)
        : m_content(std::in_place_index<1>, std::move(failure))
    {
    }

    bool hasValue() const { return m_content.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T &operator*() & { return std::get<0>(m_content); }
    const T &operator*() const & { return std::get<0>(m_content); }
    T &&operator*() && { return std::get<0>(std::move(m_content)); }
    T *operator->() { return &std::get<0>(m_content); }
    const T *operator->() const { return &std::get<0>(m_content); }

    T valueOr(T other) const & { return hasValue() ? **this : std::move(other); }
    // The value, or nothing for a caller that has no use for the reason.
    std::optional<T> toOptional() const & { return hasValue() ? std::optional<T>(**this) : std::nullopt; }

    const F &failure() const { return std::get<1>(m_content); }

private:
    std::variant<T, F> m_content;
};

// Whether something was done, and if not, why.
template<typename F>
class Result<void, F>
{
public:
    Result() = default;
    Result(F failure)
        : m_failure(std::move(failure))
    {
    }

    bool hasValue() const { return !m_failure.has_value(); }
    explicit operator bool() const { return hasValue(); }

    const F &failure() const { return m_failure.value(); }

private:
    std::optional<F> m_failure;
};

} // namespace Jet4
