// Awaiting the toolkit's file dialog.
#include "ui/FilePicker.h"

#include <QCoroSignal>
#include <QPointer>
#include <QUrl>

namespace tuk::ui {

QCoro::Task<PickResult> PickLocalPathsAsync(QWidget *parent, PickRequest request)
{
    // QPointer clears itself if the dialog is destroyed while the coroutine waits, for example
    // together with its parent; the check after the await relies on that.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, request.Title);
    dialog->setObjectName(request.ObjectName);
    dialog->setFileMode(request.Mode);
    if (request.Mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!request.Filters.isEmpty())
        dialog->setNameFilters(request.Filters);
    if (!request.Directory.isEmpty())
        dialog->setDirectory(request.Directory);
    // open() shows the dialog without a nested event loop and returns at once; the coroutine then
    // suspends until finished delivers the result code.
    dialog->open();
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    PickResult result;
    // A dialog destroyed during the wait gives an empty result: no paths and no folder.
    if (!dialog)
        co_return result;
    if (answer == QDialog::Accepted) {
        // URLs that do not map to a local file give an empty string and are skipped.
        for (const QUrl &url : dialog->selectedUrls())
            if (!url.toLocalFile().isEmpty())
                result.Paths.append(url.toLocalFile());
        result.Directory = dialog->directory().absolutePath();
    }
    // Deletion is deferred to the event loop, and it happens on cancel as well as on accept.
    dialog->deleteLater();
    co_return result;
}

} // namespace tuk::ui
