// The one place where failures that leave an event handler reach the user.
//
// Every handler boundary runs its work through ErrorReport::guard (or is
// connected through ErrorReport::handler), so no exception ever crosses Qt's
// event loop. The report shows "Omlouváme se, v aplikaci nastala tato chyba: "
// + the message + "." in a plain box; SilentCancel passes without a word.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

class ErrorReport
{
public:
    using Presenter = std::function<void(const QString &message)>;

    // The full text the user sees for a failure with this message.
    static QString text(const QString &message);
    // The message of a caught exception; nothing for SilentCancel.
    static std::optional<QString> messageOf(std::exception_ptr error);

    // Shows the report for the exception (nothing for SilentCancel); nothing
    // either while another report is still being shown.
    static void report(std::exception_ptr error) noexcept;

    // Replaces the box (tests, or a window that wants to own the report).
    // Returns the previous presenter.
    static Presenter setPresenter(Presenter presenter);

    template<typename F>
    static void guard(F &&work) noexcept
    {
        try {
            std::forward<F>(work)();
        } catch (...) {
            report(std::current_exception());
        }
    }

    // A slot that runs receiver->method(args...) inside guard.
    template<typename T, typename R, typename... Args>
    static auto handler(T *receiver, R (T::*method)(Args...))
    {
        return [receiver, method](Args... args) {
            guard([&] { (receiver->*method)(args...); });
        };
    }
};
