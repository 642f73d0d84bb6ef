/*
 * Turns a caught exception into a message and shows it through the installed presenter or, when
 * there is none, a plain message box. A flag shared by all reports is held while one is shown, so
 * a nested failure is dropped. report() lets nothing escape, not even a failure of the presenter
 * itself.
 */
#include "platform/ErrorReport.h"

#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "platform/SilentCancel.h"

#include <new>

namespace {

ErrorReport::Presenter &presenter()
{
    static ErrorReport::Presenter current;
    return current;
}

bool reporting = false;

} // namespace

QString ErrorReport::text(const QString &message)
{
    return QStringLiteral("Omlouváme se, v aplikaci nastala tato chyba: ") + message + u'.';
}

std::optional<QString> ErrorReport::messageOf(std::exception_ptr error)
{
    // Rethrowing lets the catch clauses sort the exception by type. The first match wins, so
    // std::exception, the base of the three before it, has to come after them.
    try {
        std::rethrow_exception(error);
    } catch (const SilentCancel &) {
        return std::nullopt;
    } catch (const AppError &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Nedostatek paměti");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Neznámá chyba");
    }
}

void ErrorReport::report(std::exception_ptr error) noexcept
{
    // A failure while a report is up (inside its box, or in an event its
    // modal loop delivers) must not open boxes without end.
    if (reporting)
        return;
    try {
        const std::optional<QString> message = messageOf(error);
        if (!message)
            return;
        // Set only once there is something to show, so a silent cancel never touches the flag;
        // both ways out below clear it again.
        reporting = true;
        if (presenter())
            presenter()(text(*message));
        else
            MessageBoxes::plain(nullptr, text(*message));
        reporting = false;
    } catch (...) {
        reporting = false;
    }
}

ErrorReport::Presenter ErrorReport::setPresenter(Presenter p)
{
    return std::exchange(presenter(), std::move(p));
}
