// The app's worker pool and failure texts.
#include "app/Background.h"

#include "platform/TukError.h"

#include <QCoreApplication>

namespace tuk {

QThreadPool &BackgroundPool()
{
    // The pool is created once on first use and is never deleted here, so it stays usable until
    // the process ends. It runs at most 16 threads at a time.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(16);
        return p;
    }();
    return *pool;
}

QString FailureMessage(const std::exception_ptr &error)
{
    // Rethrowing lets the catch clauses sort the error by type. They are tried in order, so a
    // TukError's own message takes precedence.
    try {
        std::rethrow_exception(error);
    } catch (const TukError &e) {
        return e.message();
    } catch (const OperationCanceled &) {
        return QCoreApplication::translate("Background", "操作已取消。");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("Background", "未知错误。");
    }
}

} // namespace tuk
